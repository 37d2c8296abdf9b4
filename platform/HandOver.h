// The hand-over message by which a second start passes its command line to the instance
// already running: its encoding into one frame, and an incremental reader that takes the
// frame's bytes as they arrive.
//
// A frame is, all integers unsigned 32-bit little-endian:
//   identifier   255 (a command-line hand-over)
//   length       the number of payload bytes that follow, at most kHandOverMaxPayload
//   payload      count, then for each argument its byte length and its bytes
// Each argument travels as it is: blanks, double quotes, line breaks and zero bytes in a
// path survive, and the receiver needs no splitting of a command-line text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nms_HandOver {

// The identifier of a command-line hand-over.
constexpr std::uint32_t kIdentifier = 255;
// Frames announcing a longer payload are refused (64 KiB).
constexpr std::uint32_t kMaxPayload = 64 * 1024;
// Identifier and length.
constexpr std::size_t kHeaderSize = 8;
// The receiver's one-byte answer to a complete frame, and to a refused one.
constexpr char kAnswerAccepted = 1;
constexpr char kAnswerRefused = 0;

// The frame of `arguments`. Raises Exception "The command line is too long to hand over (N
// bytes, at most 65536)" when the payload would exceed kMaxPayload.
std::string Encode(const std::vector<std::string>& arguments);

// Reads one frame from bytes fed in pieces of any size. Once it has completed or refused a
// frame it keeps that state and ignores further bytes (one frame per connection).
class cls_Reader {
public:
  enum class Status { NeedMore, Complete, Refused };

  // Takes the next bytes; returns the state after them. A refusal is decided as early as
  // the bytes allow: a foreign identifier or an over-long length at the header, a
  // malformed payload once it is whole.
  Status Feed(const char* data, std::size_t size);
  Status State() const { return status_; }
  // The arguments of a complete frame (empty before).
  const std::vector<std::string>& Arguments() const { return arguments_; }
  // Why the frame was refused (empty unless refused).
  const std::string& Reason() const { return reason_; }
  // Bytes of the frame taken so far.
  std::size_t Received() const { return buffer_.size(); }

private:
  Status Refuse(std::string reason);
  Status CheckHeader();
  Status DecodePayload();

  Status status_ = Status::NeedMore;
  std::string buffer_;
  std::uint32_t payloadLength_ = 0;
  bool headerRead_ = false;
  std::vector<std::string> arguments_;
  std::string reason_;
};

}  // namespace nms_HandOver
