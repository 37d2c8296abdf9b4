// Reads a compiled HTML help file: its headers, its directory and the objects of its two
// sections (stored, and LZX-compressed), every field checked against the file's size.
#include "shell/help/Unt_chmfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Unt_tavcommon.h"
#include "platform/AsciiText.h"
#include "shell/help/Unt_lzx.h"

namespace {

// Neither files nor objects bigger than this are read: the help file's pages and pictures
// are small, and a damaged length field must not ask for gigabytes.
constexpr std::uint64_t kMaxFileSize = 64u << 20;
constexpr std::uint64_t kMaxObjectSize = 64u << 20;
// The longest object name.
constexpr std::size_t kMaxNameLength = 512;

constexpr const char kContent[] = "::DataSpace/Storage/MSCompressed/Content";
constexpr const char kControlData[] = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr const char kResetTable[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

std::uint32_t ReadLe32(std::string_view bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t ReadLe64(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint64_t>(ReadLe32(bytes, at)) | static_cast<std::uint64_t>(ReadLe32(bytes, at + 4)) << 32;
}

std::uint16_t ReadLe16(const std::string& bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// True when [offset, offset + length) lies within `size`.
bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// A directory number: big-endian groups of 7 bits, the high bit set on all but the last.
bool ReadEncInt(std::string_view chunk, std::size_t& at, std::size_t end, std::uint64_t& value) {
  value = 0;
  while (at < end) {
    const auto byte = static_cast<unsigned char>(chunk[at++]);
    if (value > (UINT64_MAX >> 7)) return false;
    value = value << 7 | (byte & 0x7Fu);
    if ((byte & 0x80u) == 0) return true;
  }
  return false;
}

// The bytes of a regular file of at most kMaxFileSize bytes; false for anything else (a
// FIFO or a device would block or never end).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  const bool ok =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kMaxFileSize;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A file that shrank while it was read is read as far as it goes.
    bytes.resize(got);
  }
  ::close(fd);
  return ok;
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

}  // namespace

std::unique_ptr<cls_ChmFile> cls_ChmFile::Open(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  return OpenBytes(bytes, path);
}

std::unique_ptr<cls_ChmFile> cls_ChmFile::OpenBytes(std::string_view bytes, const std::string& path) {
  if (bytes.size() > kMaxFileSize) return nullptr;
  std::unique_ptr<cls_ChmFile> file(new cls_ChmFile(path, std::string(bytes)));
  if (!file->ReadDirectory()) return nullptr;
  return file;
}

cls_ChmFile::cls_ChmFile(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}

cls_ChmFile::~cls_ChmFile() = default;

// The file header ("ITSF", version 2 or 3), the directory header ("ITSP") and the entries
// of every listing chunk ("PMGL"); index chunks are not needed to list the names. A chunk
// or an entry that does not fit is left out.
bool cls_ChmFile::ReadDirectory() {
  const std::string_view file(bytes_);
  if (file.size() < 0x58 || file.compare(0, 4, "ITSF") != 0) return false;
  const std::uint32_t version = ReadLe32(file, 4);
  if (version != 2 && version != 3) return false;
  const std::uint64_t directory = ReadLe64(file, 0x48), directoryLength = ReadLe64(file, 0x50);
  if (!Within(directory, directoryLength, file.size())) return false;
  if (version == 3) {
    if (file.size() < 0x60) return false;
    content_ = ReadLe64(file, 0x58);
  } else {
    content_ = directory + directoryLength;
  }
  if (content_ > file.size() || !Within(directory, 0x54, file.size())) return false;
  const std::string_view header = file.substr(static_cast<std::size_t>(directory));
  if (header.compare(0, 4, "ITSP") != 0) return false;
  const std::uint64_t headerLength = ReadLe32(header, 8), chunkLength = ReadLe32(header, 0x10);
  const std::uint64_t chunks = ReadLe32(header, 0x2C);
  if (headerLength < 0x54 || chunkLength < 0x14 || !Within(headerLength, 0, header.size())) return false;
  const std::string_view listing = header.substr(static_cast<std::size_t>(headerLength));
  for (std::uint64_t c = 0; c < chunks && Within(c * chunkLength, chunkLength, listing.size()); ++c)
    ReadListingChunk(listing.substr(static_cast<std::size_t>(c * chunkLength), static_cast<std::size_t>(chunkLength)));
  return true;
}

void cls_ChmFile::ReadListingChunk(std::string_view chunk) {
  if (chunk.compare(0, 4, "PMGL") != 0) return;
  const std::uint32_t quickRef = ReadLe32(chunk, 4);
  if (quickRef > chunk.size() - 0x14) return;
  const std::size_t end = chunk.size() - quickRef;
  std::size_t at = 0x14;
  while (at < end) {
    std::uint64_t nameLength = 0, section = 0, offset = 0, length = 0;
    if (!ReadEncInt(chunk, at, end, nameLength) || nameLength == 0 || nameLength > kMaxNameLength ||
        nameLength > end - at)
      return;
    std::string name(chunk.substr(at, static_cast<std::size_t>(nameLength)));
    at += static_cast<std::size_t>(nameLength);
    if (!ReadEncInt(chunk, at, end, section) || !ReadEncInt(chunk, at, end, offset) ||
        !ReadEncInt(chunk, at, end, length))
      return;
    // Only the stored and the compressed section exist; the first entry of a name holds.
    if (section > 1 || !index_.emplace(LowerAscii(name), entries_.size()).second) continue;
    entries_.push_back({std::move(name), static_cast<int>(section), offset, length});
  }
}

const cls_ChmFile::st_Entry* cls_ChmFile::Find(const std::string& object) const {
  if (object.empty() || object.size() > kMaxNameLength) return nullptr;
  const auto found = index_.find(LowerAscii(object));
  return found == index_.end() ? nullptr : &entries_[found->second];
}

bool cls_ChmFile::Exists(const std::string& object) const { return Find(object) != nullptr; }

// The stored bytes of a stored object, as a view into the file; false when it does not
// fit in the file.
bool cls_ChmFile::StoredView(const st_Entry& entry, std::string_view& view) const {
  if (entry.Section != 0 || !Within(entry.Offset, entry.Length, bytes_.size() - content_)) return false;
  view = std::string_view(bytes_).substr(static_cast<std::size_t>(content_ + entry.Offset),
                                         static_cast<std::size_t>(entry.Length));
  return true;
}

// The compressed section's decoder, made at the first use from the section's control data
// ("LZXC": window size and reset interval) and reset table (where the stream restarts);
// null when they are missing or do not agree with each other and with the file.
cls_LzxDecoder* cls_ChmFile::Decompressor() const {
  if (lzxTried_) return lzx_.get();
  lzxTried_ = true;
  const st_Entry* content = Find(kContent);
  const st_Entry* control = Find(kControlData);
  const st_Entry* reset = Find(kResetTable);
  std::string_view stream, data, table;
  if (content == nullptr || control == nullptr || reset == nullptr || !StoredView(*content, stream) ||
      !StoredView(*control, data) || !StoredView(*reset, table) || data.size() < 0x18 || data.compare(4, 4, "LZXC") != 0 ||
      table.size() < 0x28)
    return nullptr;
  const std::uint32_t version = ReadLe32(data, 8);
  std::uint64_t interval = ReadLe32(data, 0xC), window = ReadLe32(data, 0x10);
  if (version == 2) {
    interval *= cls_LzxDecoder::kFrameSize;
    window *= cls_LzxDecoder::kFrameSize;
  } else if (version != 1) {
    return nullptr;
  }
  unsigned windowBits = 15;
  while (windowBits < 21 && (std::uint64_t{1} << windowBits) < window) ++windowBits;
  if (window != (std::uint64_t{1} << windowBits) || interval == 0 || interval % cls_LzxDecoder::kFrameSize != 0)
    return nullptr;
  const std::uint64_t framesPerReset = interval / cls_LzxDecoder::kFrameSize;
  const std::uint64_t entries = ReadLe32(table, 4), entrySize = ReadLe32(table, 8), tableAt = ReadLe32(table, 0xC);
  const std::uint64_t uncompressed = ReadLe64(table, 0x10), frameSize = ReadLe64(table, 0x20);
  if (entrySize != 8 || frameSize != cls_LzxDecoder::kFrameSize || uncompressed > kMaxObjectSize ||
      entries > table.size() / 8 || !Within(tableAt, entries * 8, table.size()))
    return nullptr;
  const std::uint64_t frames = (uncompressed + cls_LzxDecoder::kFrameSize - 1) / cls_LzxDecoder::kFrameSize;
  if (frames > entries) return nullptr;
  std::vector<std::uint64_t> restarts;
  for (std::uint64_t frame = 0; frame < frames; ++frame)
    restarts.push_back(ReadLe64(table, static_cast<std::size_t>(tableAt + frame * 8)));
  lzx_ = std::make_unique<cls_LzxDecoder>(stream, windowBits, static_cast<std::size_t>(framesPerReset),
                                          std::move(restarts), uncompressed);
  return lzx_.get();
}

bool cls_ChmFile::ReadObject(const std::string& object, std::string& bytes) const {
  bytes.clear();
  const st_Entry* entry = Find(object);
  if (entry == nullptr || entry->Length > kMaxObjectSize) return false;
  if (entry->Section == 0) {
    std::string_view view;
    if (!StoredView(*entry, view)) return false;
    bytes.assign(view);
    return true;
  }
  cls_LzxDecoder* lzx = Decompressor();
  if (lzx == nullptr || !Within(entry->Offset, entry->Length, kMaxObjectSize) ||
      !lzx->DecodeUpTo(entry->Offset + entry->Length) || !Within(entry->Offset, entry->Length, lzx->Bytes().size()))
    return false;
  bytes.assign(lzx->Bytes(), static_cast<std::size_t>(entry->Offset), static_cast<std::size_t>(entry->Length));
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
  names.reserve(entries_.size());
  for (const st_Entry& entry : entries_) names.push_back(entry.Name);
  return names;
}
