// Random sequences of plot commands, mouse, wheel, key and timer events and paints on a plot
// control with a few frames and handlers like the main window's (the plot tree refilled on
// every layout change, the status read on every state change). After every step: the
// current frame is listed, the selected object is alive and reachable, every view is
// finite and the screen foil is current. Walking into a deleted frame or track is caught by
// the sanitizer build. A fixed seed and a bounded number of sequences
// keep the run repeatable and short under the sanitizers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RecordingCanvas.h"
#include "plot/Unt_plottree.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"
#include "tests/plot/tavrion_test_support.h"

namespace {

using tavriontest::ControlTest;

// The main window's tree refill reads every node's text.
class TextTreeSink : public IPlotTreeSink {
public:
  // Counts AddNode calls since the last Clear; Characters sums their text lengths, so every node's
  // text is actually read.
  std::size_t Nodes = 0;
  std::size_t Characters = 0;
  void BeginUpdate() override {}
  void EndUpdate() override {}
  void Clear() override { Nodes = Characters = 0; }
  Node AddNode(Node, const std::string& text, const st_PlotTreeObject&, int, int) override {
    Characters += text.size();
    // The running count serves as the new node's handle.
    return static_cast<Node>(Nodes++);
  }
  void ExpandAll() override {}
};

class RandomSequenceTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    listening.push_back(control->OnLayoutChanged.Connect([this] {
      ++layoutEvents;
      // The second argument alternates: true on odd layout events, false on even ones, so both
      // kinds of refill run.
      control->FillTree(tree, (layoutEvents & 1) != 0);
    }));
    // Reading the status on every state change walks the current frame and track; a dangling one
    // is caught by the sanitizer here.
    listening.push_back(control->OnStateChanged.Connect([this] { ReadStatus(); }));
    // The main window's actions let go of the object: it reads nothing of the plot.
    listening.push_back(control->OnObjectDeleted.Connect([this](const cls_FoilObject*) { ++announced; }));
    // Three frames, each with one or two tracks chosen by the generator.
    for (int i = 0; i < 3; ++i) AddFrameWithTracks();
  }
  void TearDown() override {
    listening.clear();
    ControlTest::TearDown();
  }

  // What the status bar shows: the selection, the point text, the current frame's scales.
  void ReadStatus() {
    status = control->SelectionText() + " " + control->PointText;
    if (const cls_Frame* frame = control->GetCurrentFrame()) {
      status += frame->GetName();
      if (frame->CurrentTrack != frame->Tracks.end()) status += (*frame->CurrentTrack)->Name;
    }
  }

  void AddFrameWithTracks() {
    cls_Frame* frame = control->AppendFrame();
    // No tracks are added when no frame was appended.
    if (frame == nullptr) return;
    const int tracks = 1 + static_cast<int>(rng() % 2);
    for (int t = 0; t < tracks; ++t) {
      auto* track = new cls_DataFnTrack("t" + std::to_string(t));
      // Twenty samples at x = 0, 0.5, ..., 9.5; y stays between 1 and 21.
      for (int k = 0; k < 20; ++k) track->AddSample(k * 0.5, std::sin(k * 0.3 + t) * 10 + 11);
      frame->AddTrack(track);
    }
    frame->Fit(false);
  }

  // ---- The generator ----------------------------------------------------------------
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  TPoint RandomPoint() {
    // Mostly inside the control, now and then on its border or outside it.
    const int margin = Pick(8) == 0 ? 60 : 0;
    return {std::uniform_int_distribution<int>(-margin, 640 + margin)(rng),
            std::uniform_int_distribution<int>(-margin, 480 + margin)(rng)};
  }
  cls_Tavrion::FrameList::iterator RandomPosition() {
    // With no frames the end position is returned, so merge, swap and move also get end positions.
    if (control->Frames.empty()) return control->Frames.end();
    return std::next(control->Frames.begin(), Pick(static_cast<int>(control->Frames.size())));
  }
  // Built from the test's own record of held buttons, which the press and release steps keep.
  TShiftState Buttons() const {
    return static_cast<TShiftState>((left ? ssLeft : 0) | (right ? ssRight : 0) | (middle ? ssMiddle : 0));
  }
  TShiftState Modifiers() {
    // Three of the six entries carry no modifier, so half the picks have none.
    static const TShiftState kinds[] = {0, 0, 0, ssShift, ssCtrl, ssAlt};
    return kinds[Pick(6)];
  }
  std::uint16_t RandomKey() {
    const std::uint16_t keys[] = {control->PanToggle, control->ZoomToggle, control->Reset, control->Do,
                                  control->Cycle,     control->Prior,      control->Next,  control->Minus,
                                  control->Plus,      control->Start,      control->End,   control->Up,
                                  control->Down,      control->Left,       control->Right, VK_ESCAPE,
                                  VK_DELETE,          'A'};
    return keys[Pick(static_cast<int>(std::size(keys)))];
  }

  struct Step {
    const char* name;
    std::function<void()> run;
  };

  // Both "move" entries are kept because they differ: one adds modifiers. "paint" is listed twice,
  // which makes it twice as likely to be picked.
  std::vector<Step> Steps() {
    std::vector<Step> steps = {
        {"move", [this] {
           const TPoint p = RandomPoint();
           control->WindowMouseMove(static_cast<TShiftState>(Buttons() | Modifiers()), p.X, p.Y);
         }},
        {"move", [this] {
           const TPoint p = RandomPoint();
           control->WindowMouseMove(Buttons(), p.X, p.Y);
         }},
        {"press", [this] {
           const TPoint p = RandomPoint();
           const TMouseButton button = static_cast<TMouseButton>(Pick(3));
           (button == mbLeft ? left : button == mbRight ? right : middle) = true;
           control->WindowMouseDown(button, static_cast<TShiftState>(Buttons() | Modifiers()), p.X, p.Y);
         }},
        {"release", [this] {
           const TPoint p = RandomPoint();
           const TMouseButton button = static_cast<TMouseButton>(Pick(3));
           (button == mbLeft ? left : button == mbRight ? right : middle) = false;
           control->WindowMouseUp(button, static_cast<TShiftState>(Buttons() | Modifiers()), p.X, p.Y);
         }},
        {"double click", [this] {
           const TPoint p = RandomPoint();
           control->WindowDblClick(static_cast<TShiftState>(ssLeft | ssDouble), p.X, p.Y);
         }},
        {"wheel", [this] {
           const TPoint p = RandomPoint();
           control->WindowMouseWheel(Modifiers(), Pick(2) == 0 ? -1 : 1, p.X, p.Y);
         }},
        {"key", [this] {
           const std::uint16_t key = RandomKey();
           control->WindowKeyDown(key, Modifiers());
           // In one of three picks the key is never released.
           if (Pick(3) != 0) control->WindowKeyUp(key, 0);
         }},
        {"focus lost", [this] { control->WindowFocusLost(); }},
        {"timer", [this] {
           // Every timer the window has created is ticked once.
           for (tavtest::ScriptedTimer* timer : window.Timers) timer->Tick();
         }},
        {"clock", [this] { window.ClockService.Count += 1 + static_cast<std::uint64_t>(Pick(400)); }},
        {"paint", [this] { window.PaintNow(); }},
        {"paint", [this] { window.PaintNow(); }},
        {"print page", [this] {
           cls_Foil foil{&page, TRect{0, 0, 1280, 960}, 2, false};
           control->CurrentFoil = &foil;
           // The foil is local to this step, and the checks require CurrentFoil to equal
           // ScreenFoil afterwards, so Paint must switch back to the screen foil.
           control->Paint();
         }},
        {"metafile", [this] {
           cls_Foil foil{&page, TRect{0, 0, 320, 240}, 0.5, true};
           const auto position = RandomPosition();
           // Null half of the time, and always when there are no frames.
           control->PaintOnFoil(Pick(2) == 0 || position == control->Frames.end() ? nullptr : *position, &foil);
         }},
        {"mode", [this] { control->SetMode(static_cast<PlotMode>(1 + Pick(6))); }},
        {"lock", [this] {
           control->SetLockX(Pick(2) == 0);
           control->SetLockY(Pick(2) == 0);
         }},
        {"origin", [this] { control->GotoOrigin(); }},
        {"scale x", [this] { control->ToggleScaleX(); }},
        {"scale y", [this] { control->ToggleScaleY(); }},
        {"legend", [this] { control->ToggleLegend(); }},
        {"grid", [this] { control->ToggleGrid(); }},
        {"grid step", [this] { control->StepGrid(Pick(2) == 0 ? -1 : 1); }},
        {"fit", [this] { control->FitFrame(Pick(2) == 0, Pick(2) == 0); }},
        {"track flags", [this] {
           control->ToggleMarkPoints();
           if (Pick(2) == 0) control->ToggleFillArea();
           if (Pick(2) == 0) control->ToggleDrawHistograms();
         }},
        {"next frame", [this] { Pick(2) == 0 ? control->NextFrame() : control->PrevFrame(); }},
        {"remove track", [this] { control->RemoveCurrentTrack(); }},
        {"remove frame", [this] { control->RemoveFrame(control->CurrentFrame); }},
        {"add frame", [this] {
           // The add steps stop at six frames.
           if (control->Frames.size() < 6) AddFrameWithTracks();
         }},
        {"add frame at", [this] {
           if (control->Frames.size() < 6) control->AddFrame(RandomPoint());
         }},
        {"merge", [this] { control->MergeFrames(RandomPosition(), RandomPosition()); }},
        {"swap", [this] { control->SwapFrames(RandomPosition(), RandomPosition()); }},
        {"move frame", [this] { control->MoveFrame(RandomPosition(), RandomPosition()); }},
        {"clear frame", [this] {
           if (cls_Frame* frame = control->GetCurrentFrame()) frame->ClearTracks();
         }},
        {"select track", [this] {
           if (cls_Frame* frame = control->GetCurrentFrame()) frame->SelectNextTrack(Pick(2) == 0);
         }},
        {"clear all", [this] {
           // Only one pick in four clears everything, so sequences usually keep some frames.
           if (Pick(4) == 0) control->ClearAll();
         }},
        {"gap", [this] { control->PlotMargin = Pick(30); }},
        {"answers", [this] { window.Answers.push_back(Pick(2) == 0 ? mrYes : mrNo); }},
    };
    return steps;
  }

  // ---- The checks ---------------------------------------------------------------------
  bool Reachable(const cls_FoilObject* object) const {
    for (const cls_Frame* frame : control->Frames) {
      if (object == frame || object == frame->Axes || object == frame->Grid || object == frame->Legend) return true;
      for (const cls_Track* track : frame->Tracks)
        if (object == track) return true;
      for (const cls_Marker* marker : frame->Markers)
        if (object == marker) return true;
      for (const cls_Label* label : frame->Labels)
        if (object == label) return true;
    }
    return false;
  }
  static bool Finite(const cls_Frame& f) {
    for (double v : {f.XStart, f.XSpan, f.YStart, f.YSpan, f.XScale, f.YScale, f.XOffset, f.YOffset})
      if (!std::isfinite(v)) return false;
    return true;
  }
  // An empty text when everything holds, else what does not.
  std::string Broken() const {
    std::ostringstream out;
    // Starts out true when there is no current frame, so an empty current position passes.
    bool currentListed = control->CurrentFrame == control->Frames.end();
    std::uint32_t rows = 0;
    // The per-row counts must add up to the number of frames.
    for (std::uint32_t count : control->Rows) rows += count;
    if (rows != control->Frames.size()) out << "rows add up to " << rows << " for " << control->Frames.size();
    for (auto it = control->Frames.begin(); it != control->Frames.end(); ++it) {
      const cls_Frame& frame = **it;
      if (it == control->CurrentFrame) currentListed = true;
      if (!Finite(frame)) out << frame.GetName() << " view not finite; ";
      // Likewise, a frame without a current track passes.
      bool trackListed = frame.CurrentTrack == frame.Tracks.end();
      for (auto t = frame.Tracks.begin(); t != frame.Tracks.end(); ++t) {
        if (t == frame.CurrentTrack) trackListed = true;
        // Each listed track must point back to the frame that lists it.
        if ((*t)->Frame != &frame) out << "track of another frame listed; ";
      }
      if (!trackListed) out << frame.GetName() << " current track not listed; ";
    }
    if (!currentListed) out << "current frame not listed; ";
    if (control->SelectedObject != nullptr && !Reachable(control->SelectedObject)) out << "selected object gone; ";
    if (control->CurrentFoil != control->ScreenFoil) out << "screen foil not current; ";
    return out.str();
  }

  // Fixed seed, so every run picks the same steps.
  std::mt19937 rng{20261216};
  TextTreeSink tree;
  TRecordingCanvas page;
  int announced = 0;
  std::string status;
  int layoutEvents = 0;
  bool left = false, right = false, middle = false;
  std::vector<TConnection> listening;
};

TEST_F(RandomSequenceTest, InvariantsHoldAfterEveryStep) {
  constexpr int kSequences = 60;
  constexpr int kStepsPerSequence = 200;
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    if (sequence > 0) {
      TearDown();
      // The timers went with the control.
      window.Timers.clear();
      SetUp();
      // Reseeded after SetUp, so the seed decides this sequence's steps. The track counts of its
      // new frames come from where the previous sequence left the generator, and the whole run
      // still follows from the first seed.
      rng.seed(20261216u + static_cast<unsigned>(sequence));
      // A fresh control has no buttons held, so the record starts empty too.
      left = right = middle = false;
    }
    const std::vector<Step> steps = Steps();
    std::string trail;
    for (int i = 0; i < kStepsPerSequence; ++i) {
      const Step& step = steps[static_cast<std::size_t>(Pick(static_cast<int>(steps.size())))];
      // The trail of step names goes into the failure message, so a broken state can be traced
      // back.
      trail += std::string(step.name) + ", ";
      step.run();
      const std::string broken = Broken();
      if (!broken.empty()) {
        ADD_FAILURE() << "sequence " << sequence << " step " << i << ": " << broken << "\nafter: " << trail;
        // Later steps would only build on the broken state.
        break;
      }
      // Empties the recording canvas, so it does not grow across the steps.
      page.Clear();
    }
    // One failing sequence ends the run.
    if (HasFailure()) break;
  }
}

}  // namespace
