// Reads and writes files of a folder held open by its descriptor: every name is resolved in
// that folder and never followed, so a folder exchanged for another after it was opened, or
// a link put in place of a file, is never written through.
#pragma once
#include <string>
#include <string_view>

// True when `name` in the open folder `folder` is a regular file (not a link) holding
// exactly `bytes`. Nothing waits: a FIFO in its place is opened without blocking.
bool HoldsBytesAt(int folder, const std::string& name, std::string_view bytes);

// Makes `name` in the open folder `folder` hold exactly `bytes`, as a new owner-only file:
// the bytes go to a new file of a unique name beside it (created exclusively, not
// following links), which is then renamed over `name`. Whatever was at `name` (a file, a
// link, a FIFO) is replaced, never written through; a folder there is not. On failure the
// new file is removed and EInOutError is raised: "Cannot create file \"" + shownPath + "\""
// when the new file cannot be made or renamed, "Cannot write file \"" + shownPath + "\""
// when writing it fails, each followed by ": " and the system's reason.
void WriteNewFileAt(int folder, const std::string& name, std::string_view bytes, const std::string& shownPath);
