// Writes whole files so that a failed write never leaves a damaged file behind. Every file
// the program writes (option file, exports, log, pictures, metafiles) goes through here.
#pragma once
#include <string>
#include <string_view>

// Makes the file at `path` hold exactly `bytes`, as a direct write would, but without ever
// leaving a part of the new content in place of the old:
// - A symbolic link is followed: the linked file is written and the link stays. (A link that
//   leads nowhere is replaced by the file.)
// - A regular file, or a new one, is written as a new file of a unique name beside it
//   (created exclusively, owner-only while it is written, flushed to disk), given the old
//   file's permissions and, where allowed, its owner and group (a new file gets the
//   permissions a direct creation would give) and every extended attribute of the old file
//   (its ACL among them), then renamed over the target. A failure removes the new file and
//   leaves the old one untouched. When an attribute cannot be given to the new file (one
//   this user may not set), the file is written in place and keeps it.
// - A file this user may not write (write-protected) is refused, as a direct write is.
// - A special file (FIFO, device), and a file whose folder takes no new file or forbids
//   replacing it, is written in place, as a direct write would write it. A FIFO that no
//   process reads is refused at once (a direct write would wait for a reader).
// Raises EInOutError "Cannot create file \"" + path + "\"" when the file cannot be opened
// or created (a missing folder, a folder in the way, a write-protected file; for a FIFO
// without a reader followed by ": no process reads from the pipe"), and
// "Cannot write file \"" + path + "\"" when writing it fails (a full disk).
void WriteFileSafely(const std::string& path, std::string_view bytes);
