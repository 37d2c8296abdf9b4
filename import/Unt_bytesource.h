// Hands the bytes of a file or a text to the data parser as contiguous windows with 64-bit
// positions: a memory-mapped file, a file or pipe read in large chunks, or a text held in
// memory. Binary throughout: no line-end translation, so that the line and character
// positions of parse errors are those of the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A run of bytes of the source: Begin holds the byte at stream position Position.
struct st_ByteWindow {
  const char* Begin = nullptr;
  const char* End = nullptr;
  std::uint64_t Position = 0;
};

class cls_ByteSource {
public:
  // Maps the file read-only; a file that cannot be mapped (an empty or special file, a
  // pipe, a file system without mapping) is read in chunks instead. Raises EInOutError
  // "Cannot open file '" + path + "': " + reason.
  static std::unique_ptr<cls_ByteSource> OpenFile(const std::string& path);
  // Reads an open descriptor in chunks from its current offset; the descriptor stays the
  // caller's. The size is known for regular files only.
  static std::unique_ptr<cls_ByteSource> FromDescriptor(int fd);
  // A copy of the text (the lines a caller puts in front of a file, tests).
  static std::unique_ptr<cls_ByteSource> FromText(std::string text);
  // The bytes as they stand, not copied: they must outlive the source.
  static std::unique_ptr<cls_ByteSource> FromMemory(const char* data, std::size_t size);

  ~cls_ByteSource();
  cls_ByteSource(const cls_ByteSource&) = delete;
  cls_ByteSource& operator=(const cls_ByteSource&) = delete;

  // The number of bytes of the whole source; 0 when it is not known (a pipe).
  std::uint64_t Size() const { return size_; }
  bool SizeKnown() const { return sizeKnown_; }
  // True when every byte is in memory at once (mapped file, text).
  bool InMemory() const { return kind_ != Kind::Chunked; }

  // True when a mapped file shrank while it was read: the bytes past its new end read as
  // zeros (never as a fault), so what was parsed from them is not the file's.
  bool Changed() const;

  // Makes the window hold `position`: afterwards Window().Position <= position <=
  // Window().Position + its length. True when a byte exists at `position`, false at the end
  // of the source. Positions before the window can be fetched again only from a mark on
  // (or anywhere, for sources in memory); raises EInOutError on a read failure or when an
  // unmarked position before the window is asked for.
  bool Fetch(std::uint64_t position);
  const st_ByteWindow& Window() const { return window_; }

  // Keeps every byte from `position` on available for Fetch until Unmark, however far the
  // reading goes (the parser reads a first row ahead and comes back to it).
  void Mark(std::uint64_t position);
  void Unmark();

private:
  enum class Kind { Memory, Mapped, Chunked };
  cls_ByteSource() = default;
  bool FetchChunked(std::uint64_t position);
  void Compact(std::uint64_t keepFrom);
  bool ReadChunk();
  void SetWindowToBuffer();

  Kind kind_ = Kind::Memory;
  st_ByteWindow window_;
  std::uint64_t size_ = 0;
  bool sizeKnown_ = true;

  std::string text_;              // Memory: the owned copy (empty for FromMemory)
  void* map_ = nullptr;           // Mapped: the mapping
  std::size_t mapLength_ = 0;
  int guardSlot_ = -1;            // Mapped: the slot of its guard
  int fd_ = -1;                   // Chunked: the descriptor; Mapped: the file, for its size
  bool ownsFd_ = false;
  bool eof_ = false;
  std::vector<char> buffer_;      // Chunked: bytes from bufferPos_ on
  std::size_t bufferLength_ = 0;
  std::uint64_t bufferPos_ = 0;
  bool marked_ = false;
  std::uint64_t mark_ = 0;
};
