// Opening a file or address with the desktop's default program, behind a replaceable
// service. Nothing is ever passed through a command shell.
#pragma once
#include <string>

class IShellService {
public:
  virtual ~IShellService() = default;
  // Opens `target` (a path or an address) with `parameters`; returns a shell result code:
  // above 32 on success, otherwise one of the codes 0 to 32 of the original shell
  // (2 file not found, 31 no associated program, ...).
  virtual int Open(const std::string& target, const std::string& parameters) = 0;
};

// The installed service. Without one installed, a service that answers 31 (no program
// associated) is used; the shell installs the desktop's service at start.
IShellService& ShellService();
void SetShellService(IShellService* service);
