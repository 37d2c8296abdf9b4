// Whole-content byte streams: what the text editor loads from and saves to. A stream hands
// out all its bytes at once and takes a new content whole, so that a shorter text never
// leaves an old tail behind. Binary throughout: line ends and encodings stay as they are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

class TByteStream {
public:
  virtual ~TByteStream() = default;
  // Every byte of the stream. Raises EInOutError when it cannot be read.
  virtual std::string ReadAll() = 0;
  // Makes the stream hold exactly `bytes`. Raises EInOutError when it cannot be written;
  // the old content then stays.
  virtual void WriteAll(std::string_view bytes) = 0;
};

// Bytes in memory. A read-only stream refuses writes with EInOutError "Stream write error".
class TMemoryStream final : public TByteStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes, bool readOnly = false) : Bytes(std::move(bytes)), ReadOnly(readOnly) {}
  std::string ReadAll() override { return Bytes; }
  void WriteAll(std::string_view bytes) override;

  std::string Bytes;
  bool ReadOnly = false;
};

// The most bytes a file stream reads: 1 GiB. The editor keeps a text several times over
// (its bytes, their styles, the undo history), and its positions are 32-bit.
constexpr std::uint64_t kMaxFileStreamBytes = std::uint64_t{1} << 30;

// A file by its path, opened anew for every read and written through the safe writer (a
// new file renamed over the old one): the file is never held open.
class TFileStream final : public TByteStream {
public:
  explicit TFileStream(std::string path) : Path(std::move(path)) {}
  // Reads a regular file. Raises EInOutError "Cannot open file \"" + path + "\": " +
  // reason (for a FIFO, a device or a socket the reason is "not a regular file"), and
  // "Cannot read file \"" + path + "\": larger than 1024 MiB" past kMaxFileStreamBytes.
  std::string ReadAll() override;
  // Raises the safe writer's EInOutError.
  void WriteAll(std::string_view bytes) override;

  std::string Path;
};
