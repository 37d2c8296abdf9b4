// The track transform window: the lists it opens with, the three operations on known tracks,
// the refused inputs and the status texts, and Do's hold on its tracks while events run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWhatsThis>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "platform/qt/GuiApplication.h"
#include "platform/qt/RasterCanvas.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/windows/Unt_tracktransform.h"
#include "tests/support/ScriptedPlotWindow.h"

namespace {

using Values = std::vector<double>;

// Builds a plot on a scripted window whose invalidation count shows the repaints, and opens the
// transform window on it. TearDown drops the form before the plot, so the form never outlives the
// plot it was given.
class TrackTransformTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    cls_Log::ResetForTests();
    // The log is made before the plot, which is given a pointer to it.
    log = std::make_unique<cls_Log>("test", nullptr);
    log->CreateOwnLines();
    plot = std::make_unique<cls_Tavrion>(window, log.get());
  }
  void TearDown() override {
    form.reset();
    plot.reset();
  }
  // A new frame, made current, with sampled tracks of the given abscissas and ordinates.
  cls_Frame* AddFrame(const std::vector<std::pair<std::string, std::pair<Values, Values>>>& tracks) {
    cls_Frame* frame = plot->AppendFrame();
    for (const auto& [name, samples] : tracks) {
      auto* track = new cls_DataFnTrack(name);
      // Each abscissa is paired with the ordinate at the same index, so both lists must be the
      // same length.
      for (std::size_t i = 0; i < samples.first.size(); ++i) track->AddSample(samples.first[i], samples.second[i]);
      frame->AddTrack(track);
    }
    return frame;
  }
  static cls_DataFnTrack& Track(cls_Frame* frame, std::size_t index) {
    auto it = frame->Tracks.begin();
    std::advance(it, index);
    // A dynamic_cast to a reference throws std::bad_cast for a track of any other kind.
    return dynamic_cast<cls_DataFnTrack&>(**it);
  }
  void Open() {
    // Each help request the window sends is recorded as its command and data.
    form = std::make_unique<TfrmTrackTransform>(nullptr, plot.get(), [this](unsigned command, std::uint32_t data) {
      help.emplace_back(command, data);
    });
  }
  void Select(const std::vector<int>& rows) {
    // The selection is replaced, not added to, so an empty list leaves nothing selected.
    form->lstTracks->clearSelection();
    for (int row : rows) form->lstTracks->item(row)->setSelected(true);
  }
  void Rescale(const char* gain, const char* offset) {
    // Always the Rescale tab, index 0.
    form->pagOperations->setCurrentIndex(0);
    form->edtScale->setText(gain);
    form->edtOffset->setText(offset);
    form->btnDoClick();
  }

  TRasterCanvas screen{400, 300};
  // The scripted window draws into screen and counts invalidations; screen is declared first, so
  // it already exists when the window is built.
  tavtest::ScriptedPlotWindow window{400, 300, &screen};
  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_Tavrion> plot;
  std::unique_ptr<TfrmTrackTransform> form;
  std::vector<std::pair<unsigned, std::uint32_t>> help;
};

// The window opens on the Other tab. The last appended frame is chosen, and its CurrentTrack is
// both the current row and the only selected one. Choosing another frame lists that frame's tracks
// and selects its current track.
TEST_F(TrackTransformTest, OpensOnOtherWithTheCurrentFrameAndItsCurrentTrack) {
  AddFrame({{"first", {{0, 1}, {1, 2}}}});
  cls_Frame* second = AddFrame({{"a", {{0, 1}, {1, 1}}}, {"b", {{0, 1}, {2, 2}}}, {"c", {{0, 1}, {3, 3}}}});
  second->CurrentTrack = std::next(second->Tracks.begin());
  Open();
  EXPECT_EQ(form->windowTitle(), "Track transform");
  EXPECT_EQ(form->size(), QSize(592, 276));
  EXPECT_EQ(form->pagOperations->currentWidget(), form->tabOther);
  EXPECT_EQ(form->pagOperations->tabText(0), "Rescale");
  EXPECT_EQ(form->pagOperations->tabText(1), "Filter");
  EXPECT_EQ(form->pagOperations->tabText(2), "Other");
  EXPECT_EQ(form->StatusText(), "Warning: operation cannot be undone");
  EXPECT_EQ(form->edtScale->text(), "1");
  EXPECT_EQ(form->edtOffset->text(), "0");
  EXPECT_EQ(form->edtAveragedSamples->value(), 10);
  EXPECT_EQ(form->edtAveragedSamples->minimum(), 0);
  EXPECT_EQ(form->edtAveragedSamples->maximum(), 1000000);
  ASSERT_EQ(form->cbxFrames->count(), 2);
  EXPECT_EQ(form->cbxFrames->currentIndex(), 1);
  ASSERT_EQ(form->lstTracks->count(), 3);
  EXPECT_EQ(form->lstTracks->item(0)->text(), "a");
  EXPECT_EQ(form->lstTracks->currentRow(), 1);
  EXPECT_EQ(form->lstTracks->selectedItems().size(), 1);
  EXPECT_TRUE(form->lstTracks->item(1)->isSelected());
  // Another frame lists its own tracks.
  form->cbxFrames->setCurrentIndex(0);
  ASSERT_EQ(form->lstTracks->count(), 1);
  EXPECT_EQ(form->lstTracks->item(0)->text(), "first");
  EXPECT_TRUE(form->lstTracks->item(0)->isSelected());
}

// Rescale sets each selected sample y to y x gain + offset and reads blanks and exponents. Filter
// N replaces each sample with the mean of the samples up to N / 2 on either side, fewer at the
// ends. With N = 2, {0, 0, 3, 0, 0} gives {0, 1, 1, 1, 0}. With N = 4 the middle sample averages
// all five to 1, while the first averages three to 5 / 3. N = 0 changes nothing.
TEST_F(TrackTransformTest, RescaleAndFilterChangeTheSelectedTracks) {
  struct Case {
    const char* name;
    int page;
    const char* gain;
    const char* offset;
    int window;
    Values before, after;
  } cases[] = {
      {"gain 2, offset -1", 0, "2", "-1", 0, {0, 1, 2}, {-1, 1, 3}},
      {"blanks and exponents", 0, " 1e1 ", "-0.5", 0, {0, 1, 2}, {-0.5, 9.5, 19.5}},
      {"three-sample average", 1, "", "", 2, {0, 0, 3, 0, 0}, {0, 1, 1, 1, 0}},
      {"window as long as the track", 1, "", "", 4, {0, 0, 5, 0, 0}, {5.0 / 3, 5.0 / 4, 1, 5.0 / 4, 5.0 / 3}},
      {"window 0", 1, "", "", 0, {4, 8, 1}, {4, 8, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plot is cleared and the form opened again for each case, so the lists show only this
    // case's frame.
    plot->ClearAll();
    Values xs;
    for (std::size_t i = 0; i < c.before.size(); ++i) xs.push_back(static_cast<double>(i));
    cls_Frame* frame = AddFrame({{"t", {xs, c.before}}, {"other", {xs, c.before}}});
    // Only the current track is selected on opening, so "other" serves as the unselected control.
    frame->CurrentTrack = frame->Tracks.begin();
    Open();
    // Taken before Do, so the check below proves that Do asked for a repaint.
    const int invalidated = window.InvalidateCount;
    form->pagOperations->setCurrentIndex(c.page);
    form->edtScale->setText(c.gain);
    form->edtOffset->setText(c.offset);
    form->edtAveragedSamples->setValue(c.window);
    form->btnDoClick();
    EXPECT_EQ(form->StatusText(), "Done");
    const Values& ys = Track(frame, 0).YValues();
    ASSERT_EQ(ys.size(), c.after.size());
    for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_DOUBLE_EQ(ys[i], c.after[i]) << "sample " << i;
    EXPECT_EQ(Track(frame, 1).YValues(), c.before);  // not selected
    EXPECT_GT(window.InvalidateCount, invalidated);
  }
}

// A refused field is reset to its default, "1" for the gain and "0" for the offset, and the other
// field keeps its text. No track changes and no repaint is asked for. Empty text, a comma, a value
// beyond the range of double and trailing text are all refused.
TEST_F(TrackTransformTest, UnreadableGainOrOffsetResetsItsFieldAndTouchesNothing) {
  struct Case {
    const char* gain;
    const char* offset;
    const char* status;
    const char* gainAfter;
    const char* offsetAfter;
  } cases[] = {
      {"abc", "5", "Invalid scale", "1", "5"},
      {"", "5", "Invalid scale", "1", "5"},
      {"1,5", "0", "Invalid scale", "1", "0"},  // "." is the decimal separator
      {"1e999", "0", "Invalid scale", "1", "0"},
      {"2", "x", "Invalid offset", "2", "0"},
      {"2", "3 4", "Invalid offset", "2", "0"},
  };
  cls_Frame* frame = AddFrame({{"t", {{0, 1, 2}, {0, 1, 2}}}});
  // One form serves all cases, and each case sets both fields anew.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gain) + " / " + c.offset);
    const int invalidated = window.InvalidateCount;
    Rescale(c.gain, c.offset);
    EXPECT_EQ(form->StatusText(), c.status);
    EXPECT_EQ(form->edtScale->text().toStdString(), c.gainAfter);
    EXPECT_EQ(form->edtOffset->text().toStdString(), c.offsetAfter);
    EXPECT_EQ(Track(frame, 0).YValues(), (Values{0, 1, 2}));
    EXPECT_EQ(window.InvalidateCount, invalidated);
  }
}

// Do disables the controls while it runs, which drops the keyboard focus: it comes back to
// the control that had it, or to the field that did not read, with its reset text selected.
TEST_F(TrackTransformTest, DoGivesTheKeyboardFocusBack) {
  AddFrame({{"t", {{0, 1, 2}, {0, 1, 2}}}});
  Open();
  // Shown and made active so that setFocus takes effect and focusWidget reports it.
  form->show();
  QApplication::setActiveWindow(form.get());
  struct Case {
    const char* name;
    int page;
    const char* gain;
    const char* offset;
    std::function<QWidget*()> focused;  // before Do
    std::function<QWidget*()> expected;
    const char* selected;  // the expected field's selected text
  } cases[] = {
      {"rescale from the button", 0, "2", "0", [&] { return form->btnDo; }, [&] { return form->btnDo; }, ""},
      {"rescale from the offset", 0, "2", "1", [&] { return form->edtOffset; }, [&] { return form->edtOffset; }, ""},
      {"filter from the list", 1, "1", "0", [&] { return form->lstTracks; }, [&] { return form->lstTracks; }, ""},
      {"subtract from the frames", 2, "1", "0", [&] { return form->cbxFrames; }, [&] { return form->cbxFrames; }, ""},
      {"invalid scale", 0, "abc", "5", [&] { return form->btnDo; }, [&] { return form->edtScale; }, "1"},
      {"invalid offset", 0, "2", "x", [&] { return form->edtOffset; }, [&] { return form->edtOffset; }, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->pagOperations->setCurrentIndex(c.page);
    form->edtScale->setText(c.gain);
    form->edtOffset->setText(c.offset);
    c.focused()->setFocus(Qt::MouseFocusReason);
    // The focus really is where the case puts it before Do runs.
    ASSERT_EQ(QApplication::focusWidget(), c.focused());
    form->btnDoClick();
    // Lets any focus change that Do posts take effect before the check.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), c.expected());
    // A field reset after a refused read gets the focus with its new text, "1" or "0", selected,
    // so typing replaces it. A field that was read keeps no selection.
    if (auto* edit = qobject_cast<QLineEdit*>(c.expected())) {
      EXPECT_EQ(edit->selectedText().toStdString(), c.selected);
    }
  }
}

// Tracks whose result would be unusable are left as they were and named in the status, joined by
// commas. The status begins "Done; left unchanged:" when some track changed and "Left unchanged:"
// when none did. The cases run in order on one form. The first rescales "small" by 1e308 to {0,
// 0.5e308, 1e308}. The fourth filters its three samples with N = 2, whose middle mean is again
// 0.5e308, the value the last check reads.
TEST_F(TrackTransformTest, TracksWhoseResultWouldBeSpoiltAreLeftAndNamed) {
  cls_Frame* frame = AddFrame({{"small", {{0, 1, 2}, {0, 0.5, 1}}}, {"large", {{0, 1, 2}, {0, 1, 2}}},
                               {"short", {{0, 1}, {3, 4}}}});
  Open();
  struct Case {
    const char* name;
    int page;
    const char* gain;
    int window;
    std::vector<int> rows;
    const char* status;
  } cases[] = {
      // 1e308 x 2 is no longer a finite number.
      {"gain 1e308, one spoilt", 0, "1e308", 0, {0, 1}, "Done; left unchanged: large (result not finite)"},
      {"gain 1e308, all spoilt", 0, "1e308", 0, {1}, "Left unchanged: large (result not finite)"},
      {"window wider than the track", 1, "1", 10, {0, 2}, "Left unchanged: small (fewer samples than N + 1), "
                                                           "short (fewer samples than N + 1)"},
      {"window as wide as one track", 1, "1", 2, {0, 2}, "Done; left unchanged: short (fewer samples than N + 1)"},
      {"rescale, nothing selected", 0, "2", 0, {}, "No track selected"},
      {"filter, nothing selected", 1, "1", 2, {}, "No track selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Snapshots taken before the case, to prove that the tracks reported as left really were.
    const Values large = Track(frame, 1).YValues(), shortOne = Track(frame, 2).YValues();
    Select(c.rows);
    form->pagOperations->setCurrentIndex(c.page);
    form->edtScale->setText(c.gain);
    form->edtOffset->setText("0");
    form->edtAveragedSamples->setValue(c.window);
    form->btnDoClick();
    EXPECT_EQ(form->StatusText(), c.status);
    // Only the rescale cases select "large", so only they check it.
    if (c.page == 0) {
      EXPECT_EQ(Track(frame, 1).YValues(), large);
    }
    EXPECT_EQ(Track(frame, 2).YValues(), shortOne);
  }
  // The one that could be rescaled was; nothing else moved.
  EXPECT_DOUBLE_EQ(Track(frame, 0).YValues()[1], 0.5e308);
}

// Other subtracts the second track from the first, sample by sample, whatever is selected: {1, 2,
// 4} - {5, 5, 5} gives {-4, -3, -1}. It needs a frame of exactly two tracks whose abscissas match
// in value and count. On a refusal the first track is left as it was, yet every case still asks
// for a repaint.
TEST_F(TrackTransformTest, OtherSubtractsTheSecondListedTrackFromTheFirst) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::pair<Values, Values>>> tracks;
    std::vector<int> selected;
    const char* status;
    Values first;
  } cases[] = {
      {"whatever the selection", {{"a", {{0, 1, 2}, {1, 2, 4}}}, {"b", {{0, 1, 2}, {5, 5, 5}}}}, {}, "Done",
       {-4, -3, -1}},
      {"selection reversed", {{"a", {{0, 1, 2}, {1, 2, 4}}}, {"b", {{0, 1, 2}, {5, 5, 5}}}}, {1}, "Done",
       {-4, -3, -1}},
      {"other abscissas", {{"a", {{0, 1, 2}, {1, 2, 4}}}, {"b", {{10, 20, 30}, {5, 5, 5}}}}, {0, 1},
       "Left unchanged: a (abscissas differ from b)", {1, 2, 4}},
      {"other sample counts", {{"a", {{0, 1, 2}, {1, 2, 4}}}, {"b", {{0, 1}, {5, 5}}}}, {0, 1},
       "Left unchanged: a (abscissas differ from b)", {1, 2, 4}},
      {"three tracks", {{"a", {{0, 1}, {1, 2}}}, {"b", {{0, 1}, {1, 1}}}, {"c", {{0, 1}, {1, 1}}}}, {0, 1},
       "You must have a frame with two tracks", {1, 2}},
      {"one track", {{"a", {{0, 1}, {1, 2}}}}, {0}, "You must have a frame with two tracks", {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plot->ClearAll();
    cls_Frame* frame = AddFrame(c.tracks);
    Open();
    Select(c.selected);
    // With one track there is no second track to snapshot.
    const Values second = c.tracks.size() > 1 ? Track(frame, 1).YValues() : Values{};
    const int invalidated = window.InvalidateCount;
    form->btnDoClick();
    EXPECT_EQ(form->StatusText(), c.status);
    EXPECT_EQ(Track(frame, 0).YValues(), c.first);
    if (c.tracks.size() > 1) {
      EXPECT_EQ(Track(frame, 1).YValues(), second);
    }
    EXPECT_GT(window.InvalidateCount, invalidated);
  }
}

// Do rescales the selected tracks one at a time and calls ProcessPendingEvents once for each, with
// its controls disabled. On its first call the hook switches frames and clicks Do again; the other
// frame's samples stay 7, 9 and 11, so that click starts no second run. The hook also removes
// track b, which Do then skips. That makes two calls in all, with a and c multiplied by 10.
TEST_F(TrackTransformTest, DoHoldsItsTracksWhileEventsRun) {
  cls_Frame* first = AddFrame({{"a", {{0, 1}, {1, 2}}}, {"b", {{0, 1}, {3, 4}}}, {"c", {{0, 1}, {5, 6}}}});
  cls_Frame* other = AddFrame({{"x", {{0, 1}, {7, 8}}}, {"y", {{0, 1}, {9, 10}}}, {"z", {{0, 1}, {11, 12}}}});
  Open();
  form->cbxFrames->setCurrentIndex(0);
  Select({0, 1, 2});
  int calls = 0;
  std::vector<bool> enabled;
  form->ProcessPendingEvents = [&] {
    ++calls;
    // Records whether any of the three controls was enabled during the call.
    enabled.push_back(form->btnDo->isEnabled() || form->cbxFrames->isEnabled() || form->lstTracks->isEnabled());
    if (calls == 1) {
      // Another frame chosen and Do clicked again in the middle of the run.
      form->cbxFrames->setCurrentIndex(1);
      form->lstTracks->selectAll();
      form->btnDoClick();
      // The frame's second track is removed meanwhile.
      first->CurrentTrack = std::next(first->Tracks.begin());
      // CurrentTrack is pointed at b so that RemoveTrack takes b out.
      first->RemoveTrack(first->CurrentTrack);
    }
  };
  Rescale("10", "0");
  EXPECT_EQ(calls, 2);  // a and c: b went away
  EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
  EXPECT_TRUE(form->btnDo->isEnabled());
  EXPECT_TRUE(form->cbxFrames->isEnabled());
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(form->StatusText(), "Done");
  ASSERT_EQ(first->Tracks.size(), 2u);
  EXPECT_EQ(Track(first, 0).YValues(), (Values{10, 20}));
  EXPECT_EQ(Track(first, 1).YValues(), (Values{50, 60}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Track(other, i).YValues()[0], 7.0 + 2 * i);
}

// F1 sends the help request through the callback given at Open, and entering what's-this mode
// sends the same command and data.
TEST_F(TrackTransformTest, HelpKeyAsksForTheWindowsTopic) {
  AddFrame({{"a", {{0, 1}, {1, 2}}}});
  Open();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &press);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0], (std::pair<unsigned, std::uint32_t>{1, 9002}));
  // The caption's help button enters Qt's "what's this" mode: the same request, and the
  // mode is left again.
  form->show();
  QEvent enter(QEvent::EnterWhatsThisMode);
  QApplication::sendEvent(qApp, &enter);
  // Three passes let the window handle the mode change and leave the mode again.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[1], (std::pair<unsigned, std::uint32_t>{1, 9002}));
  EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
}

}  // namespace
