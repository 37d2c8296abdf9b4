// The track transform window: its layout, the frame and track lists, and the three
// operations with their status texts.
#include "shell/windows/Unt_tracktransform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"
#include "platform/StringList.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"

namespace {

// Passes the byte count along with the data, so the whole std::string is converted, including any
// zero bytes inside it, instead of stopping at the first one.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// Whether every ordinate stays finite under y := gain x y + offset.
bool RescaleStaysFinite(const std::vector<double>& ys, double gain, double offset) {
  // Every sample is tested before any is changed, and an empty sample list passes. For example,
  // gain 1e300 on a sample of 1e10 overflows to infinity, so that track is refused as a whole.
  return std::all_of(ys.begin(), ys.end(), [&](double y) { return std::isfinite(gain * y + offset); });
}

}  // namespace

// ProcessPendingEvents gets its default before anything can run an operation. FillFrames comes
// last because it fills cbxFrames and lstTracks, which BuildLayout creates.
TfrmTrackTransform::TfrmTrackTransform(QWidget* owner, cls_Tavrion* plot, THelpRequest help)
    : QDialog(owner), plot_(plot), help_(std::move(help)) {
  setObjectName("frmTrackTransform");
  setWindowTitle("Track transform");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                 Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);
  ProcessPendingEvents = [] { QApplication::processEvents(); };
  BuildLayout();
  // The filter is installed on the whole application so that the EnterWhatsThisMode event from the
  // caption's help button reaches eventFilter.
  qApp->installEventFilter(this);
  FillFrames();
}

void TfrmTrackTransform::BuildLayout() {
  pnlTarget = new QWidget(this);
  pnlTarget->setObjectName("pnlTarget");
  pnlTarget->setFixedWidth(233);
  grpTarget = new QGroupBox("Target", pnlTarget);
  grpTarget->setObjectName("grpTarget");
  cbxFrames = new QComboBox(grpTarget);
  cbxFrames->setObjectName("cbxFrames");
  cbxFrames->setEditable(false);
  lstTracks = new QListWidget(grpTarget);
  lstTracks->setObjectName("lstTracks");
  // Several rows can be selected for Rescale and Filter. SelectedTracks maps each selected row to
  // the same index in tracks_.
  lstTracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* targetLayout = new QVBoxLayout(grpTarget);
  targetLayout->addWidget(cbxFrames);
  targetLayout->addWidget(lstTracks);
  auto* targetPanel = new QVBoxLayout(pnlTarget);
  targetPanel->setContentsMargins(4, 4, 4, 4);
  targetPanel->addWidget(grpTarget);

  pnlOperation = new QWidget(this);
  pnlOperation->setObjectName("pnlOperation");
  grpOperation = new QGroupBox("Operation", pnlOperation);
  grpOperation->setObjectName("grpOperation");
  pagOperations = new QTabWidget(grpOperation);
  pagOperations->setObjectName("pagOperations");

  tabRescale = new QWidget;
  tabRescale->setObjectName("tabRescale");
  auto* rescaleText = new QLabel("For each sample s apply the following linear transformation:", tabRescale);
  rescaleText->setWordWrap(true);
  edtScale = new QLineEdit("1", tabRescale);
  edtScale->setObjectName("edtScale");
  edtOffset = new QLineEdit("0", tabRescale);
  edtOffset->setObjectName("edtOffset");
  auto* formula = new QHBoxLayout;
  formula->addWidget(edtScale);
  formula->addWidget(new QLabel("* s + ", tabRescale));
  formula->addWidget(edtOffset);
  auto* rescaleLayout = new QVBoxLayout(tabRescale);
  rescaleLayout->addWidget(rescaleText);
  rescaleLayout->addLayout(formula);
  rescaleLayout->addStretch();
  pagOperations->addTab(tabRescale, "Rescale");

  tabFilter = new QWidget;
  tabFilter->setObjectName("tabFilter");
  auto* filterText = new QLabel(
      "Average each sample with the nearest N (centered interval); cutting frequency is roughly equal to sampling "
      "frequency divided by N",
      tabFilter);
  filterText->setWordWrap(true);
  edtAveragedSamples = new QSpinBox(tabFilter);
  edtAveragedSamples->setObjectName("edtAveragedSamples");
  edtAveragedSamples->setRange(0, 1000000);
  edtAveragedSamples->setValue(10);
  auto* filterLayout = new QVBoxLayout(tabFilter);
  filterLayout->addWidget(filterText);
  filterLayout->addWidget(edtAveragedSamples, 0, Qt::AlignLeft);
  filterLayout->addStretch();
  pagOperations->addTab(tabFilter, "Filter");

  tabOther = new QWidget;
  tabOther->setObjectName("tabOther");
  auto* otherLayout = new QVBoxLayout(tabOther);
  otherLayout->addWidget(new QLabel("Subtract two tracks", tabOther));
  otherLayout->addStretch();
  pagOperations->addTab(tabOther, "Other");
  // btnDoClick switches on the page index (Rescale 0, Filter 1, Other 2). Adding or moving a tab
  // changes which operation Do runs.
  pagOperations->setCurrentWidget(tabOther);

  btnDo = new QPushButton("Do", grpOperation);
  btnDo->setObjectName("btnDo");
  auto* operationLayout = new QVBoxLayout(grpOperation);
  operationLayout->addWidget(pagOperations);
  operationLayout->addWidget(btnDo, 0, Qt::AlignRight);
  auto* operationPanel = new QVBoxLayout(pnlOperation);
  operationPanel->setContentsMargins(4, 4, 4, 4);
  operationPanel->addWidget(grpOperation);

  barStatus = new QStatusBar(this);
  barStatus->setObjectName("barStatus");
  barStatus->setSizeGripEnabled(false);
  status_ = new QLabel("Warning: operation cannot be undone", barStatus);
  status_->setAlignment(Qt::AlignCenter);
  barStatus->addWidget(status_, 1);

  auto* panels = new QHBoxLayout;
  panels->setContentsMargins(0, 0, 0, 0);
  panels->setSpacing(0);
  panels->addWidget(pnlTarget);
  panels->addWidget(pnlOperation, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(panels, 1);
  layout->addWidget(barStatus);
  setFixedSize(592, 276);

  // FillFrames blocks this signal while it refills the combo, then calls cbxFramesChange itself
  // once.
  connect(cbxFrames, &QComboBox::currentIndexChanged, this, [this] { cbxFramesChange(); });
  connect(btnDo, &QPushButton::clicked, this, [this] { btnDoClick(); });
}

// ---- Lists -----------------------------------------------------------------------------------

void TfrmTrackTransform::FillFrames() {
  // Without the blocker, each addItem and setCurrentIndex would relist the tracks. The explicit
  // call at the end lists them once, for the final choice.
  const QSignalBlocker blocker(cbxFrames);
  cbxFrames->clear();
  frames_.clear();
  TStrings names;
  if (plot_ != nullptr) plot_->ListFrames(names, frames_);
  const cls_Frame* current = plot_ != nullptr ? plot_->GetCurrentFrame() : nullptr;
  // Bounded by both counts, so a mismatch between the names and the frames never reads past either
  // list.
  for (std::size_t i = 0; i < names.Count() && i < frames_.size(); ++i) {
    cbxFrames->addItem(FromUtf8(names[i]));
    // A non-editable QComboBox makes the first item added current. If the plot's current frame is
    // not among those listed, the first frame stays chosen; only a null current frame clears the
    // choice below.
    if (frames_[i] == current) cbxFrames->setCurrentIndex(static_cast<int>(i));
  }
  if (current == nullptr) cbxFrames->setCurrentIndex(-1);
  cbxFramesChange();
}

void TfrmTrackTransform::cbxFramesChange() {
  // Both lists are cleared and refilled together, so row i of lstTracks always stands for
  // tracks_[i], as SelectedTracks and Subtract expect.
  lstTracks->clear();
  tracks_.clear();
  cls_Frame* frame = ChosenFrame();
  if (frame == nullptr) return;
  TStrings names;
  frame->ListTracks(names, tracks_);
  const cls_Track* current = frame->GetCurrentTrack();
  for (std::size_t i = 0; i < names.Count() && i < tracks_.size(); ++i) {
    auto* item = new QListWidgetItem(FromUtf8(names[i]), lstTracks);
    if (tracks_[i] == current) {
      // The current track is made current and also selected, so Do can work on it without any
      // selection by the user.
      lstTracks->setCurrentItem(item);
      item->setSelected(true);
    }
  }
}

cls_Frame* TfrmTrackTransform::ChosenFrame() const {
  const int index = cbxFrames->currentIndex();
  // Gives null for no choice (index -1) or an index past frames_. A listed pointer is also checked
  // against the plot again, because the frame may have been removed since the list was filled.
  if (plot_ == nullptr || index < 0 || static_cast<std::size_t>(index) >= frames_.size()) return nullptr;
  cls_Frame* frame = frames_[static_cast<std::size_t>(index)];
  return plot_->FrameListed(frame) ? frame : nullptr;
}

bool TfrmTrackTransform::StillListed(const cls_Frame* frame, const cls_Track* track) const {
  // The track is followed only once the plot lists it.
  return plot_ != nullptr && plot_->FrameListed(frame) && plot_->TrackListed(track) && track->Frame == frame;
}

// Tracks come back in row order, which is the order ForEachTrack processes them. A row beyond
// tracks_ is skipped.
std::vector<cls_Track*> TfrmTrackTransform::SelectedTracks() const {
  std::vector<cls_Track*> selected;
  for (int row = 0; row < lstTracks->count(); ++row)
    if (lstTracks->item(row)->isSelected() && static_cast<std::size_t>(row) < tracks_.size())
      selected.push_back(tracks_[static_cast<std::size_t>(row)]);
  return selected;
}

// ---- Operations ------------------------------------------------------------------------------

void TfrmTrackTransform::SetStatus(const std::string& text) { status_->setText(FromUtf8(text)); }

std::string TfrmTrackTransform::StatusText() const { return ToUtf8(status_->text()); }

void TfrmTrackTransform::SetControlsEnabled(bool enabled) {
  // The rescale edits and the spin box sit inside pagOperations, so disabling the tab widget
  // disables them too.
  for (QWidget* control : {static_cast<QWidget*>(cbxFrames), static_cast<QWidget*>(lstTracks),
                           static_cast<QWidget*>(pagOperations), static_cast<QWidget*>(btnDo)})
    control->setEnabled(enabled);
}

void TfrmTrackTransform::btnDoClick() {
  // Events are processed between tracks, so a second call could arrive mid-run. closeEvent and
  // reject also read running_.
  if (running_) return;
  running_ = true;
  // Disabling the controls drops the keyboard focus; it comes back to the control that had
  // it, or to a number that does not read, with its text selected.
  QPointer<QWidget> focused = focusWidget();
  // A QPointer turns null if its widget is deleted, so the focus restore below never touches a
  // destroyed control.
  QPointer<QLineEdit> unreadable;
  SetControlsEnabled(false);
  // The lists are taken now: whatever runs while the status shows cannot change them.
  cls_Frame* frame = ChosenFrame();
  const std::vector<cls_Track*> selected = SelectedTracks();
  // Only an unreadable gain or offset skips the plot's invalidation. Any other outcome, even one
  // with every track unchanged, repaints.
  bool invalidate = true;
  switch (pagOperations->currentIndex()) {
    case 0: {
      double gain = 1, offset = 0;
      unreadable = ReadRescale(gain, offset);
      if (unreadable != nullptr) {
        invalidate = false;
        break;
      }
      // Computed first: a track whose result would not be finite stays as it was.
      SetStatus(OutcomeText(ForEachTrack(frame, selected, [gain, offset](cls_Track& track, std::string& reason) {
        const auto* data = dynamic_cast<const cls_DataFnTrack*>(&track);
        if (data == nullptr) {
          reason = "not sampled data";
          return false;
        }
        if (!RescaleStaysFinite(data->YValues(), gain, offset)) {
          reason = "result not finite";
          return false;
        }
        track.TransformY(gain, offset);
        return true;
      })));
      break;
    }
    case 1: {
      const int window = edtAveragedSamples->value();
      SetStatus(OutcomeText(ForEachTrack(frame, selected, [window](cls_Track& track, std::string& reason) {
        auto* data = dynamic_cast<cls_DataFnTrack*>(&track);
        if (data == nullptr) {
          reason = "not sampled data";
          return false;
        }
        // Compared as long long to avoid a signed/unsigned comparison. For example, N = 10 needs
        // at least 11 samples.
        if (static_cast<long long>(data->YValues().size()) < static_cast<long long>(window) + 1) {
          reason = "fewer samples than N + 1";
          return false;
        }
        data->Smooth(window);
        return true;
      })));
      break;
    }
    // Subtract ignores the selection and always uses the frame's two listed tracks.
    case 2:
      Subtract(frame);
      break;
    default:
      SetStatus("Invalid operation");
      break;
  }
  // The controls are enabled again before the focus is restored, because a disabled widget cannot
  // take the focus.
  SetControlsEnabled(true);
  running_ = false;
  if (unreadable != nullptr) {
    unreadable->setFocus(Qt::OtherFocusReason);
    unreadable->selectAll();
  } else if (focused != nullptr) {
    focused->setFocus(Qt::OtherFocusReason);
  }
  if (invalidate && plot_ != nullptr) plot_->Invalidate();
}

QLineEdit* TfrmTrackTransform::ReadRescale(double& gain, double& offset) {
  // The scale is read first. When it fails, the offset is not read, so one click reports at most
  // one bad field. The failing edit is reset to its default so the next Do can read it.
  if (!TryStrToFloat(ToUtf8(edtScale->text()), gain)) {
    edtScale->setText("1");
    SetStatus("Invalid scale");
    return edtScale;
  }
  if (!TryStrToFloat(ToUtf8(edtOffset->text()), offset)) {
    edtOffset->setText("0");
    SetStatus("Invalid offset");
    return edtOffset;
  }
  return nullptr;
}

// A track that is no longer listed, before or after the pending events, is counted neither as
// changed nor as unchanged.
TfrmTrackTransform::st_Outcome TfrmTrackTransform::ForEachTrack(
    cls_Frame* frame, const std::vector<cls_Track*>& tracks,
    const std::function<bool(cls_Track&, std::string& reason)>& apply) {
  st_Outcome outcome;
  for (cls_Track* track : tracks) {
    if (!StillListed(frame, track)) continue;
    // The name is copied once and used both for the status and for the unchanged list.
    const std::string name = track->Name;
    SetStatus("Computing track " + name + " ...");
    // Tests may leave this empty, hence the check.
    if (ProcessPendingEvents) ProcessPendingEvents();
    // Pending events may have removed the frame or the track.
    if (!StillListed(frame, track)) continue;
    std::string reason;
    if (apply(*track, reason))
      ++outcome.Changed;
    else
      outcome.Unchanged.push_back(name + " (" + reason + ")");
  }
  return outcome;
}

void TfrmTrackTransform::Subtract(cls_Frame* frame) {
  // Requires exactly two listed tracks, both still in the chosen frame. The first listed is the
  // minuend, so the result replaces the first track's samples.
  if (lstTracks->count() != 2 || tracks_.size() != 2 || !StillListed(frame, tracks_[0]) ||
      !StillListed(frame, tracks_[1])) {
    SetStatus("You must have a frame with two tracks");
    return;
  }
  cls_Track* first = tracks_[0];
  cls_Track* second = tracks_[1];
  SetStatus("Subtracting " + first->Name + " - " + second->Name);
  auto* minuend = dynamic_cast<cls_DataFnTrack*>(first);
  auto* subtrahend = dynamic_cast<cls_DataFnTrack*>(second);
  st_Outcome outcome;
  if (minuend == nullptr || subtrahend == nullptr) {
    // Only the first track is named, as it is the only one that could have changed.
    outcome.Unchanged.push_back(first->Name + " (not sampled data)");
  } else if (!minuend->SameAbscissa(subtrahend->XValues())) {
    // Samples are paired by abscissa: tracks sampled at other points have no differences.
    outcome.Unchanged.push_back(first->Name + " (abscissas differ from " + second->Name + ")");
  } else {
    minuend->Subtract(*subtrahend);
    outcome.Changed = 1;
  }
  SetStatus(OutcomeText(outcome));
}

// For example, Changed 2 with Unchanged {"a (not sampled data)"} gives "Done; left unchanged: a
// (not sampled data)". Nothing changed and nothing refused, which includes every track having been
// removed meanwhile, gives "No track selected".
std::string TfrmTrackTransform::OutcomeText(const st_Outcome& outcome) {
  std::string unchanged;
  for (const std::string& item : outcome.Unchanged) unchanged += (unchanged.empty() ? "" : ", ") + item;
  if (outcome.Changed > 0) return unchanged.empty() ? "Done" : "Done; left unchanged: " + unchanged;
  if (!unchanged.empty()) return "Left unchanged: " + unchanged;
  return "No track selected";
}

// ---- Window events ---------------------------------------------------------------------------

// The caption's help button puts the application into "what's this" mode; here it is the
// help request, and the mode is left again at once (queued: Qt's helper is still delivering
// its event). The event is sent to the application object, whose filters see it twice (as
// the application's and as the object's): one request is queued.
bool TfrmTrackTransform::eventFilter(QObject* watched, QEvent* event) {
  // isVisible keeps a hidden window from reacting to the help mode of another window. helpQueued_
  // drops the second delivery of the same event.
  if (event->type() == QEvent::EnterWhatsThisMode && isVisible() && !helpQueued_) {
    helpQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      helpQueued_ = false;
      QWhatsThis::leaveWhatsThisMode();
      if (help_) help_(1, HelpContext);
    });
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmTrackTransform::keyPressEvent(QKeyEvent* event) {
  // Only a bare F1 asks for help. Every other key goes on to QDialog, which turns Escape into
  // reject.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (help_) help_(1, HelpContext);
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window stays while an operation runs: the operation still uses its lists.
void TfrmTrackTransform::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape calls reject without passing through closeEvent, so reject checks running_ as well.
void TfrmTrackTransform::reject() {
  if (!running_) QDialog::reject();
}
