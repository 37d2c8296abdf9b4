/*
 * Checks that an exception thrown from an event handler is counted by the application, written to
 * the main window's log, and shown in no message box. Event processing goes on afterwards. It also
 * checks that the exit code passes through until a start failure is marked.
 */
#include "shell/main/Unt_mainform_application.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <cstdlib>

#include "common/Unt_log.h"
#include "platform/Exceptions.h"
#include "shell/main/Unt_mainform.h"
#include "tests/shell/services/tempfolder_fixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Raises from its event handler, as a faulty handler of the program would.
class Throwing : public QObject {
public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw Exception("Handler failed");
    return QObject::event(event);
  }
};

TEST(TavrionApplication, EscapedExceptionIsLoggedAndTheProgramGoesOn) {
  // Only one application object may exist per process, so the test runs only where none exists
  // yet.
  if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "needs a process without an application object";
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Static because Qt keeps references to argc and argv for the application object's lifetime.
  static int argc = 1;
  static char name[] = "tavrion";
  static char* argv[] = {name, nullptr};
  TTavrionApplication application(argc, argv);
  tavtest::TempDir dir;
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService scoped(messages);
  cls_Log::ResetForTests();
  st_MainFormSettings settings;
  settings.OptionFile = dir.File("Tavrion.ini");
  const auto tempFolder = tavtest::TestTempFolder(dir.Path());
  settings.TempFolder = tempFolder.get();
  {
    TfrmTavrMain form(settings);
    application.SetMainForm(&form);
    Throwing receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // A second event is counted only if the first throw did not end processing.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_EQ(application.EscapedCount(), 2);
    int logged = 0;
    for (const std::string& line : form.Log()->Lines->Lines())
      if (line == "\t . (X)   --  Handler failed") ++logged;
    EXPECT_EQ(logged, 2);
    EXPECT_TRUE(messages.Boxes.empty());
  }
  EXPECT_EQ(application.ExitCode(0), 0);
  EXPECT_EQ(application.ExitCode(3), 3);
  // After this, an asked-for exit code of 0 comes back as 1.
  application.MarkStartFailed("no window");
  EXPECT_EQ(application.ExitCode(0), 1);
}

}  // namespace
