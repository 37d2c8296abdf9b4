// Message boxes and beeps: everything that shows something or waits for a person goes
// through a service that tests replace with a scripted one.
#pragma once
#include <string>

// Kinds of beep and box icon, as the platform's message-box types.
enum class TMsgKind { Information, Warning, Error, Confirmation };

// Buttons of a box and the answers (the platform's IDOK ... IDNO values).
enum class TMsgButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum TMsgAnswer { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

class IMessageService {
public:
  virtual ~IMessageService() = default;
  virtual void Beep(TMsgKind kind) = 0;
  // `defaultButton` is the answer the box focuses (mrNone: the first button).
  virtual int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind,
                         TMsgButtons buttons, int defaultButton) = 0;
  // The platform's simple message box (caption: the application title, OK button).
  virtual void ShowMessage(const std::string& text) = 0;
};

// The installed service, reached through a stand-in that counts each box as a nested loop
// (TModalLoop) while it is open. Without one installed (core tests, tools), a silent
// service that answers the default button is used. SetMessageService(nullptr) restores it.
IMessageService& MessageService();
void SetMessageService(IMessageService* service);

// A box, a menu or a dialog waiting for a person runs a nested event loop, where other work
// runs too (timers, hand-overs, drops). Whoever opens one holds a TModalLoop meanwhile;
// work that would change lists the opener keeps positions in asks Depth() and waits for
// the end. One user-interface thread: not for other threads.
class TModalLoop {
public:
  TModalLoop();
  ~TModalLoop();
  TModalLoop(const TModalLoop&) = delete;
  TModalLoop& operator=(const TModalLoop&) = delete;
  // How many are open now.
  static int Depth();
};
