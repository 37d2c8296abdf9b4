// The properties the safe writer must keep on any arrangement of files, folders and links,
// shared by the fuzz target and the replay of its corpus. The writer follows links one by
// one from the folder that holds each; the system resolves the same path its own way, and
// the two must agree: the write succeeds exactly when the path leads to a regular file or
// to nothing in a folder that exists; afterwards the path reads back as the bytes written,
// and the one file that was replaced (the one the path led to, or the path itself when it
// led nowhere) is the only change; a refused write changes nothing; no temporary file is
// left anywhere.
//
// An input is a script: up to eight steps of three bytes (a step kind, a name, a link's
// target; kind 0 writes a file, kind 1 makes a link, kind 2 removes the name), one byte
// choosing the path to write, and the bytes to write (at most 4096). It runs in a scratch
// folder of its own: "top" with the folders "top/a" and "top/b", inside an otherwise empty
// folder that relative targets with ".." may reach. Header only: the fuzz target links no
// test library.
#pragma once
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

#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/SafeFile.h"

namespace safefiletest {

namespace fs = std::filesystem;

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
    switch (data[at] % 4) {
      case 0:
        if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
          std::fputs(("old " + std::to_string(step)).c_str(), f);
          std::fclose(f);
        }
        break;
      case 1: (void)::symlink(kTargets[data[at + 2] % kTargetCount], name.c_str()); break;
      case 2: (void)::unlink(name.c_str()); break;
      default: break;  // a step that does nothing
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
  const bool expectWritten = (found && S_ISREG(st.st_mode)) || besideNothing;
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
