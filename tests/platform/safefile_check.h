// The properties the safe writer must keep on any arrangement of files, folders, links and
// pipes, its own and a second user's, shared by the fuzz target and the replay of its
// corpus. The writer follows links one by one from the folder that holds each; the system
// resolves the same path its own way, and the two must agree: the write succeeds exactly
// when the path leads to a regular file or to nothing in a folder that exists, and passes
// no link, and ends at no file, of the second user in a folder that others can write;
// afterwards the path reads back as the bytes written, and the one file that was replaced
// (the one the path led to, or the path itself when it led nowhere) is the only change; a
// refused write changes nothing, and one that names another user's link, folder or file
// names the first one on the way; no temporary file is left anywhere. (Before these
// properties the writer passes no folder of the second user on the way either.)
//
// An input is a script: up to eight steps of three bytes (a step kind, a name, a link's
// target), one byte choosing the path to write, and the bytes to write (at most 4096). The
// step kind's two low bits: 0 writes a file, 1 makes a link, 2 removes the name, 3 does
// what its next two bits say: nothing (0), a pipe (1), a pipe of the second user (2), or
// by the target byte's two low bits (3): the name's folder made sticky and writable by all
// (0) or writable by its group (1), the name removed when it is an empty folder (2), so
// that a link or a folder can take its place in the folder part of a path, or a folder
// made at the name (3), writable by all, the second user's when the target byte's next bit
// is 1. A file or link whose kind has 1 in those next two bits is the second user's. The second user's entries exist only when the check
// runs as root; otherwise they are the writer's own. It runs in a scratch folder of its
// own: "top" with the folders "top/a" and "top/b", inside an otherwise empty folder that
// relative targets with ".." may reach. Header only: the fuzz target links no test library.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/SafeFile.h"

namespace safefiletest {

namespace fs = std::filesystem;

// The second user, who owns some of the entries when the check runs as root.
constexpr unsigned kSecondUser = 65533;

inline const char* const kNames[] = {"f", "g", "h", "a/f", "a/g", "b/f", "a", "b/", "a/h/f", "b/a"};
inline const char* const kTargets[] = {"f",   "g",   "a/f",       "../f",   "../top/a/g", "b",     "a/",
                                       "f/",  "h",   "missing/f", "a/../g", "../top",     "b/f",   "."};

// What is at each entry below the folder: "file:" + content, "link:" + target, or "folder".
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const std::string path = it->path().string();
    const std::string relative = path.substr(folder.size());
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      entries[relative] = "link:" + fs::read_symlink(path, error).string();
    } else if (S_ISDIR(st.st_mode)) {
      entries[relative] = "folder";
    } else if (S_ISFIFO(st.st_mode)) {
      entries[relative] = "pipe";  // never opened: that would wait for a writer
    } else {
      std::string bytes;
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
      }
      entries[relative] = "file:" + bytes;
    }
  }
  return entries;
}

// Follows the absolute `path` by names as the system resolves it, and gives the first entry
// on the way that the safe writer must refuse: a link, a folder to go on through, or the
// entry at the end when it is no folder, that belongs neither to this user nor to its
// folder's owner, in a folder that others can write. "" when there is none (or the way
// ends first).
inline std::string ForeignOnTheWay(const std::string& path) {
  std::vector<std::string> pending;  // the names still to walk, the next one last
  auto push = [&pending](const std::string& text) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find('/', at), text.size());
      if (end > at) names.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    pending.insert(pending.end(), names.rbegin(), names.rend());
  };
  push(path);
  std::string at;  // the folder reached, "" for the root
  int links = 0;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      at = at.substr(0, at.empty() ? 0 : at.rfind('/'));
      continue;
    }
    const std::string entry = at + "/" + name;
    struct stat st, folder;
    if (::lstat(entry.c_str(), &st) != 0 || ::stat(at.empty() ? "/" : at.c_str(), &folder) != 0) return "";
    const bool foreign = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && st.st_uid != ::geteuid() &&
                         st.st_uid != folder.st_uid;
    if (S_ISLNK(st.st_mode)) {
      if (foreign) return entry;
      if (++links > 40) return "";
      std::error_code error;
      const std::string text = fs::read_symlink(entry, error).string();
      if (error || text.empty()) return "";
      if (text.front() == '/') at.clear();
      push(text);
      continue;
    }
    if (pending.empty()) return foreign && !S_ISDIR(st.st_mode) ? entry : "";
    if (!S_ISDIR(st.st_mode)) return "";
    if (foreign) return entry;
    at = entry;
  }
  return "";
}

// Runs the script in `scratch` (a folder of the caller's, emptied first); "" when every
// property holds, otherwise what broke.
inline std::string CheckSafeFileInput(const std::uint8_t* data, std::size_t size, const std::string& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder + "/top/a", error);
  fs::create_directories(folder + "/top/b", error);
  const std::string scratch = fs::canonical(folder, error).string();
  if (error) return "the scratch folder cannot be made: " + folder;
  const std::string top = scratch + "/top/";
  constexpr std::size_t kSteps = 8, kNameCount = std::size(kNames), kTargetCount = std::size(kTargets);
  std::size_t at = 0;
  for (std::size_t step = 0; step < kSteps && at + 3 <= size; ++step, at += 3) {
    const std::string name = top + kNames[data[at + 1] % kNameCount];
    const unsigned more = (data[at] / 4) % 4;
    switch (data[at] % 4) {
      case 0:
        // Without waiting: a pipe at the name takes no file (the open fails at once).
        if (const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666); fd >= 0) {
          const std::string text = "old " + std::to_string(step);
          (void)!::write(fd, text.data(), text.size());
          ::close(fd);
        }
        if (more == 1) (void)::lchown(name.c_str(), kSecondUser, kSecondUser);
        break;
      case 1:
        (void)::symlink(kTargets[data[at + 2] % kTargetCount], name.c_str());
        if (more == 1) (void)::lchown(name.c_str(), kSecondUser, kSecondUser);
        break;
      case 2: (void)::unlink(name.c_str()); break;
      default:
        if (more == 1 || more == 2) {
          (void)::mkfifo(name.c_str(), 0666);
          if (more == 2) (void)::lchown(name.c_str(), kSecondUser, kSecondUser);
        } else if (more == 3 && data[at + 2] % 4 < 2) {
          (void)::chmod(FolderOfPath(name).c_str(), data[at + 2] % 4 == 0 ? 01777 : 02775);
        } else if (more == 3 && data[at + 2] % 4 == 2) {
          (void)::rmdir(name.c_str());
        } else if (more == 3) {
          if (::mkdir(name.c_str(), 0777) == 0) (void)::chmod(name.c_str(), 0777);
          if ((data[at + 2] / 4) % 2 == 1) (void)::lchown(name.c_str(), kSecondUser, kSecondUser);
        }
        break;  // more == 0: a step that does nothing
    }
  }
  if (at >= size) return "";
  const std::string path = top + kNames[data[at++] % kNameCount];
  const std::string bytes(reinterpret_cast<const char*>(data + at), std::min<std::size_t>(size - at, 4096));

  // What the system makes of the path: a regular file, or nothing in a folder that exists.
  struct stat st;
  const bool found = ::stat(path.c_str(), &st) == 0;
  const int why = errno;
  struct stat parent;
  const std::string name = FileNameOfPath(path);
  const bool besideNothing = !found && why == ENOENT && !name.empty() &&
                             ::stat(FolderOfPath(path).c_str(), &parent) == 0 && S_ISDIR(parent.st_mode);
  const std::string foreign = ForeignOnTheWay(path);
  const bool expectWritten = ((found && S_ISREG(st.st_mode)) || besideNothing) && foreign.empty();
  // The entry the write may change: the file the path leads to, or the path's own entry.
  auto real = [](const std::string& p) {
    char* resolved = ::realpath(p.c_str(), nullptr);
    const std::string text = resolved != nullptr ? resolved : "";
    std::free(resolved);
    return text;
  };
  std::string replaced = found ? real(path) : real(FolderOfPath(path)) + "/" + name;
  if (replaced.compare(0, scratch.size(), scratch) == 0) replaced = replaced.substr(scratch.size());

  auto before = Snapshot(scratch);
  std::string outcome = "ok";
  try {
    WriteFileSafely(path, bytes);
  } catch (const EInOutError& e) {
    outcome = e.Message;
  }
  auto after = Snapshot(scratch);
  for (const auto& [entry, what] : after)
    if (FileNameOfPath(entry).rfind(".~", 0) == 0) return "a temporary file is left: " + entry;
  if ((outcome == "ok") != expectWritten)
    return "the write of " + path + " gave \"" + outcome + "\" where the system " +
           (expectWritten ? "finds a file to write" : "finds none");
  // A refusal of another user's entry names the first one on the way.
  const std::string named = "\" is another user's ";
  if (const std::size_t end = outcome.find(named); end != std::string::npos) {
    const std::size_t start = outcome.rfind(": \"", end);
    const std::string shown = start == std::string::npos ? "" : outcome.substr(start + 3, end - start - 3);
    struct stat a, b;
    if (foreign.empty() || ::lstat(shown.c_str(), &a) != 0 || ::lstat(foreign.c_str(), &b) != 0 ||
        a.st_dev != b.st_dev || a.st_ino != b.st_ino)
      return "the write of " + path + " gave \"" + outcome + "\" where the first entry to refuse is \"" + foreign + "\"";
  }
  if (outcome != "ok") return before == after ? "" : "a refused write changed the files";
  std::string back;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) back.append(buffer, n);
    std::fclose(f);
  }
  if (back != bytes) return path + " does not read back as the bytes written";
  before.erase(replaced);
  after.erase(replaced);
  return before == after ? "" : "the write changed more than " + replaced;
}

}  // namespace safefiletest
