// The track transform window: the user picks a frame and some of its tracks and rescales
// them (gain and offset), smooths them (a centred moving average over N samples) or
// subtracts the frame's second track from its first, in place. The window stays open after
// each operation and reports in its status bar.
#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class cls_Frame;
class cls_Tavrion;
class cls_Track;

class TfrmTrackTransform : public QDialog {
  Q_OBJECT
public:
  // The help request of F1 and of the caption's help button: command 1 and the window's
  // help context 9002.
  using THelpRequest = std::function<void(unsigned command, std::uint32_t data)>;
  static constexpr std::uint32_t HelpContext = 9002;

  // The plot is not owned and must outlive the window. Opens on the "Other" page with the
  // plot's current frame chosen and its current track selected.
  TfrmTrackTransform(QWidget* owner, cls_Tavrion* plot, THelpRequest help = {});

  // Lists the plot's frames, chooses the current one and lists its tracks.
  void FillFrames();
  // Lists the chosen frame's tracks and selects its current track.
  void cbxFramesChange();
  // Runs the operation of the active page on the tracks selected now (Subtract: on the two
  // listed tracks), then invalidates the plot (not after an unreadable gain or offset).
  // While it runs, the window's controls are disabled and another Do does nothing; then
  // the focus returns to the control that had it, or to an unreadable gain or offset with
  // its text selected.
  void btnDoClick();
  std::string StatusText() const;
  bool Running() const { return running_; }
  // Lets pending events run between two tracks, so the status shows; tests replace it.
  std::function<void()> ProcessPendingEvents;

  QWidget* pnlTarget = nullptr;
  QGroupBox* grpTarget = nullptr;
  QComboBox* cbxFrames = nullptr;
  QListWidget* lstTracks = nullptr;
  QWidget* pnlOperation = nullptr;
  QGroupBox* grpOperation = nullptr;
  QTabWidget* pagOperations = nullptr;
  QWidget* tabRescale = nullptr;
  QWidget* tabFilter = nullptr;
  QWidget* tabOther = nullptr;
  QLineEdit* edtScale = nullptr;
  QLineEdit* edtOffset = nullptr;
  QSpinBox* edtAveragedSamples = nullptr;
  QPushButton* btnDo = nullptr;
  QStatusBar* barStatus = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  // The tracks an operation works on, taken before it starts, and what became of them.
  struct st_Outcome {
    int Changed = 0;
    std::vector<std::string> Unchanged;
  };
  void BuildLayout();
  void SetStatus(const std::string& text);
  void SetControlsEnabled(bool enabled);
  // The chosen frame when the plot still holds it, else null.
  cls_Frame* ChosenFrame() const;
  // Whether the frame is still the plot's and the track still the frame's.
  bool StillListed(const cls_Frame* frame, const cls_Track* track) const;
  std::vector<cls_Track*> SelectedTracks() const;
  // Gain and offset from their edits; null when both read, else the edit that does not
  // (reset, with the status).
  QLineEdit* ReadRescale(double& gain, double& offset);
  // Runs `apply` on each track in order after showing its name; each is looked up again
  // after the pending events.
  st_Outcome ForEachTrack(cls_Frame* frame, const std::vector<cls_Track*>& tracks,
                          const std::function<bool(cls_Track&, std::string& reason)>& apply);
  void Subtract(cls_Frame* frame);
  static std::string OutcomeText(const st_Outcome& outcome);

  cls_Tavrion* plot_;
  THelpRequest help_;
  QLabel* status_ = nullptr;
  std::vector<cls_Frame*> frames_;
  std::vector<cls_Track*> tracks_;
  bool running_ = false;
  // A help request of the caption's button is on its way.
  bool helpQueued_ = false;
};
