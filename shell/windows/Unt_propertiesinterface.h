// The property pages of the properties window: the abstract page that fixes the life of
// every page (build the controls on a tab sheet, show the object's values, validate,
// apply, write defaults), the "Style" page shown for every plot object, and the seven
// "Specific" pages, one per kind of object. The Specific pages are in
// Unt_propertiesinterface_pages.cpp.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "options/Unt_optionranges.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TShape;
class cls_Axes;
class cls_FoilObject;
class cls_Frame;
class cls_Grid;
class cls_Label;
class cls_Legend;
class cls_Marker;
class cls_OptionsSet;
class cls_SizedObject;
class cls_Track;

// The colour and font choices a page offers, which tests replace with scripted ones. Each
// returns true when the person chose (the value then holds the choice).
class IPropertyChoices {
public:
  virtual ~IPropertyChoices() = default;
  // The colour dialog, opened fully (custom colours shown), starting from `color`.
  virtual bool ChooseColor(QWidget* owner, TColor& color) = 0;
  // The font dialog, starting from `font`.
  virtual bool ChooseFont(QWidget* owner, TFont& font) = 0;
};

// The installed choices; without any, Qt's colour and font dialogs. SetPropertyChoices(nullptr)
// restores them.
IPropertyChoices& PropertyChoices();
void SetPropertyChoices(IPropertyChoices* choices);

// A field of a page whose text cannot be applied: the message names the field ("Samples per
// Pixel: 'x' is not a valid integer value"); the control is where the focus goes.
class EPropertyFieldError : public EConvertError {
public:
  EPropertyFieldError(const std::string& field, const std::string& reason, QWidget* control)
      : EConvertError(field + ": " + reason), Field(field), Reason(reason), Control(control) {}
  std::string Field;
  std::string Reason;
  QPointer<QWidget> Control;
};

// The life of every page. The controls belong to the tab sheet (or a panel on it) and go
// with it; a page never deletes them.
class cls_PropertiesInterface {
public:
  explicit cls_PropertiesInterface(QWidget* sheet) : page(sheet) {}
  virtual ~cls_PropertiesInterface() = default;
  cls_PropertiesInterface(const cls_PropertiesInterface&) = delete;
  cls_PropertiesInterface& operator=(const cls_PropertiesInterface&) = delete;

  // Copies the controls' values into the object. Every field is checked first (Check): on
  // a failure nothing is applied and the field's error is raised.
  virtual void Apply() = 0;
  // Shows the object's values in the controls; every page constructor calls it last.
  virtual void Retrieve() = 0;
  // Writes the object's values (not the controls') into the option set's members; the
  // base writes nothing. Neither stores the option file nor applies the options.
  virtual void SetAsDefault(cls_OptionsSet& options) { (void)options; }
  // Validates the edited numbers once editing ends and refreshes a preview.
  virtual void Changed() = 0;
  // Raises EPropertyFieldError for the first field whose text cannot be applied, changing
  // nothing; the base has no field.
  virtual void Check() {}

  // The sheet the controls are built on; not owned.
  QWidget* page;
  // Gap between controls in pixels.
  int spacing = 10;

protected:
  // The context of the controls' connections to the page: they end with the page, before
  // the sheet and its controls go (a control losing the focus then reports an end of
  // editing).
  std::unique_ptr<QObject> events = std::make_unique<QObject>();
};

// The "Style" page, for any object: visibility, line and area style and colour, pen mode,
// line weight, font and (frames and legends) margin, with a live preview.
class cls_FoilObjectEdit final : public cls_PropertiesInterface {
public:
  cls_FoilObjectEdit(QWidget* sheet, cls_FoilObject* object);
  ~cls_FoilObjectEdit() override;
  void Apply() override;
  void Retrieve() override;
  void Changed() override;
  void Check() override;

  // The kept number values, which match the texts shown once Changed has run.
  int LineWeightValue() const { return lineWeight_; }
  int MarginValue() const { return margin_; }
  // The font the sample shows, which Apply gives the object.
  const TFont& SampleFont() const { return sampleFont_; }
  // Draws the preview as the paint box shows it (an empty box while "Visible" is off).
  void PaintPreview(QWidget& box);
  // Opens the colour choice for a shape, the font choice for the sample.
  void ChooseColor(TShape* shape);
  void ChooseFont();

  cls_FoilObject* Object;
  // The object as a sized object (frames and legends); null for the others.
  cls_SizedObject* SizedObject = nullptr;
  QWidget* pnlLeft = nullptr;
  QWidget* pbxPreview = nullptr;
  QCheckBox* chkVisible = nullptr;
  QLabel* lblLineWeight = nullptr;
  QLabel* lblMargin = nullptr;
  QComboBox* cbxLineWeight = nullptr;
  QLabel* lblColorMode = nullptr;
  QLabel* lblLineStyle = nullptr;
  QLabel* lblAreaStyle = nullptr;
  QComboBox* cbxPenMode = nullptr;
  QComboBox* cbxLineStyle = nullptr;
  QComboBox* cbxAreaStyle = nullptr;
  QLabel* lblLineColor = nullptr;
  QLabel* lblAreaColor = nullptr;
  TShape* shpLineColor = nullptr;
  TShape* shpAreaColor = nullptr;
  QLabel* lblTextFont = nullptr;
  QLabel* lblFontSample = nullptr;
  QComboBox* cbxMargin = nullptr;

private:
  void Build();
  QComboBox* AddCombo(QWidget* above, QLabel*& label, const char* caption, bool editable);
  void ShowSample();
  int lineWeight_ = 0;
  int margin_ = 0;
  // The base margin shown by Retrieve: the object's margins are written only when it changed.
  int retrievedMargin_ = 0;
  TFont sampleFont_;
};

class cls_FrameEdit final : public cls_PropertiesInterface {
public:
  cls_FrameEdit(QWidget* sheet, cls_Frame* frame);
  void Apply() override;
  void Retrieve() override;
  void SetAsDefault(cls_OptionsSet& options) override;
  void Changed() override {}
  void Check() override;
  cls_Frame* Frame;
  QLineEdit* edtTitle = nullptr;
  QLineEdit* edtSampPerPix = nullptr;

private:
  int CheckedSampPerPix() const;
};

class cls_TrackEdit final : public cls_PropertiesInterface {
public:
  cls_TrackEdit(QWidget* sheet, cls_Track* track);
  void Apply() override;
  void Retrieve() override;
  void SetAsDefault(cls_OptionsSet& options) override;
  void Changed() override {}
  void Check() override;
  cls_Track* Track;
  QLineEdit* edtName = nullptr;
  QCheckBox* chkMarkPoints = nullptr;
  QComboBox* cbxPointStyle = nullptr;
  QCheckBox* chkStrokeLines = nullptr;
  QCheckBox* chkFillAreas = nullptr;
  QCheckBox* chkDrawHistograms = nullptr;
};

class cls_AxesEdit final : public cls_PropertiesInterface {
public:
  cls_AxesEdit(QWidget* sheet, cls_Axes* axes);
  void Apply() override;
  void Retrieve() override;
  void SetAsDefault(cls_OptionsSet& options) override;
  void Changed() override {}
  cls_Axes* Axes;
  QLineEdit* edtXLabel = nullptr;
  QLineEdit* edtYLabel = nullptr;
};

class cls_GridEdit final : public cls_PropertiesInterface {
public:
  cls_GridEdit(QWidget* sheet, cls_Grid* grid);
  void Apply() override;
  void Retrieve() override;
  void SetAsDefault(cls_OptionsSet& options) override;
  void Changed() override;
  void Check() override;
  int VerticalDistanceValue() const { return vDist_; }
  int HorizontalDistanceValue() const { return hDist_; }
  cls_Grid* Grid;
  QLineEdit* edtVDist = nullptr;
  QLineEdit* edtVDivs = nullptr;
  QLineEdit* edtHDist = nullptr;
  QLineEdit* edtHDivs = nullptr;

private:
  int vDist_ = 1;
  int hDist_ = 1;
};

class cls_LegendEdit final : public cls_PropertiesInterface {
public:
  cls_LegendEdit(QWidget* sheet, cls_Legend* legend);
  void Apply() override;
  void Retrieve() override;
  void SetAsDefault(cls_OptionsSet& options) override;
  void Changed() override {}
  void Check() override;
  cls_Legend* Legend;
  QLineEdit* edtStrokeLength = nullptr;

private:
  int CheckedStrokeLength() const;
};

class cls_MarkerEdit final : public cls_PropertiesInterface {
public:
  cls_MarkerEdit(QWidget* sheet, cls_Marker* marker);
  void Apply() override;
  void Retrieve() override;
  void Changed() override {}
  void Check() override;
  cls_Marker* Marker;
  QLineEdit* edtValue = nullptr;
  QLineEdit* edtPrefix = nullptr;
  QCheckBox* chkVertical = nullptr;

private:
  // The edited value; empty when the field still shows the undefined value it was opened
  // on, which no number stands for.
  std::optional<double> CheckedValue() const;
  bool retrievedUndefined_ = false;
};

class cls_LabelEdit final : public cls_PropertiesInterface {
public:
  cls_LabelEdit(QWidget* sheet, cls_Label* label);
  void Apply() override;
  void Retrieve() override;
  void Changed() override {}
  cls_Label* Label;
  QLineEdit* edtText = nullptr;
};

// Each number as the platform's general number format followed by the separator, the last
// separator dropped; "" for an empty list.
std::string JoinNumbers(const std::vector<double>& numbers, const std::string& separator);

// The text conversions and number rules the pages share.
namespace nms_PropertyFields {
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);
// The text, trimmed, as a whole number; `fallback` when it is not one.
int WholeNumberOr(const std::string& text, int fallback);
// The refusal of a whole number outside [low, high]:
// "'" + text + "' is not a valid integer value (" + low + " to " + high + ")".
std::string OutOfRange(const std::string& text, int low, int high);
}  // namespace nms_PropertyFields

// The ranges the number fields accept (values outside are refused, never applied); the
// options that set the same values are held to them when they are applied.
namespace nms_PropertyRanges {
inline constexpr int MinLineWeight = nms_OptionRanges::LineWeight.Low,
                     MaxLineWeight = nms_OptionRanges::LineWeight.High;
inline constexpr int MinMargin = nms_OptionRanges::Margin.Low, MaxMargin = nms_OptionRanges::Margin.High;
inline constexpr int MinSampPerPix = nms_OptionRanges::SampPerPix.Low;
inline constexpr int MinStrokeLength = nms_OptionRanges::StrokeLength.Low,
                     MaxStrokeLength = nms_OptionRanges::StrokeLength.High;
}  // namespace nms_PropertyRanges
