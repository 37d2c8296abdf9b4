// The desktop's shell service: opens files and addresses with their default programs.
#pragma once
#include "platform/Shell.h"

class TQtShellService final : public IShellService {
public:
  // Opens a local path (absolute or relative) or an address with a scheme. Parameters have
  // no meaning for the desktop's openers and are ignored; nothing passes through a command
  // shell. Returns 42 on success, 2 for a missing file, 31 when no program took it.
  int Open(const std::string& target, const std::string& parameters) override;
};
