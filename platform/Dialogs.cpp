/*
 * Routes every box through a counting wrapper that MessageService() returns. The wrapper forwards
 * each call to the service set by SetMessageService, or else to a silent one that shows nothing
 * and answers at once. While a box or message is open, a TModalLoop on the stack raises the shared
 * depth counter, so Depth() counts open boxes whichever service shows them.
 */
#include "platform/Dialogs.h"

namespace {

class SilentMessageService final : public IMessageService {
public:
  void Beep(TMsgKind) override {}
  int MessageBox(const std::string&, const std::string&, TMsgKind, TMsgButtons buttons,
                 int defaultButton) override {
    // With mrNone, YesNo and YesNoCancel answer mrYes; Ok and OkCancel answer mrOk.
    if (defaultButton != mrNone) return defaultButton;
    return buttons == TMsgButtons::YesNo || buttons == TMsgButtons::YesNoCancel ? mrYes : mrOk;
  }
  void ShowMessage(const std::string&) override {}
};

SilentMessageService& Silent() {
  static SilentMessageService service;
  return service;
}

IMessageService* g_service = nullptr;
int g_modalDepth = 0;

IMessageService& Installed() { return g_service ? *g_service : Silent(); }

// Every box counts as a nested loop while it is open, whichever service shows it.
class CountingMessageService final : public IMessageService {
public:
  void Beep(TMsgKind kind) override { Installed().Beep(kind); }
  int MessageBox(const std::string& text, const std::string& caption, TMsgKind kind, TMsgButtons buttons,
                 int defaultButton) override {
    TModalLoop loop;
    return Installed().MessageBox(text, caption, kind, buttons, defaultButton);
  }
  void ShowMessage(const std::string& text) override {
    TModalLoop loop;
    Installed().ShowMessage(text);
  }
};

}  // namespace

IMessageService& MessageService() {
  static CountingMessageService counting;
  return counting;
}

TModalLoop::TModalLoop() { ++g_modalDepth; }

TModalLoop::~TModalLoop() { --g_modalDepth; }

int TModalLoop::Depth() { return g_modalDepth; }

void SetMessageService(IMessageService* service) { g_service = service; }
