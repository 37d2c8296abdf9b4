// Reads a compiled HTML help file through libchm.
#include "shell/Unt_chmfile.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstring>

#include "common/Unt_tavcommon.h"

namespace {

// Objects bigger than this are not read: the help file's pages and pictures are small,
// and a damaged length field must not ask for gigabytes.
constexpr LONGUINT64 kMaxObjectSize = 64u << 20;

std::uint32_t ReadLe32(const std::string& bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t ReadLe16(const std::string& bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The text from `offset` up to its terminating zero (or the end).
std::string ZeroEnded(const std::string& bytes, std::size_t offset) {
  if (offset >= bytes.size()) return {};
  const std::size_t end = bytes.find('\0', offset);
  return bytes.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
}

// The lines of a text; CR LF, LF and CR end a line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The context number of a ".topic" line; false for any other line.
bool TopicLine(const std::string& line, std::uint32_t& context) {
  const std::string trimmed = nms_TavCommon::Trim(line);
  static constexpr char kTopic[] = ".topic";
  if (trimmed.size() <= std::strlen(kTopic) || trimmed.compare(0, std::strlen(kTopic), kTopic) != 0) return false;
  const std::string number = nms_TavCommon::Trim(trimmed.substr(std::strlen(kTopic)));
  if (number.empty() || number.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return false;
  context = static_cast<std::uint32_t>(value);
  return true;
}

int CollectObject(chmFile*, chmUnitInfo* info, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(info->path);
  return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

std::unique_ptr<cls_ChmFile> cls_ChmFile::Open(const std::string& path) {
  chmFile* handle = chm_open(path.c_str());
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<cls_ChmFile>(new cls_ChmFile(handle, path));
}

cls_ChmFile::~cls_ChmFile() { chm_close(handle_); }

bool cls_ChmFile::Exists(const std::string& object) const {
  if (object.empty() || object.size() > CHM_MAX_PATHLEN) return false;
  chmUnitInfo info;
  return chm_resolve_object(handle_, object.c_str(), &info) == CHM_RESOLVE_SUCCESS;
}

bool cls_ChmFile::ReadObject(const std::string& object, std::string& bytes) const {
  bytes.clear();
  if (object.empty() || object.size() > CHM_MAX_PATHLEN) return false;
  chmUnitInfo info;
  if (chm_resolve_object(handle_, object.c_str(), &info) != CHM_RESOLVE_SUCCESS) return false;
  if (info.length > kMaxObjectSize) return false;
  bytes.resize(static_cast<std::size_t>(info.length));
  if (info.length == 0) return true;
  const LONGINT64 got = chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                            static_cast<LONGINT64>(info.length));
  if (got != static_cast<LONGINT64>(info.length)) {
    bytes.clear();
    return false;
  }
  return true;
}

std::string cls_ChmFile::Resolve(const std::string& name) const {
  std::string object = name;
  for (char& c : object) {
    if (c == '\\') c = '/';
  }
  while (object.compare(0, 2, "./") == 0) object.erase(0, 2);
  if (object.empty()) return {};
  if (object.front() != '/') object.insert(object.begin(), '/');
  if (Exists(object)) return object;
  // The compiler may write the folder of its sources in front of a topic: the longest
  // tail that names an object is the topic.
  for (std::size_t slash = object.find('/', 1); slash != std::string::npos; slash = object.find('/', slash + 1)) {
    const std::string tail = object.substr(slash);
    if (tail.size() > 1 && Exists(tail)) return tail;
  }
  return {};
}

bool cls_ChmFile::Read(const std::string& name, std::string& bytes) const {
  const std::string object = Resolve(name);
  if (object.empty()) {
    bytes.clear();
    return false;
  }
  return ReadObject(object, bytes);
}

std::vector<std::uint32_t> cls_ChmFile::Contexts() const {
  // "#IVB": a 32-bit byte count, then pairs of a context number and an offset into
  // "#STRINGS", all little-endian.
  std::vector<std::uint32_t> contexts;
  std::string ivb;
  if (!ReadObject("/#IVB", ivb) || ivb.size() < 4) return contexts;
  const std::size_t declared = ReadLe32(ivb, 0);
  const std::size_t pairs = std::min(declared, ivb.size() - 4) / 8;
  for (std::size_t i = 0; i < pairs; ++i) contexts.push_back(ReadLe32(ivb, 4 + 8 * i));
  return contexts;
}

std::string cls_ChmFile::TopicOfContext(std::uint32_t context) const {
  std::string ivb, strings;
  if (!ReadObject("/#IVB", ivb) || ivb.size() < 4 || !ReadObject("/#STRINGS", strings)) return {};
  const std::size_t declared = ReadLe32(ivb, 0);
  const std::size_t pairs = std::min(declared, ivb.size() - 4) / 8;
  for (std::size_t i = 0; i < pairs; ++i) {
    if (ReadLe32(ivb, 4 + 8 * i) != context) continue;
    const std::string topic = ZeroEnded(strings, ReadLe32(ivb, 8 + 8 * i));
    return topic.empty() ? std::string() : Resolve(topic);
  }
  return {};
}

std::string cls_ChmFile::DefaultTopic() const {
  // "#SYSTEM": a 32-bit version, then records of a 16-bit code, a 16-bit length and the
  // data; code 2 names the default topic.
  std::string system;
  if (!ReadObject("/#SYSTEM", system)) return {};
  std::size_t at = 4;
  while (at + 4 <= system.size()) {
    const std::uint16_t code = ReadLe16(system, at);
    const std::size_t length = ReadLe16(system, at + 2);
    at += 4;
    if (at + length > system.size()) break;
    if (code == 2) return Resolve(ZeroEnded(system.substr(at, length), 0));
    at += length;
  }
  return {};
}

bool cls_ChmFile::PopupText(const std::string& popupFile, std::uint32_t context, std::string& text) const {
  text.clear();
  std::string bytes;
  if (!Read(popupFile, bytes)) return false;
  bool inEntry = false, found = false;
  std::vector<std::string> entry;
  for (const std::string& line : SplitLines(bytes)) {
    std::uint32_t number = 0;
    if (TopicLine(line, number)) {
      if (inEntry) break;
      inEntry = number == context;
      found = found || inEntry;
      continue;
    }
    if (inEntry) entry.push_back(line);
  }
  while (!entry.empty() && nms_TavCommon::Trim(entry.back()).empty()) entry.pop_back();
  for (std::size_t i = 0; i < entry.size(); ++i) text += (i ? "\n" : "") + entry[i];
  return found;
}

std::vector<std::string> cls_ChmFile::Objects() const {
  std::vector<std::string> names;
  chm_enumerate(handle_, CHM_ENUMERATE_ALL, CollectObject, &names);
  return names;
}
