// Makes sure a Qt widget application object exists, which windows and dialogs need, for
// code that runs without the program's own application (tests, tools).
#pragma once

// Creates a QApplication when no Qt application exists yet; it lives until the process
// ends. Without a display (no QT_QPA_PLATFORM set) the offscreen platform is chosen. Does
// nothing when an application exists already (a plain GUI application cannot be turned
// into a widget application: windows then fail to open). Call from the GUI thread.
void EnsureWidgetApplication();
