// Makes sure a Qt GUI application object exists, which painting text on images needs, for
// code that runs without the program's own application (tests, benchmarks, tools).
#pragma once

// Creates a QApplication (widgets included) when no Qt application exists yet; it lives
// until the process ends. Without a display (no QT_QPA_PLATFORM set) the offscreen
// platform is chosen. Does nothing when the program has made its own application. Call
// from the GUI thread.
void EnsureGuiApplication();
