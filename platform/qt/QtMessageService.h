// The desktop's message boxes and beeps: the program's boxes shown as Qt message boxes.
#pragma once
#include <QMessageBox>

#include "platform/Dialogs.h"

// The box's standard buttons of a button set, and the answer of a pressed standard button
// (mrNone for a button outside the sets, for example a box closed by its window button
// when it has no Cancel).
QMessageBox::StandardButtons StandardButtonsOf(TMsgButtons buttons);
QMessageBox::StandardButton StandardButtonOf(int answer);
int AnswerOf(QMessageBox::StandardButton button);
QMessageBox::Icon IconOf(TMsgKind kind);

class TQtMessageService final : public IMessageService {
public:
  // The beep of the desktop (the kind makes no difference there).
  void Beep(TMsgKind kind) override;
  // A modal box over the active window; the default button is focused. A box closed
  // without a button answers Cancel when it has one, else its default (or first) button.
  int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons,
                 int defaultButton) override;
  // An information box with OK, captioned with the application title.
  void ShowMessage(const std::string& text) override;
};
