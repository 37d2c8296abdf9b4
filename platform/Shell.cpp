/*
 * Returns the installed shell service, or a fallback whose Open always answers 31 while none is
 * installed.
 */
#include "platform/Shell.h"

namespace {
class NoShellService final : public IShellService {
public:
  int Open(const std::string&, const std::string&) override { return 31; }
};
IShellService* g_shell = nullptr;
}  // namespace

IShellService& ShellService() {
  static NoShellService none;
  return g_shell ? *g_shell : none;
}

void SetShellService(IShellService* service) { g_shell = service; }
