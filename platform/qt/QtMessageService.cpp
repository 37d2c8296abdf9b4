/*
 * Maps the program's message kinds, button sets and answers onto Qt's message box and back, and
 * shows each box modally over the active window. MessageBox builds the box with IconOf and
 * StandardButtonsOf, picks its default and Escape buttons, runs it, and turns the pressed button
 * into an answer with AnswerOf; ShowMessage goes through it with a single Ok button.
 */
#include "platform/qt/QtMessageService.h"

#include <QApplication>

#include "platform/Application.h"

namespace {

// The length is passed, so the text needs no terminating zero and is read as UTF-8.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QMessageBox::StandardButtons StandardButtonsOf(TMsgButtons buttons) {
  switch (buttons) {
    case TMsgButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case TMsgButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TMsgButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case TMsgButtons::Ok:
      break;
  }
  // TMsgButtons::Ok and any value outside the cases end here with a lone Ok button.
  return QMessageBox::Ok;
}

QMessageBox::StandardButton StandardButtonOf(int answer) {
  switch (answer) {
    case mrOk:
      return QMessageBox::Ok;
    case mrCancel:
      return QMessageBox::Cancel;
    case mrYes:
      return QMessageBox::Yes;
    case mrNo:
      return QMessageBox::No;
    default:
      return QMessageBox::NoButton;
  }
}

int AnswerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Cancel:
      return mrCancel;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    default:
      return mrNone;
  }
}

QMessageBox::Icon IconOf(TMsgKind kind) {
  switch (kind) {
    case TMsgKind::Warning:
      return QMessageBox::Warning;
    case TMsgKind::Error:
      return QMessageBox::Critical;
    case TMsgKind::Confirmation:
      return QMessageBox::Question;
    case TMsgKind::Information:
      break;
  }
  return QMessageBox::Information;
}

void TQtMessageService::Beep(TMsgKind) { QApplication::beep(); }

int TQtMessageService::MessageBox(const std::string& text, const std::string& caption, TMsgKind kind,
                                  TMsgButtons buttons, int defaultButton) {
  QMessageBox box(IconOf(kind), FromUtf8(caption), FromUtf8(text), StandardButtonsOf(buttons),
                  QApplication::activeWindow());
  const QMessageBox::StandardButtons set = StandardButtonsOf(buttons);
  QMessageBox::StandardButton focused = StandardButtonOf(defaultButton);
  // A default outside the set falls back: YesNo with mrOk asks for Ok, which YesNo lacks, so Yes
  // takes the focus.
  if (focused == QMessageBox::NoButton || !set.testFlag(focused))
    focused = buttons == TMsgButtons::Ok || buttons == TMsgButtons::OkCancel ? QMessageBox::Ok : QMessageBox::Yes;
  box.setDefaultButton(focused);
  // Without Cancel, Escape presses the focused button, so Escape on a YesNo box answers its
  // default.
  box.setEscapeButton(set.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : focused);
  box.exec();
  // A box left without one of the four standard buttons maps to mrNone here.
  const int answer = AnswerOf(box.standardButton(box.clickedButton()));
  if (answer != mrNone) return answer;
  // Closed by the window: as the Escape key.
  return set.testFlag(QMessageBox::Cancel) ? mrCancel : AnswerOf(focused);
}

void TQtMessageService::ShowMessage(const std::string& text) {
  MessageBox(text, ApplicationTitle(), TMsgKind::Information, TMsgButtons::Ok, mrOk);
}
