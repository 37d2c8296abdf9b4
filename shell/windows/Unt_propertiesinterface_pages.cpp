// The "Specific" property pages: frame, track, axes, grid, legend, marker and label. Each
// lays its controls out as a chain below its first label, shows the object's values,
// checks every field before it applies any, and writes the defaults its kind has.
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/Unt_tavcommon.h"
#include "options/Unt_optionsset.h"
#include "platform/NumberText.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "shell/windows/Unt_createctrls.h"
#include "shell/windows/Unt_propertiesinterface.h"

namespace {

using nms_PropertyFields::FromQString;
using nms_PropertyFields::ToQString;

// Reads an edit's text through the shared Qt-to-std::string conversion, so every page compares and
// stores text in the same form.
std::string TextOf(const QLineEdit* edit) { return FromQString(edit->text()); }
void SetText(QLineEdit* edit, const std::string& text) { edit->setText(ToQString(text)); }

// The first label of a Specific page, at (s, s, W - s, bottom), at least as high as its
// caption needs (a label sizes itself to its caption).
QLabel* FirstLabel(QWidget* sheet, int s, int bottom, const char* caption) {
  // The label spans the sheet less the spacing on both sides: with spacing 10 on a sheet 300 wide,
  // it runs from x 10 to 290.
  QLabel* label = CreateLabel(sheet, TRect{s, s, sheet->width() - s, bottom});
  label->setText(QString::fromLatin1(caption));
  // Only the height can grow: the width stays the span set above, and the height becomes the
  // larger of the given height and the caption's, so a large font is not clipped.
  label->resize(label->width(), std::max(label->height(), label->sizeHint().height()));
  return label;
}

// A label below the reference, at its own width once its caption is set.
QLabel* LabelBelow(QWidget* reference, int gap, const char* caption) {
  QLabel* label = CreateLabelBeside(reference, gap, -1);
  label->setText(QString::fromLatin1(caption));
  // Unlike FirstLabel, the width is reset to the caption's own width rather than kept from
  // creation.
  label->resize(label->sizeHint().width(), std::max(label->height(), label->sizeHint().height()));
  return label;
}

// An edit below the reference that spans the page (anchored left, top and right).
QLineEdit* SpanningEdit(QWidget* reference, int gap, int width) {
  QLineEdit* edit = CreateEditBeside(reference, gap, width, TPlaceSide::Below);
  // The width passed in is only the starting one; the right anchor lets the edit widen and narrow
  // with the sheet afterwards.
  AnchorRight(edit);
  return edit;
}

QCheckBox* CheckBoxBelow(QWidget* reference, int gap, int width, const char* caption) {
  QCheckBox* box = CreateCheckBoxBeside(reference, gap, width, TPlaceSide::Below);
  box->setText(QString::fromLatin1(caption));
  return box;
}

}  // namespace

// ---- Frame ---------------------------------------------------------------------------------

cls_FrameEdit::cls_FrameEdit(QWidget* sheet, cls_Frame* frame) : cls_PropertiesInterface(sheet), Frame(frame) {
  const int s = spacing, h = s / 2, I = page->width() - 2 * s;
  QLabel* title = FirstLabel(page, s, s + 2 * h, "Title");
  edtTitle = SpanningEdit(title, h, I);
  QLabel* samples = LabelBelow(edtTitle, s, "Samples per Pixel");
  edtSampPerPix = SpanningEdit(samples, h, I);
  // Retrieve runs last, once every control it fills exists.
  Retrieve();
}

void cls_FrameEdit::Retrieve() {
  SetText(edtTitle, Frame->Title);
  SetText(edtSampPerPix, IntToStr(Frame->SampPerPix));
}

// Two refusals are possible: text that is not an integer, and an integer below MinSampPerPix. The
// message's upper bound is the largest int, because no other maximum is tested.
int cls_FrameEdit::CheckedSampPerPix() const {
  const std::string text = TextOf(edtSampPerPix);
  int value = 0;
  if (!TryStrToInt(text, value))
    throw EPropertyFieldError("Samples per Pixel", "'" + text + "' is not a valid integer value", edtSampPerPix);
  if (value < nms_PropertyRanges::MinSampPerPix)
    throw EPropertyFieldError("Samples per Pixel",
                              nms_PropertyFields::OutOfRange(text, nms_PropertyRanges::MinSampPerPix, nms_TavCommon::MaxInt),
                              edtSampPerPix);
  return value;
}

// The value is discarded: Check only raises, so every field can be checked before anything is
// applied.
void cls_FrameEdit::Check() { (void)CheckedSampPerPix(); }

void cls_FrameEdit::Apply() {
  // The number is checked before any member is written, so a bad text also leaves the title
  // unchanged.
  const int samples = CheckedSampPerPix();
  Frame->Title = TextOf(edtTitle);
  Frame->SampPerPix = samples;
}

// Takes the defaults from the frame object and its axes, grid and legend, not from the controls.
// The title is not written.
void cls_FrameEdit::SetAsDefault(cls_OptionsSet& options) {
  options.FrameBorder.Value = Frame->LineWeight;
  options.FrameMarginX.Value = Frame->BaseMarginX;
  options.FrameMarginY.Value = Frame->BaseMarginY;
  // Fonts enter the option set as text, through FontToStr.
  options.PlotFont.FromString(nms_TavCommon::FontToStr(*Frame->Font));
  options.FrameColor.Value = Frame->AreaColor;
  options.AxesColor.Value = Frame->Axes->LineColor;
  options.GridColor.Value = Frame->Grid->LineColor;
  options.GridLinesStyle.Value = Frame->Grid->LineStyle;
  options.LabelFont.FromString(nms_TavCommon::FontToStr(*Frame->Grid->Font));
  // The base margin: the drawn one is 0 until the legend has been drawn once.
  options.LegendSpacing.Value = Frame->Legend->BaseMarginX;
  // This is the frame's applied value; a text still being edited in the field is not taken.
  options.SampPerPix.Value = Frame->SampPerPix;
}

// ---- Track ---------------------------------------------------------------------------------

cls_TrackEdit::cls_TrackEdit(QWidget* sheet, cls_Track* track) : cls_PropertiesInterface(sheet), Track(track) {
  const int s = spacing, h = s / 2, I = page->width() - 2 * s;
  QLabel* name = FirstLabel(page, s, s + 2 * h, "Name");
  edtName = SpanningEdit(name, h, I);
  // The check box takes a third of the inner width, which leaves room for the 50-pixel point-style
  // combo created beside it.
  chkMarkPoints = CheckBoxBelow(edtName, s, I / 3, "Mark points");
  cbxPointStyle = CreateComboBoxBeside(chkMarkPoints, s, 50);
  // Adds one item per character of PointStyles, in order, so an item's index equals that
  // character's position; Retrieve relies on this.
  for (char c : cls_Track::PointStyles) cbxPointStyle->addItem(QString(QChar::fromLatin1(c)));
  chkStrokeLines = CheckBoxBelow(chkMarkPoints, s, I / 2, "Stroke lines");
  chkFillAreas = CheckBoxBelow(chkStrokeLines, s, I / 2, "Fill areas");
  chkDrawHistograms = CheckBoxBelow(chkFillAreas, s, I / 2, "Draw histograms");
  Retrieve();
}

void cls_TrackEdit::Retrieve() {
  SetText(edtName, Track->Name);
  chkMarkPoints->setChecked(Track->MarkPoints);
  chkStrokeLines->setChecked(Track->StrokeLines);
  chkFillAreas->setChecked(Track->FillAreas);
  chkDrawHistograms->setChecked(Track->DrawHistograms);
  // A style missing from PointStyles gives npos and index -1, which clears the selection; Apply
  // then keeps the old style.
  const std::size_t index = cls_Track::PointStyles.find(Track->PointStyle);
  cbxPointStyle->setCurrentIndex(index == std::string::npos ? -1 : static_cast<int>(index));
}

void cls_TrackEdit::Check() {
  // The frame's rule for names: not empty, and no other track of the frame has it.
  const std::string name = TextOf(edtName);
  // Trimming is used only for the emptiness test. A name of spaces is refused, but the untrimmed
  // text is what is compared and stored: " A" keeps its space.
  if (nms_TavCommon::Trim(name).empty())
    throw EPropertyFieldError("Name", "a track needs a name", edtName);
  // A track without a frame has nothing to clash with, so only the empty-name rule applies.
  if (Track->Frame != nullptr)
    for (const cls_Track* other : Track->Frame->Tracks)
      if (other != Track && other->Name == name)
        throw EPropertyFieldError("Name", "'" + name + "' is already a track of " + Track->Frame->GetName(), edtName);
}

void cls_TrackEdit::Apply() {
  // Apply runs Check first, so a refusal comes before any member is written.
  Check();
  // The comparison comes before the assignment, so only a real rename makes the frame tidy its
  // list.
  const bool renamed = Track->Name != TextOf(edtName);
  Track->Name = TextOf(edtName);
  Track->MarkPoints = chkMarkPoints->isChecked();
  Track->StrokeLines = chkStrokeLines->isChecked();
  Track->FillAreas = chkFillAreas->isChecked();
  Track->DrawHistograms = chkDrawHistograms->isChecked();
  const std::string point = FromQString(cbxPointStyle->currentText());
  // Stores the first character of the current text; with no selection (index -1) or an empty text,
  // the style is unchanged.
  if (cbxPointStyle->currentIndex() >= 0 && !point.empty()) Track->PointStyle = point[0];
  // The legend sizes itself by the longest name the list keeps.
  if (renamed && Track->Frame != nullptr) Track->Frame->TidyTrackList();
}

// Only the drawing options become defaults; the name is not written.
void cls_TrackEdit::SetAsDefault(cls_OptionsSet& options) {
  options.TrackLineWeight.Value = Track->LineWeight;
  options.TrackLineColorSeed.Value = Track->LineColor;
  options.TrackLineStyle.Value = Track->LineStyle;
  options.TrackPointStyle.Value = Track->PointStyle;
  options.TrackMarkPoints.Value = Track->MarkPoints;
  options.TrackStrokeLines.Value = Track->StrokeLines;
  options.TrackFillAreas.Value = Track->FillAreas;
  options.TrackDrawHistograms.Value = Track->DrawHistograms;
}

// ---- Axes ----------------------------------------------------------------------------------

cls_AxesEdit::cls_AxesEdit(QWidget* sheet, cls_Axes* axes) : cls_PropertiesInterface(sheet), Axes(axes) {
  const int s = spacing, h = s / 2, I = page->width() - 2 * s;
  QLabel* x = FirstLabel(page, s, s + 2 * h, "X label");
  edtXLabel = SpanningEdit(x, h, I);
  QLabel* y = LabelBelow(edtXLabel, s, "Y label");
  edtYLabel = SpanningEdit(y, h, I);
  Retrieve();
}

void cls_AxesEdit::Retrieve() {
  SetText(edtXLabel, Axes->XLabel);
  SetText(edtYLabel, Axes->YLabel);
}

// No check runs: any text, empty included, is applied as an axis label, and the base's empty Check
// stands.
void cls_AxesEdit::Apply() {
  Axes->XLabel = TextOf(edtXLabel);
  Axes->YLabel = TextOf(edtYLabel);
}

// Only the line colour becomes a default; the labels are not written.
void cls_AxesEdit::SetAsDefault(cls_OptionsSet& options) { options.AxesColor.Value = Axes->LineColor; }

// ---- Grid ----------------------------------------------------------------------------------

namespace {

// The divisions of a text: a bad item raises the number list's error, and so does a
// division that is not above 0 (every step of the grid is a multiple of one).
std::vector<double> CheckedDivisions(QLineEdit* edit, const char* field) {
  nms_TavCommon::numlist list;
  const std::string text = TextOf(edit);
  try {
    // When the list cannot be read, its own message is passed on, tied to this field and edit so
    // the focus can go there.
    nms_TavCommon::StrToNumList(list, text);
  } catch (const Exception& e) {
    throw EPropertyFieldError(field, e.Message, edit);
  }
  // The test `!(x > 0)` also refuses NaN, since every comparison with NaN is false. For example,
  // "1|2|0" gives "Invalid number '0' in position 2"; positions count from 0.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!(list[i] > 0))
      throw EPropertyFieldError(field, "Invalid number '" + FloatToStr(list[i]) + "' in position " + IntToStr(static_cast<long long>(i)),
                                edit);
  return list;
}

// A distance of 0 or below is applied as 1.
int AppliedDistance(int value) { return value <= 0 ? 1 : value; }

}  // namespace

cls_GridEdit::cls_GridEdit(QWidget* sheet, cls_Grid* grid) : cls_PropertiesInterface(sheet), Grid(grid) {
  const int s = spacing, h = s / 2, I = page->width() - 2 * s;
  QLabel* vertical = FirstLabel(page, s, s + 2 * h, "Vertical lines distance/divisions");
  // The distance edit takes a third of the inner width less a gap. With I 280 and s 10 it is
  // (280-10)/3 = 90 wide, leaving 280-90-10 = 180 for the divisions edit.
  const int distanceWidth = (I - s) / 3;
  edtVDist = CreateEditBeside(vertical, h, distanceWidth, TPlaceSide::Below);
  edtVDivs = CreateEditBeside(edtVDist, s, I - distanceWidth - s);
  AnchorRight(edtVDivs);
  // The second label goes below the distance edit, with a gap of 2h, which equals s when s is
  // even.
  QLabel* horizontal = LabelBelow(edtVDist, 2 * h, "Horizontal lines distance/divisions");
  edtHDist = CreateEditBeside(horizontal, h, distanceWidth, TPlaceSide::Below);
  // Copies the vertical divisions edit's width so both rows line up.
  edtHDivs = CreateEditBeside(edtHDist, s, edtVDivs->width());
  AnchorRight(edtHDivs);
  // Only the two distance edits report the end of editing. Using `events` as the context ends
  // these connections with the page, before the controls are destroyed and a last focus loss could
  // call Changed. The division edits are read only by Check and Apply.
  for (QLineEdit* edit : {edtVDist, edtHDist})
    QObject::connect(edit, &QLineEdit::editingFinished, events.get(), [this] { Changed(); });
  Retrieve();
}

void cls_GridEdit::Retrieve() {
  SetText(edtVDist, IntToStr(Grid->Vertical.Distance));
  SetText(edtHDist, IntToStr(Grid->Horizontal.Distance));
  // Divisions are shown joined by "|", the same text SetAsDefault gives the options.
  SetText(edtVDivs, JoinNumbers(Grid->Vertical.Divisions, "|"));
  SetText(edtHDivs, JoinNumbers(Grid->Horizontal.Divisions, "|"));
  // Changed fills vDist_ and hDist_ from the texts just set, so the kept values match the shown
  // ones from the start.
  Changed();
}

void cls_GridEdit::Changed() {
  // A text that is not a whole number falls back to the grid's current distance, and the edit is
  // rewritten with the kept value. For example, "abc" with distance 5 shows 5 again, and " 7 "
  // shows 7.
  vDist_ = nms_PropertyFields::WholeNumberOr(TextOf(edtVDist), Grid->Vertical.Distance);
  SetText(edtVDist, IntToStr(vDist_));
  hDist_ = nms_PropertyFields::WholeNumberOr(TextOf(edtHDist), Grid->Horizontal.Distance);
  SetText(edtHDist, IntToStr(hDist_));
}

void cls_GridEdit::Check() {
  // Distances are never refused, because Changed replaces bad text. Only the divisions can raise,
  // the vertical ones first; Check also rewrites the distance edits.
  Changed();
  (void)CheckedDivisions(edtVDivs, "Vertical divisions");
  (void)CheckedDivisions(edtHDivs, "Horizontal divisions");
}

void cls_GridEdit::Apply() {
  Changed();
  // Both lists are checked before the grid is touched, so a bad horizontal list also keeps the
  // vertical settings unchanged.
  const std::vector<double> vertical = CheckedDivisions(edtVDivs, "Vertical divisions");
  const std::vector<double> horizontal = CheckedDivisions(edtHDivs, "Horizontal divisions");
  // Changed keeps "-3" as -3, and it is applied as 1; the edit shows -3 until the next Retrieve.
  Grid->Vertical.Distance = AppliedDistance(vDist_);
  Grid->Horizontal.Distance = AppliedDistance(hDist_);
  Grid->Vertical.SetDivisions(vertical);
  Grid->Horizontal.SetDivisions(horizontal);
  // The steps follow the new distances and divisions at once.
  Grid->SetVerticalStep();
  Grid->SetHorizontalStep();
}

// Takes the grid's applied values, not the edits' texts.
void cls_GridEdit::SetAsDefault(cls_OptionsSet& options) {
  options.VGridDist.Value = Grid->Vertical.Distance;
  options.HGridDist.Value = Grid->Horizontal.Distance;
  options.VGridDivs.FromString(JoinNumbers(Grid->Vertical.Divisions, "|"));
  options.HGridDivs.FromString(JoinNumbers(Grid->Horizontal.Divisions, "|"));
  options.GridLinesStyle.Value = Grid->LineStyle;
  options.GridColor.Value = Grid->LineColor;
}

// ---- Legend --------------------------------------------------------------------------------

cls_LegendEdit::cls_LegendEdit(QWidget* sheet, cls_Legend* legend) : cls_PropertiesInterface(sheet), Legend(legend) {
  const int s = spacing, h = s / 2, I = page->width() - 2 * s;
  QLabel* stroke = FirstLabel(page, s, s + 2 * h, "Stroke length");
  edtStrokeLength = SpanningEdit(stroke, h, I);
  Retrieve();
}

void cls_LegendEdit::Retrieve() { SetText(edtStrokeLength, IntToStr(Legend->StrokeLength)); }

int cls_LegendEdit::CheckedStrokeLength() const {
  using namespace nms_PropertyRanges;
  // A text that is no whole number gives the length 10.
  const int value = nms_PropertyFields::WholeNumberOr(TextOf(edtStrokeLength), 10);
  // The message quotes the text as typed. A text that is not a number becomes 10 first, so it is
  // refused only when 10 lies outside the range.
  if (value < MinStrokeLength || value > MaxStrokeLength)
    throw EPropertyFieldError("Stroke length", nms_PropertyFields::OutOfRange(TextOf(edtStrokeLength), MinStrokeLength, MaxStrokeLength),
                              edtStrokeLength);
  return value;
}

void cls_LegendEdit::Check() { (void)CheckedStrokeLength(); }

// Goes through the same check, so a refused length leaves the legend untouched.
void cls_LegendEdit::Apply() { Legend->StrokeLength = CheckedStrokeLength(); }

void cls_LegendEdit::SetAsDefault(cls_OptionsSet& options) {
  // The frame page writes LegendSpacing from the same field.
  options.LegendSpacing.Value = Legend->BaseMarginX;  // not the drawn margin, as above
  options.LegendColor.Value = Legend->AreaColor;
  options.LegendStrokeLength.Value = Legend->StrokeLength;
}

// ---- Marker --------------------------------------------------------------------------------

cls_MarkerEdit::cls_MarkerEdit(QWidget* sheet, cls_Marker* marker) : cls_PropertiesInterface(sheet), Marker(marker) {
  // Unlike the other pages, the marker uses a full gap s between a label and its edit, and its
  // first label's bottom is 3s.
  const int s = spacing, I = page->width() - 2 * s;
  QLabel* value = FirstLabel(page, s, 3 * s, "Value");
  edtValue = SpanningEdit(value, s, I);
  QLabel* prefix = LabelBelow(edtValue, s, "Prefix");
  edtPrefix = SpanningEdit(prefix, s, I);
  chkVertical = CheckBoxBelow(edtPrefix, s, I / 2, "Vertical");
  Retrieve();
}

void cls_MarkerEdit::Retrieve() {
  // The live value when linked; the undefined value reads "NaN", as the tree shows it.
  const double value = Marker->CurrentValue();
  // Records whether the field opened on the undefined value, which CheckedValue needs to tell an
  // untouched field from an edited one.
  retrievedUndefined_ = value == nms_TavCommon::NaN;
  SetText(edtValue, retrievedUndefined_ ? std::string("NaN") : FloatToStr(value));
  SetText(edtPrefix, Marker->Prefix);
  chkVertical->setChecked(Marker->Vertical);
}

std::optional<double> cls_MarkerEdit::CheckedValue() const {
  const std::string text = TextOf(edtValue);
  // Only the untouched "NaN" of a marker that opened undefined skips parsing. The text "NaN" typed
  // over a defined value goes on to TryStrToFloat.
  if (retrievedUndefined_ && text == "NaN") return std::nullopt;
  double value = 0;
  if (!TryStrToFloat(text, value))
    throw EPropertyFieldError("Value", "'" + text + "' is not a valid floating point value", edtValue);
  return value;
}

void cls_MarkerEdit::Check() { (void)CheckedValue(); }

void cls_MarkerEdit::Apply() {
  // A marker that followed a live value keeps the value shown, fixed; one that showed no
  // value keeps following (a measure marker before anything was measured).
  if (const std::optional<double> value = CheckedValue()) {
    // Any parsed value, even one equal to the live value shown, unlinks the marker and fixes it at
    // that number.
    Marker->Linked = false;
    Marker->LinkedValue = nullptr;
    Marker->Value = *value;
  }
  // The prefix and direction are applied whether or not the value was.
  Marker->Prefix = TextOf(edtPrefix);
  Marker->Vertical = chkVertical->isChecked();
}

// ---- Label ---------------------------------------------------------------------------------

cls_LabelEdit::cls_LabelEdit(QWidget* sheet, cls_Label* label) : cls_PropertiesInterface(sheet), Label(label) {
  const int s = spacing, h = s / 2, I = page->width() - 2 * s;
  QLabel* text = FirstLabel(page, s, s + 2 * h, "Text");
  edtText = SpanningEdit(text, h, I);
  Retrieve();
}

void cls_LabelEdit::Retrieve() { SetText(edtText, Label->Text); }

// There is no check: any text, empty included, is applied as it stands.
void cls_LabelEdit::Apply() { Label->Text = TextOf(edtText); }
