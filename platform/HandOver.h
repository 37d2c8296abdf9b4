// The hand-over message by which a second start passes its command line to the instance
// already running: its encoding into frames, and an incremental reader that takes the
// frames' bytes as they arrive.
//
// A frame is, all integers unsigned 32-bit little-endian:
//   identifier   255 (the last or only part of a command line), or 256 (a part after which
//                more parts follow)
//   length       the number of payload bytes that follow, at most kMaxPayload
//   payload      a piece of the command line's bytes
// The payloads of one message joined in order are: count, then for each argument its byte
// length and its bytes. A command line within 64 KiB thus travels as one frame of
// identifier 255; a longer one in parts of 64 KiB, the last one with identifier 255.
// Each argument travels as it is: blanks, double quotes, line breaks, zero bytes and bytes
// that are no UTF-8 in a path survive, and the receiver needs no splitting of a
// command-line text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nms_HandOver {

// The identifier of a command line's last (or only) part.
constexpr std::uint32_t kIdentifier = 255;
// The identifier of a part after which more parts of the same command line follow.
constexpr std::uint32_t kIdentifierPart = 256;
// Frames announcing a longer payload are refused (64 KiB).
constexpr std::uint32_t kMaxPayload = 64 * 1024;
// The joined payload of one message, at most (16 MiB: more than the system lets a command
// line carry; it bounds what the receiver holds for one sender).
constexpr std::uint32_t kMaxCommandLine = 16 * 1024 * 1024;
// Identifier and length.
constexpr std::size_t kHeaderSize = 8;
// The receiver's one-byte answer to a complete message, and to a refused one.
constexpr char kAnswerAccepted = 1;
constexpr char kAnswerRefused = 0;

// The joined payload of `arguments`: count, lengths and bytes. Raises Exception "The
// command line is too long to hand over (N bytes, at most 16777216)" beyond
// kMaxCommandLine.
std::string EncodePayload(const std::vector<std::string>& arguments);
// The frames of `arguments`, in parts of kMaxPayload bytes; raises as EncodePayload.
std::string Encode(const std::vector<std::string>& arguments);

// Reads one message (its frames) from bytes fed in pieces of any size. Once it has
// completed or refused a message it keeps that state and ignores further bytes (one
// message per connection).
class cls_Reader {
public:
  enum class Status { NeedMore, Complete, Refused };

  // Takes the next bytes; returns the state after them. A refusal is decided as early as
  // the bytes allow: a foreign identifier, an over-long length or an empty part at a
  // header, a malformed payload once the last part is whole.
  Status Feed(const char* data, std::size_t size);
  Status State() const { return status_; }
  // The arguments of a complete message (empty before).
  const std::vector<std::string>& Arguments() const { return arguments_; }
  // Why the message was refused (empty unless refused).
  const std::string& Reason() const { return reason_; }
  // Bytes of the message taken so far, headers included.
  std::size_t Received() const { return received_; }

private:
  Status Refuse(std::string reason);
  Status CheckHeader();
  Status EndFrame();
  Status DecodePayload();

  Status status_ = Status::NeedMore;
  std::string header_;   // the header being read, until it is whole
  std::string payload_;  // the payloads of the frames read so far, joined
  std::size_t frameRemaining_ = 0;
  bool inFrame_ = false;
  bool lastPart_ = false;
  std::size_t received_ = 0;
  std::vector<std::string> arguments_;
  std::string reason_;
};

}  // namespace nms_HandOver
