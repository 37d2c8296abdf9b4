// The data-file road without a window: a scripted host around a plot control on a scripted
// window, so that it runs in a child process as another user too.
#include "shell/Unt_mainform_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "common/Unt_log.h"
#include "options/Unt_optionsset.h"
#include "platform/NumberText.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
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
  void OnProgress(int, bool&) override {}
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
};

TEST(DataFileRoad, UnreadableFileIsReportedAndLeavesNoFrame) {
  tavtest::TempDir dir;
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

}  // namespace
