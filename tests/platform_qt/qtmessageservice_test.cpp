/*
 * Tests the Qt message service in two ways. First, the pure mappings between the program's button
 * sets, answers and message kinds and QMessageBox values. Second, a real modal box, answered by a
 * timer that fires inside the box's own event loop.
 */
#include "platform/qt/QtMessageService.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "platform/qt/GuiApplication.h"

namespace {

TEST(QtMessageService, ButtonSetsAndAnswersMapBothWays) {
  struct Case {
    TMsgButtons Buttons;
    QMessageBox::StandardButtons Expected;
  };
  const Case cases[] = {
      {TMsgButtons::Ok, QMessageBox::Ok},
      {TMsgButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel},
      {TMsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No},
      {TMsgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Buttons));
    EXPECT_EQ(StandardButtonsOf(c.Buttons), c.Expected);
  }
  // Each answer goes to a standard button and back, so the two mappings must be inverse for these
  // four answers.
  for (int answer : {mrOk, mrCancel, mrYes, mrNo}) {
    SCOPED_TRACE(answer);
    EXPECT_EQ(AnswerOf(StandardButtonOf(answer)), answer);
  }
  EXPECT_EQ(StandardButtonOf(mrNone), QMessageBox::NoButton);
  EXPECT_EQ(AnswerOf(QMessageBox::Help), mrNone);
  EXPECT_EQ(IconOf(TMsgKind::Error), QMessageBox::Critical);
  EXPECT_EQ(IconOf(TMsgKind::Confirmation), QMessageBox::Question);
}

// Presses a button of the box that is open by then, or closes its window.
void AnswerOpenBox(QMessageBox::StandardButton button, std::string& text) {
  // The timer has to be set before MessageBox is called, because that call blocks in a modal loop;
  // the single shot runs inside it. With no modal box open it does nothing and leaves the text
  // empty.
  QTimer::singleShot(50, [button, &text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    text = box->text().toStdString() + "|" + box->windowTitle().toStdString();
    // Rejecting the box is what closing its window does.
    if (button == QMessageBox::NoButton)
      box->reject();
    else
      box->button(button)->click();
  });
}

TEST(QtMessageService, BoxAnswersThePressedButtonAndAClosedBoxCancelOrTheDefault) {
  EnsureGuiApplication();
  TQtMessageService service;
  struct Case {
    TMsgButtons Buttons;
    int DefaultButton;
    QMessageBox::StandardButton Pressed;  // NoButton: its window closed
    int Expected;
  };
  const Case cases[] = {
      {TMsgButtons::YesNo, mrYes, QMessageBox::No, mrNo},
      {TMsgButtons::YesNoCancel, mrNo, QMessageBox::NoButton, mrCancel},
      {TMsgButtons::YesNo, mrNo, QMessageBox::NoButton, mrNo},
      {TMsgButtons::Ok, mrNone, QMessageBox::NoButton, mrOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    std::string shown;
    AnswerOpenBox(c.Pressed, shown);
    EXPECT_EQ(service.MessageBox("Overwrite é?", "Tavrion", TMsgKind::Confirmation, c.Buttons, c.DefaultButton),
              c.Expected);
    // The text and title reach the box unchanged, the non-ASCII character included.
    EXPECT_EQ(shown, "Overwrite é?|Tavrion");
  }
}

}  // namespace
