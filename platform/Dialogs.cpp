#include "platform/Dialogs.h"

namespace {

class SilentMessageService final : public IMessageService {
public:
  void Beep(TMsgKind) override {}
  int MessageBox(const std::string&, const std::string&, TMsgKind, TMsgButtons buttons,
                 int defaultButton) override {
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

}  // namespace

IMessageService& MessageService() { return g_service ? *g_service : Silent(); }

void SetMessageService(IMessageService* service) { g_service = service; }
