// Thin functions over the operating system: string resources, opening with the desktop's
// program, environment expansion, and listing and deleting the files of a folder.
#include "common/Unt_tavcommon.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>

#include "platform/Application.h"
#include "platform/Cursors.h"
#include "platform/Dialogs.h"
#include "platform/Resources.h"
#include "platform/Shell.h"

namespace fs = std::filesystem;

namespace nms_TavCommon {

namespace {

// The original buffer held 512 characters with the terminating zero.
constexpr std::size_t MaxResStringCharacters = 511;

// The first `count` characters of a UTF-8 text (never cuts inside a character).
std::string CutCharacters(const std::string& text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && characters++ == count) return text.substr(0, i);
  }
  return text;
}

void ShowResourceError() {
  MessageService().Beep(TMsgKind::Warning);
  MessageService().MessageBox("The specified resource name cannot be found in the image file.",
                              ApplicationTitle(), TMsgKind::Error, TMsgButtons::Ok, mrNone);
}

}  // namespace

std::string LoadResString(int id) {
  std::string text;
  if (!LoadStringResource(id, text) || text.empty()) {
    ShowResourceError();
    return "";
  }
  return CutCharacters(text, MaxResStringCharacters);
}

void LoadResCursor(std::int16_t index, int id) {
  if (!CursorService().LoadFromResource(index, id)) ShowResourceError();
}

std::string ShellOpen(const std::string& file, const std::string& parameters) {
  return ShellExecuteErrorText(ShellService().Open(file, parameters));
}

std::string ShellExecuteErrorText(int code) {
  switch (code) {
    case 0: return "The operating system is out of memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied access to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred.";
    case 27: return "The filename association is incomplete or invalid.";
    case 28: return "The DDE transaction could not be completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30:
      return "The DDE transaction could not be completed because other DDE transactions were being processed.";
    case 31: return "There is no application associated with the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return code < 0 || code > 32 ? "" : "An unknown error occurred.";
  }
}

std::string ExpandEnvironment(const std::string& text) {
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('%', i);
    const std::size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
    if (close == std::string::npos) break;  // no reference left; a lone "%" stays
    result.append(text, i, open - i);
    bool found = false;
    const std::string name = text.substr(open + 1, close - open - 1);
    const std::string value = name.empty() ? "" : GetEnvironmentVariable(name, found);
    // An undefined reference stays as it is, both "%" included.
    result += found ? value : text.substr(open, close - open + 1);
    i = close + 1;
  }
  result.append(text, std::min(i, text.size()));
  return result;
}

// ---- Files of a folder -------------------------------------------------------------------

namespace {

// "*" any run of characters, "?" one character, case-sensitive. Iterative with one
// back-tracking point, so long names and masks cost no recursion.
bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;  // every name, also names without a dot
  std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++n, ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++, starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1, n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::string WithDelimiter(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// The names of the folder's entries that match the mask, in byte order; none when the
// folder cannot be read.
std::vector<std::string> MatchingNames(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (MatchesMask(name, mask)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void ListFilesOnce(std::vector<std::string>& list, const std::string& folder, const std::string& mask,
                   bool descend, std::set<fs::path>& visited) {
  const std::string path = WithDelimiter(folder);
  for (const std::string& name : MatchingNames(path, mask)) {
    std::error_code error;
    if (!descend || !fs::is_directory(path + name, error)) {
      list.push_back(path + name);
      continue;
    }
    // A link back into a folder already searched would make the walk endless.
    const fs::path canonical = fs::canonical(path + name, error);
    if (!error && visited.insert(canonical).second) ListFilesOnce(list, path + name, mask, descend, visited);
  }
}

}  // namespace

void DeleteFiles(const std::string& folder, const std::string& mask) {
  const std::string path = WithDelimiter(folder);
  for (const std::string& name : MatchingNames(path, mask)) {
    std::error_code error;
    // Regular files only: folders, links, devices and sockets are left alone.
    if (fs::symlink_status(path + name, error).type() == fs::file_type::regular) fs::remove(path + name, error);
  }
}

void ListFiles(std::vector<std::string>& list, const std::string& folder, const std::string& mask,
               bool descend) {
  std::set<fs::path> visited;
  std::error_code error;
  const fs::path start = fs::canonical(WithDelimiter(folder), error);
  if (!error) visited.insert(start);
  ListFilesOnce(list, folder, mask, descend, visited);
}

}  // namespace nms_TavCommon
