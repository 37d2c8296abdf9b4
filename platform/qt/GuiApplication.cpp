// Makes sure a Qt application object exists for painting and widgets outside the program.
#include "platform/qt/GuiApplication.h"

#include <QCoreApplication>
#include <QApplication>
#include <cstdlib>

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // No display is needed to paint on images; a chosen platform is kept.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "tavrion";
  static char* argv[] = {name, nullptr};
  // Kept alive until the process ends: fonts and the painter engines belong to it. A
  // widget application, so that widgets (the plot window) can be made in it too.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

// Under the leak checker of sanitizer builds: fontconfig keeps its configuration and caches
// until the process ends by design, which reads as leaks; they are not ours. Programs that
// paint through this layer pick the suppression up with this unit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
