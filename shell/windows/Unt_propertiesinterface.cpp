// The abstract property page, the colour and font choices, the number rules the pages
// share, and the "Style" page with its live preview.
#include "shell/windows/Unt_propertiesinterface.h"

#include <cstdint>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "common/Unt_tavcommon.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_tavrionclasses.h"
#include "shell/windows/Unt_createctrls.h"

// ---- Shared rules --------------------------------------------------------------------------

QString nms_PropertyFields::ToQString(const std::string& text) {
  // The conversion takes exactly the string's byte count as UTF-8.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string nms_PropertyFields::FromQString(const QString& text) { return text.toUtf8().toStdString(); }

// The trimmed text is parsed. For example, " 12 " gives 12, while "abc" or an empty text gives the
// fallback.
int nms_PropertyFields::WholeNumberOr(const std::string& text, int fallback) {
  int value = 0;
  return TryStrToInt(nms_TavCommon::Trim(text), value) ? value : fallback;
}

// For example, OutOfRange("15", 0, 9) gives "'15' is not a valid integer value (0 to 9)".
std::string nms_PropertyFields::OutOfRange(const std::string& text, int low, int high) {
  return "'" + text + "' is not a valid integer value (" + IntToStr(low) + " to " + IntToStr(high) + ")";
}

// The separator goes only between numbers, each written through FloatToStr. An empty vector gives
// an empty string.
std::string JoinNumbers(const std::vector<double>& numbers, const std::string& separator) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += separator;
    text += FloatToStr(numbers[i]);
  }
  return text;
}

// ---- Choices -------------------------------------------------------------------------------

namespace {

using nms_PropertyFields::FromQString;
using nms_PropertyFields::ToQString;

QColor ToQColor(TColor color) {
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

// Any alpha in the QColor is dropped.
TColor FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

class TQtPropertyChoices final : public IPropertyChoices {
public:
  bool ChooseColor(QWidget* owner, TColor& color) override {
    // An invalid result means the dialog was cancelled: false is returned and the colour is left
    // untouched.
    const QColor chosen = QColorDialog::getColor(ToQColor(color), owner);
    if (!chosen.isValid()) return false;
    color = FromQColor(chosen);
    return true;
  }
  bool ChooseFont(QWidget* owner, TFont& font) override {
    QFont start(ToQString(font.Name));
    // A size of 0 or less starts the dialog at 8 points.
    start.setPointSize(font.Size > 0 ? font.Size : 8);
    start.setBold((font.Style & fsBold) != 0);
    start.setItalic((font.Style & fsItalic) != 0);
    start.setUnderline((font.Style & fsUnderline) != 0);
    start.setStrikeOut((font.Style & fsStrikeOut) != 0);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, owner);
    if (!ok) return false;
    font.Name = FromQString(chosen.family());
    // The size is written only for a positive point size, so a font the dialog reports in pixels
    // keeps its old size.
    if (chosen.pointSize() > 0) font.Size = chosen.pointSize();
    // The style is rebuilt from the four flags alone, so any other style bits in the font are
    // dropped.
    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    font.Style = style;
    return true;
  }
};

// When this is null, PropertyChoices uses the Qt dialogs. SetPropertyChoices stores the pointer
// without owning it.
IPropertyChoices* g_choices = nullptr;

// The preview paint box: its paint event draws the page's preview.
class TPreviewBox final : public QWidget {
public:
  TPreviewBox(QWidget* parent, cls_FoilObjectEdit& page) : QWidget(parent), page_(&page) {}
  // The page goes before its sheet: an empty box from then on.
  void Detach() { page_ = nullptr; }

protected:
  // Once detached, the box paints nothing itself.
  void paintEvent(QPaintEvent*) override {
    if (page_ != nullptr) page_->PaintPreview(*this);
  }

private:
  cls_FoilObjectEdit* page_;
};

// The index of an item in these lists is the enum value that Apply and PaintPreview cast it to, so
// reordering an entry changes the value written to the object.
const char* const kPenModes[] = {"pmBlack",       "pmWhite",       "pmNop",        "pmNot",
                                 "pmCopy",        "pmNotCopy",     "pmMergePenNot", "pmMaskPenNot",
                                 "pmMergeNotPen", "pmMaskNotPen",  "pmMerge",      "pmNotMerge",
                                 "pmMask",        "pmNotMask",     "pmXor",        "pmNotXor"};
const char* const kPenStyles[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
const char* const kBrushStyles[] = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                    "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};
// These are only suggestions: both combos are editable, and the typed text is what Changed parses.
const char* const kLineWeights[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const kMargins[] = {"0", "1", "5", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"};

template <std::size_t N>
void AddItems(QComboBox* combo, const char* const (&items)[N]) {
  for (const char* item : items) combo->addItem(QString::fromLatin1(item));
}

// The label's caption, its own size, and its place left of the control, centred on it.
void CaptionLeftOf(QLabel* label, const char* caption, QWidget* control, int gap) {
  // The label is fitted to its text before placing, because PlaceBeside keeps a label's own width.
  // The negated gap with width 1 resolves to Left.
  label->setText(QString::fromLatin1(caption));
  label->adjustSize();
  PlaceBeside(label, control, -gap, 1);
}

// Out-of-range indices, including -1 for no selection, become 0. For example, IndexWithin(9, 8)
// gives 0.
int IndexWithin(int index, int count) { return index >= 0 && index < count ? index : 0; }

}  // namespace

IPropertyChoices& PropertyChoices() {
  static TQtPropertyChoices qt;
  // An injected choice object takes precedence over the Qt dialogs.
  return g_choices != nullptr ? *g_choices : qt;
}

void SetPropertyChoices(IPropertyChoices* choices) { g_choices = choices; }

// ---- The Style page ------------------------------------------------------------------------

cls_FoilObjectEdit::cls_FoilObjectEdit(QWidget* sheet, cls_FoilObject* object)
    : cls_PropertiesInterface(sheet), Object(object) {
  // SizedObject is null for objects that are not cls_SizedObject. For those, the margin controls
  // are disabled and margin_ and the base margins are never touched.
  SizedObject = dynamic_cast<cls_SizedObject*>(object);
  // Build must come first, because Retrieve fills the controls it creates.
  Build();
  Retrieve();
}

QComboBox* cls_FoilObjectEdit::AddCombo(QWidget* above, QLabel*& label, const char* caption, bool editable) {
  const int s = spacing;
  // A width of -1 with a positive gap resolves to Below, taking the width of the control above.
  QComboBox* combo = CreateComboBoxBeside(above, s, -1);
  combo->setEditable(editable);
  label = CreateLabelBeside(combo, -s, 1);
  CaptionLeftOf(label, caption, combo, s);
  return combo;
}

void cls_FoilObjectEdit::Build() {
  const int s = spacing;
  // The panel takes 60% of the page width and the combos start halfway across it. For example, a
  // page 500 wide gives P 300 and V 150, so the combos span x 150 to 300 - s.
  const int P = page->width() * 6 / 10;
  const int V = P * 5 / 10;
  // The panel on the left at its fixed width, the preview filling the rest.
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlLeft = new QWidget(page);
  pnlLeft->setFixedWidth(P);
  pnlLeft->resize(P, page->height());
  pbxPreview = new TPreviewBox(page, *this);
  layout->addWidget(pnlLeft);
  layout->addWidget(pbxPreview, 1);

  // Bottom 0 minus top s is negative, so the combo keeps its hint height.
  cbxLineWeight = CreateComboBox(pnlLeft, TRect{V, s, P - s, 0});
  cbxLineWeight->setEditable(true);
  AddItems(cbxLineWeight, kLineWeights);
  lblLineWeight = CreateLabelBeside(cbxLineWeight, -s, 1);
  CaptionLeftOf(lblLineWeight, "Line weight", cbxLineWeight, s);

  cbxMargin = AddCombo(cbxLineWeight, lblMargin, "Margin", true);
  AddItems(cbxMargin, kMargins);
  cbxMargin->setEnabled(SizedObject != nullptr);
  lblMargin->setEnabled(SizedObject != nullptr);

  cbxPenMode = AddCombo(cbxMargin, lblColorMode, "Color mode", false);
  AddItems(cbxPenMode, kPenModes);
  cbxLineStyle = AddCombo(cbxPenMode, lblLineStyle, "Line style", false);
  AddItems(cbxLineStyle, kPenStyles);
  cbxAreaStyle = AddCombo(cbxLineStyle, lblAreaStyle, "Area style", false);
  AddItems(cbxAreaStyle, kBrushStyles);

  // The shape goes below at the area-style combo's width and, being a shape, becomes 2 x s high.
  shpLineColor = CreateShapeBeside(cbxAreaStyle, s, -1);
  shpLineColor->setCursor(Qt::PointingHandCursor);
  shpLineColor->OnMouseDown = [this] { ChooseColor(shpLineColor); };
  lblLineColor = CreateLabelBeside(shpLineColor, -s, 1);
  CaptionLeftOf(lblLineColor, "Line color", shpLineColor, s);
  shpAreaColor = CreateShapeBeside(shpLineColor, s, -1);
  shpAreaColor->setCursor(Qt::PointingHandCursor);
  shpAreaColor->OnMouseDown = [this] { ChooseColor(shpAreaColor); };
  lblAreaColor = CreateLabelBeside(shpAreaColor, -s, 1);
  CaptionLeftOf(lblAreaColor, "Area color", shpAreaColor, s);

  lblFontSample = CreateLabelBeside(shpAreaColor, s, -1);
  lblFontSample->setCursor(Qt::PointingHandCursor);
  lblTextFont = CreateLabelBeside(lblFontSample, -s, 1);
  CaptionLeftOf(lblTextFont, "Text font", lblFontSample, s);

  // The side is given as Below explicitly, because Auto would put the control to the right for a
  // positive width. The right-to-left direction puts the box after the text.
  chkVisible = CreateCheckBoxBeside(lblTextFont, s, V, TPlaceSide::Below);
  chkVisible->setText(QStringLiteral("Visible"));
  chkVisible->setLayoutDirection(Qt::RightToLeft);

  // Numbers are validated once editing ends; choices from the lists count at once.
  for (QComboBox* combo : {cbxLineWeight, cbxMargin}) {
    // events is the context object, so these connections end when it is destroyed.
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, events.get(), [this] { Changed(); });
    QObject::connect(combo, &QComboBox::activated, events.get(), [this] { Changed(); });
  }
  for (QComboBox* combo : {cbxPenMode, cbxLineStyle, cbxAreaStyle})
    QObject::connect(combo, &QComboBox::currentIndexChanged, events.get(), [this] { Changed(); });
  // Toggling only repaints: visibility needs no parsing.
  QObject::connect(chkVisible, &QCheckBox::toggled, events.get(), [this] { pbxPreview->update(); });
  // The sample opens the font choice: a click on a label reaches its parent's filter.
  struct TSampleClick final : QObject {
    TSampleClick(QObject* parent, cls_FoilObjectEdit& page) : QObject(parent), page_(page) {}
    // Returning true consumes the press, so it goes no further once the font dialog has run.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() != QEvent::MouseButtonPress) return false;
      page_.ChooseFont();
      return true;
    }
    cls_FoilObjectEdit& page_;
  };
  lblFontSample->installEventFilter(new TSampleClick(events.get(), *this));
}

cls_FoilObjectEdit::~cls_FoilObjectEdit() {
  // Detaching stops a later paint of the surviving box from reaching this page. Clearing the
  // callbacks drops the lambdas that capture this.
  static_cast<TPreviewBox*>(pbxPreview)->Detach();
  shpLineColor->OnMouseDown = nullptr;
  shpAreaColor->OnMouseDown = nullptr;
}

void cls_FoilObjectEdit::ShowSample() {
  // The sample is drawn as the plot draws text, with the font's own face mapping.
  TRasterCanvas measure(1, 1);
  measure.Font = sampleFont_;
  measure.Font.PixelsPerInch = ScreenPixelsPerInch;
  const TSize size = measure.TextExtent("ABCabc123");
  const QColor background = lblFontSample->palette().color(QPalette::Window);
  TRasterCanvas canvas(size.cx + 2, size.cy, FromQColor(background));
  canvas.Font = measure.Font;
  canvas.Brush.Style = bsClear;
  canvas.TextOut(0, 0, "ABCabc123");
  lblFontSample->setPixmap(QPixmap::fromImage(canvas.Image()));
  // The label's height follows the sample, so its caption is placed again to stay centred on it.
  lblFontSample->resize(lblFontSample->width(), size.cy);
  PlaceBeside(lblTextFont, lblFontSample, -spacing, 1);
}

void cls_FoilObjectEdit::Retrieve() {
  chkVisible->setChecked(Object->Visible);
  cbxLineWeight->setEditText(ToQString(IntToStr(Object->LineWeight)));
  {
    // Signals are blocked so that setting three indices does not run Changed three times. The
    // single Changed at the end covers them.
    const QSignalBlocker a(cbxPenMode), b(cbxLineStyle), c(cbxAreaStyle);
    cbxPenMode->setCurrentIndex(IndexWithin(Object->PenMode, cbxPenMode->count()));
    cbxLineStyle->setCurrentIndex(IndexWithin(Object->LineStyle, cbxLineStyle->count()));
    cbxAreaStyle->setCurrentIndex(IndexWithin(Object->AreaStyle, cbxAreaStyle->count()));
  }
  shpLineColor->SetFillColor(Object->LineColor);
  shpAreaColor->SetFillColor(Object->AreaColor);
  // The page works on a copy of the object's font; only Apply writes it back, through SetFont.
  sampleFont_ = *Object->Font;
  ShowSample();
  // The base margin, not the one the last layout drew with.
  if (SizedObject != nullptr) {
    retrievedMargin_ = SizedObject->BaseMarginX;
    cbxMargin->setEditText(ToQString(IntToStr(retrievedMargin_)));
  }
  Changed();
}

// Each field is parsed, falls back to the object's current value, and the normalised number is
// written back. For example, "abc" reverts to the object's weight and " 3 " becomes "3".
void cls_FoilObjectEdit::Changed() {
  using nms_PropertyFields::WholeNumberOr;
  lineWeight_ = WholeNumberOr(FromQString(cbxLineWeight->currentText()), Object->LineWeight);
  cbxLineWeight->setEditText(ToQString(IntToStr(lineWeight_)));
  if (SizedObject != nullptr) {
    margin_ = WholeNumberOr(FromQString(cbxMargin->currentText()), SizedObject->BaseMarginX);
    cbxMargin->setEditText(ToQString(IntToStr(margin_)));
  }
  pbxPreview->update();
}

void cls_FoilObjectEdit::Check() {
  using namespace nms_PropertyRanges;
  // The texts as they stand: editing may not have ended yet.
  Changed();
  // This range check runs on every Apply, whether the weight changed or not.
  if (lineWeight_ < MinLineWeight || lineWeight_ > MaxLineWeight)
    throw EPropertyFieldError("Line weight", nms_PropertyFields::OutOfRange(IntToStr(lineWeight_), MinLineWeight, MaxLineWeight),
                              cbxLineWeight);
  // The margin is checked only when it differs from the retrieved one, so a stored base margin out
  // of range does not block applying other fields.
  if (SizedObject != nullptr && margin_ != retrievedMargin_ && (margin_ < MinMargin || margin_ > MaxMargin))
    throw EPropertyFieldError("Margin", nms_PropertyFields::OutOfRange(IntToStr(margin_), MinMargin, MaxMargin), cbxMargin);
}

void cls_FoilObjectEdit::Apply() {
  // Check runs outside the try, so its EPropertyFieldError reaches the caller with the offending
  // control. Failures inside the try are shown as a message, and the assignments after the failing
  // one are skipped.
  Check();
  try {
    // Only an object that comes back into view is reset: browsing must not move a legend
    // back or reset a grid's density.
    const bool wasVisible = Object->Visible;
    Object->Visible = chkVisible->isChecked();
    // Reset runs before the assignments, so the page's values override whatever it sets for these
    // fields.
    if (Object->Visible && !wasVisible) Object->Reset();
    Object->LineWeight = lineWeight_;
    Object->LineColor = shpLineColor->FillColor();
    Object->LineStyle = static_cast<TPenStyle>(IndexWithin(cbxLineStyle->currentIndex(), cbxLineStyle->count()));
    Object->AreaColor = shpAreaColor->FillColor();
    Object->AreaStyle = static_cast<TBrushStyle>(IndexWithin(cbxAreaStyle->currentIndex(), cbxAreaStyle->count()));
    Object->PenMode = static_cast<TPenMode>(IndexWithin(cbxPenMode->currentIndex(), cbxPenMode->count()));
    Object->SetFont(sampleFont_);
    // Written only when the field changed: a frame laid out narrow draws with less than its
    // base margin, which must not become its base margin.
    if (SizedObject != nullptr && margin_ != retrievedMargin_) {
      SizedObject->BaseMarginX = margin_;
      SizedObject->BaseMarginY = margin_;
      retrievedMargin_ = margin_;
    }
  } catch (const Exception& e) {
    MessageService().Beep(TMsgKind::Warning);
    MessageService().MessageBox(e.Message, ApplicationTitle(), TMsgKind::Error, TMsgButtons::Ok, mrOk);
  }
}

void cls_FoilObjectEdit::PaintPreview(QWidget& box) {
  const int s = spacing;
  const int w = box.width(), h = box.height();
  if (w <= 0 || h <= 0) return;
  QPainter painter(&box);
  const QColor background = box.palette().color(QPalette::Window);
  // A weight that Apply refuses (a negative one Qt would refuse as well) shows nothing
  // until the field reads.
  using nms_PropertyRanges::MaxLineWeight;
  using nms_PropertyRanges::MinLineWeight;
  if (!chkVisible->isChecked() || lineWeight_ < MinLineWeight || lineWeight_ > MaxLineWeight) {
    painter.fillRect(box.rect(), background);
    return;
  }
  // The picture is drawn off-screen with the plot's canvas, then copied. For example, a 200 x 100
  // box with text 60 x 14 puts the text at (70, 43), inside a rectangle inset by spacing.
  TRasterCanvas canvas(w, h, FromQColor(background));
  canvas.Pen = TPen{shpLineColor->FillColor(), lineWeight_,
                    static_cast<TPenStyle>(IndexWithin(cbxLineStyle->currentIndex(), cbxLineStyle->count())),
                    static_cast<TPenMode>(IndexWithin(cbxPenMode->currentIndex(), cbxPenMode->count()))};
  canvas.Brush = TBrush{shpAreaColor->FillColor(),
                        static_cast<TBrushStyle>(IndexWithin(cbxAreaStyle->currentIndex(), cbxAreaStyle->count()))};
  canvas.Font = sampleFont_;
  canvas.Font.PixelsPerInch = ScreenPixelsPerInch;
  canvas.Rectangle(s, s, w - s, h - s);
  const TSize text = canvas.TextExtent("Text out");
  canvas.TextOut((w - text.cx) / 2, (h - text.cy) / 2, "Text out");
  painter.drawImage(0, 0, canvas.Image());
}

void cls_FoilObjectEdit::ChooseColor(TShape* shape) {
  TColor color = shape->FillColor();
  TModalLoop loop;
  // TModalLoop is kept alive for the whole dialog. Changed runs even on cancel, re-parsing the
  // fields and repainting.
  if (PropertyChoices().ChooseColor(page, color)) shape->SetFillColor(color);
  Changed();
}

void cls_FoilObjectEdit::ChooseFont() {
  // From the object's font, not the sample's.
  TFont font = *Object->Font;
  TModalLoop loop;
  if (PropertyChoices().ChooseFont(page, font)) {
    sampleFont_ = font;
    ShowSample();
  }
  Changed();
}
