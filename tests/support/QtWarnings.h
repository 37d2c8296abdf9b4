// Qt warnings as test failures: while a guard lives, every warning or critical message that
// Qt (or our code through qWarning) writes fails the running test with its text. Other
// messages go on to the handler that was installed before, and so do the headless test
// platform's notes that it has no use for a window-system call ("This plugin does not
// support raise()"): they tell of the platform, not of the program.
#pragma once
#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace tavtest {

class FailOnQtWarnings {
public:
  FailOnQtWarnings() { previous_ = qInstallMessageHandler(&Handle); }
  ~FailOnQtWarnings() { qInstallMessageHandler(previous_); }
  FailOnQtWarnings(const FailOnQtWarnings&) = delete;
  FailOnQtWarnings& operator=(const FailOnQtWarnings&) = delete;

private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const bool platformNote = text.startsWith(QStringLiteral("This plugin does not support "));
    if ((type == QtWarningMsg || type == QtCriticalMsg) && !platformNote) {
      ADD_FAILURE() << "Qt warning: " << text.toStdString();
      return;
    }
    if (previous_ != nullptr) previous_(type, context, text);
  }
  static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace tavtest
