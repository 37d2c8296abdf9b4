// Writes whole files so that a failed write never leaves a damaged file behind. Every file
// the program writes (option file, exports, log, pictures, metafiles) goes through here.
#pragma once
#include <string>
#include <string_view>

// Makes the file at `path` hold exactly `bytes`, as a direct write would, but without ever
// leaving a part of the new content in place of the old:
// - The path is walked one name at a time, each name opened once without being followed
//   and looked at through that one descriptor (its owner, its kind, a link's text), each
//   from the folder before it; the file is looked at, created and renamed through its
//   folder's descriptor (never by its path again), so no name is resolved twice.
// - A symbolic link is followed, in the folders of the path as at its end: the linked file
//   is written and the link stays. (A link at the end that leads nowhere is replaced by
//   the file.) In a folder that other users can write (a group or other write bit, sticky
//   or not), a link that belongs neither to this user nor to the folder's owner is
//   refused, wherever it is on the way: another user could have planted it to make this
//   write replace one of this user's files. So is a pipe, device or file at the end that
//   belongs to neither in such a folder: it would give that user the bytes.
// - A regular file, or a new one, is written as a new file of a unique name beside it
//   (created exclusively, flushed to disk), then renamed over the target. A new target
//   gets the permissions a direct creation would give (the umask, or the folder's default
//   ACL); a replaced file keeps its permissions, where allowed its owner and group, and
//   every extended attribute (its ACL among them; without one it gets none), all given to
//   the new file before its first byte (only what a write takes away, the set-ID bits and
//   capabilities, after its last), the new file being owner-only until then. A failure removes the new file and leaves the old one
//   untouched. When an attribute cannot be given to the new file (one this user may not
//   set), the file is written in place and keeps it.
// - A file this user may not write (write-protected) is refused, as a direct write is.
// - A folder on the way that belongs neither to this user nor to the folder that holds it,
//   when other users can write that one, is refused as such a link is: the other user
//   chose what is in it (a link to one of this user's files, say). Each folder is entered
//   through the descriptor it was checked by.
// - A special file (FIFO, device), and a file whose folder takes no new file or forbids
//   replacing it, is written in place, as a direct write would write it. No open waits: a
//   FIFO that no process reads is refused at once (a direct write would wait for a
//   reader). A reader that leaves early makes the write fail (the program ignores SIGPIPE).
//   Nor does a write into a pipe or device wait: while it takes nothing, the installed
//   wait service runs (SetWriteWaitService), which may end the write; one that takes
//   nothing for 5 seconds gives up.
// Raises EInOutError "Cannot create file \"" + path + "\"" when the file cannot be opened
// or created (a missing folder, a folder in the way, a write-protected file, an entry
// that changed while it was looked at; for a FIFO without a reader followed by ": no
// process reads from the pipe"; for a refused link followed by ": \"" + the link + "\" is
// another user's link in a folder that other users can write", for a refused pipe, device
// or file by ": \"" + its path + "\" is another user's file in a folder that other users
// can write", for a refused folder by ": \"" + its path + "\" is another user's folder in a
// folder that other users can write"), and
// "Cannot write file \"" + path + "\"" when writing it fails (a full disk, a pipe whose
// reader left), followed by ": writing aborted by user" when the wait service ended it,
// by ": the pipe took nothing for 5 seconds" or ": the device took nothing for 5 seconds".
void WriteFileSafely(const std::string& path, std::string_view bytes);

// What runs while a write into a pipe or device waits for it to take bytes (a pipe whose
// reader reads nothing, a slow device), so that the program answers meanwhile and the user
// may end the write: Begin at the write's first wait, Waiting after each wait of about a
// tenth of a second (false ends the write), End once after a Begin, however the write ends.
class IWriteWaitService {
public:
  virtual ~IWriteWaitService() = default;
  virtual void Begin() = 0;
  virtual bool Waiting() = 0;
  virtual void End() = 0;
};

// Installs the wait service (none by default: the write waits without one, and still gives
// up). SetWriteWaitService(nullptr) removes it.
void SetWriteWaitService(IWriteWaitService* service);
IWriteWaitService* WriteWaitService();
