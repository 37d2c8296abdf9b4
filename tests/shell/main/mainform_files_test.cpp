// The data-file road without a window: a scripted host around a plot control on a scripted
// window, so that it runs in a child process as another user too.
#include "shell/main/Unt_mainform_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/NumberText.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "tests/support/ScriptedPlotWindow.h"
#include "tests/support/TestSupport.h"

namespace {

class NeverEdits : public IParseErrorEditor {
public:
  bool Edit(const std::string&, const std::string&, std::uint32_t, std::uint32_t) override { return false; }
};

class ScriptedHost : public IDataFileHost {
public:
  ScriptedHost() : log("Tavrion", nullptr), options(&log), plot(window, &log) {}
  cls_Log& HostLog() override { return log; }
  cls_OptionsSet& HostOptions() override { return options; }
  cls_Tavrion& HostPlot() override { return plot; }
  void SetBusy(bool on) override { busy += on ? 1 : -1; }
  void OnProgress(int percent, bool&) override {
    if (ProgressHook) ProgressHook(percent);
  }
  bool TakeAbortRequest() override { return false; }
  void ShowHelpTopic(std::uint32_t) override {}
  void SetStayOnTop(bool) override {}
  TPoint DropPointInPlot() const override { return TPoint{-1, -1}; }
  void ResetDropPoint() override {}
  IParseErrorEditor& ParseErrorEditor() override { return editor; }
  bool Logged(const std::string& line) const {
    for (const std::string& l : log.Lines->Lines())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }

  tavtest::ScriptedPlotWindow window;
  cls_Log log;
  cls_OptionsSet options;
  cls_Tavrion plot;
  NeverEdits editor;
  int busy = 0;
  std::function<void(int percent)> ProgressHook;
};

TEST(DataFileRoad, UnreadableFileIsReportedAndLeavesNoFrame) {
  tavtest::TempDir dir{tavtest::TempDir::Reach::OtherUsers};
  const std::string file = dir.Write("secret.txt", "1\n2\n");
  tavtest::GiveToUnprivilegedUser(dir.Path());
  // As root the file stays root's and owner-only: the unprivileged user may see it, not
  // read it. Otherwise the file is the tests' own, and without any permission.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  } else {
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  }
  const std::string result = tavtest::AsUnprivilegedUser([&] {
    cls_Log::ResetForTests();
    ScriptedHost host;
    cls_DataFileRoad road(host);
    road.ProcessFiles(file, "", false);
    return "frames " + IntToStr(static_cast<long long>(host.plot.Frames.size())) + ", busy " +
           IntToStr(host.busy) + ", logged " +
           (host.Logged("(X) ProcessFiles  --  Cannot read " + file + ": Cannot open file") ? "yes" : "no");
  });
  EXPECT_EQ(result, "frames 0, busy 0, logged yes");
}

// After the load every track is summarised for the first paint, with a report after each;
// a frame closed during one of those reports (its events run other work) ends the
// summarising, and the road lets the frame go without touching it again.
TEST(DataFileRoad, TracksAreSummarisedWithAReportEachUntilTheFrameCloses) {
  tavtest::TempDir dir;
  const std::string file = dir.Write("two.txt", "#header <t><a(t)><b(t)>\n0 1 2\n1 3 4\n2 5 6\n");
  struct Case {
    int CloseAt;  // the report of the summarising that closes the frame; -1 none
    std::vector<int> Reports;
    std::size_t Frames;
  };
  const Case cases[] = {{-1, {50, 100}, 1}, {0, {50}, 0}, {1, {50, 100}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("close at report " + std::to_string(c.CloseAt));
    cls_Log::ResetForTests();
    ScriptedHost host;
    cls_DataFileRoad road(host);
    std::vector<int> reports;
    host.ProgressHook = [&](int percent) {
      cls_Tavrion& plot = host.plot;
      // The parse reports into a frame without tracks; the summarising into the loaded one.
      if (plot.Frames.size() != 1 || plot.Frames.front()->Tracks.size() != 2) return;
      reports.push_back(percent);
      if (static_cast<int>(reports.size()) - 1 == c.CloseAt) plot.RemoveFrame(plot.FindFrame(plot.Frames.front()));
    };
    road.ProcessFiles(file, "", false);
    EXPECT_EQ(reports, c.Reports);
    ASSERT_EQ(host.plot.Frames.size(), c.Frames);
    EXPECT_EQ(host.busy, 0);
    if (c.Frames == 1) {
      const auto* track = dynamic_cast<const cls_DataFnTrack*>(host.plot.Frames.front()->Tracks.back());
      ASSERT_NE(track, nullptr);
      EXPECT_EQ(track->YValues(), (std::vector<double>{2, 4, 6}));
    }
  }
}

// Files read one after another into one frame: after its parse each file reports the
// summarising of the tracks it added, one report each; the tracks of the files before are
// ready already.
TEST(DataFileRoad, FilesIntoOneFrameReportTheTracksTheyAdd) {
  tavtest::TempDir dir;
  struct Case {
    std::string Path;
    std::size_t Tracks;  // in the frame after the load
    std::vector<int> Reports;
  };
  const Case cases[] = {
      {dir.Write("first.txt", "#header <t><a(t)><b(t)>\n0 1 2\n1 3 4\n"), 2, {50, 100}},
      {dir.Write("second.txt", "#header <t><a(t)><b(t)><c(t)><d(t)>\n0 1 2 3 4\n"), 6, {25, 50, 75, 100}},
      {dir.Write("third.txt", "#header <t><a(t)>\n0 1\n"), 7, {100}},
  };
  cls_Log::ResetForTests();
  ScriptedHost host;
  cls_DataFileRoad road(host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    std::vector<int> reports;
    // The parse reports into the frame as it was; the summarising into the loaded one.
    host.ProgressHook = [&](int percent) {
      if (host.plot.Frames.size() == 1 && host.plot.Frames.front()->Tracks.size() == c.Tracks)
        reports.push_back(percent);
    };
    road.ProcessFiles(c.Path, "", true);
    EXPECT_EQ(reports, c.Reports);
    ASSERT_EQ(host.plot.Frames.size(), 1u);
    EXPECT_EQ(host.plot.Frames.front()->Tracks.size(), c.Tracks);
  }
  std::vector<std::string> names;
  for (const cls_Track* track : host.plot.Frames.front()->Tracks) names.push_back(track->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a (2)", "b (2)", "c", "d", "a 3"}));
}

}  // namespace
