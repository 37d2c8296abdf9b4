// Makes sure a Qt widget application object exists for windows outside the program.
#include "platform/qt/WidgetApplication.h"

#include <QApplication>
#include <cstdlib>

#include "platform/qt/GuiApplication.h"

void EnsureWidgetApplication() {
  if (QCoreApplication::instance() == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "tavrion";
    static char* argv[] = {name, nullptr};
    // Kept alive until the process ends, as the GUI application of the painting code is.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
  }
  // Does nothing now that an application exists; linking it brings the leak checker's
  // suppressions of the painting layer along.
  EnsureGuiApplication();
}
