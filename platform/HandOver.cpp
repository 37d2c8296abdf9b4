// Encodes and reads the framed hand-over message of a second start.
#include "platform/HandOver.h"

#include <algorithm>
#include <charconv>

#include "platform/Exceptions.h"

namespace nms_HandOver {

namespace {

// Appends the value's four bytes lowest first (little-endian), the byte order the frame format
// uses.
void PutUint32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads four little-endian bytes starting at `at`. It does no bounds check, so callers must ensure
// four bytes exist there.
std::uint32_t GetUint32(const std::string& in, std::size_t at) {
  std::uint32_t value = 0;
  // Works from the highest byte down, shifting earlier bytes up; the bytes 01 00 00 00 give 1.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

std::string Decimal(std::uint64_t value) {
  // 24 characters hold the 20 digits of the largest 64-bit value, so to_chars always has room.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::string EncodePayload(const std::vector<std::string>& arguments) {
  // Counted in 64 bits: a single huge argument must not wrap the total around.
  std::uint64_t length = 4;
  // Each argument costs its 4-byte length field plus its bytes, after the 4-byte count; the
  // arguments "a" and "bc" give 4 + 5 + 6 = 15.
  for (const std::string& a : arguments) length += 4 + static_cast<std::uint64_t>(a.size());
  if (length > kMaxCommandLine)
    throw Exception("The command line is too long to hand over (" + Decimal(length) + " bytes, at most " +
                    Decimal(kMaxCommandLine) + ")");
  std::string payload;
  payload.reserve(static_cast<std::size_t>(length));
  // The check above keeps the count and every size below kMaxCommandLine, so these 32-bit casts
  // cannot truncate.
  PutUint32(payload, static_cast<std::uint32_t>(arguments.size()));
  for (const std::string& a : arguments) {
    PutUint32(payload, static_cast<std::uint32_t>(a.size()));
    payload += a;
  }
  return payload;
}

std::string Encode(const std::vector<std::string>& arguments) {
  const std::string payload = EncodePayload(arguments);
  std::string frames;
  // Reserves one header for each started kMaxPayload block, plus one.
  frames.reserve(payload.size() + (payload.size() / kMaxPayload + 1) * kHeaderSize);
  std::size_t at = 0;
  do {
    // A 70000-byte payload becomes a 65536-byte part marked kIdentifierPart, then 4464 bytes
    // marked kIdentifier.
    const std::size_t part = std::min<std::size_t>(kMaxPayload, payload.size() - at);
    const bool last = at + part == payload.size();
    PutUint32(frames, last ? kIdentifier : kIdentifierPart);
    PutUint32(frames, static_cast<std::uint32_t>(part));
    frames.append(payload, at, part);
    at += part;
  } while (at < payload.size());
  return frames;
}

cls_Reader::Status cls_Reader::Feed(const char* data, std::size_t size) {
  // Stops once the status is decided, so bytes after the message are left uncounted.
  while (size > 0 && status_ == Status::NeedMore) {
    // Never take more than the current header or frame still needs: bytes after the
    // message are not ours.
    std::size_t take = 0;
    if (!inFrame_) {
      // A header split across Feed calls is completed on the next call, since header_ keeps its
      // bytes.
      take = std::min(kHeaderSize - header_.size(), size);
      header_.append(data, take);
    } else {
      take = std::min(frameRemaining_, size);
      payload_.append(data, take);
      frameRemaining_ -= take;
    }
    data += take;
    size -= take;
    // Counts only the bytes this message consumed, so Received shows where trailing bytes begin.
    received_ += take;
    if (!inFrame_ && header_.size() == kHeaderSize) CheckHeader();
    else if (inFrame_ && frameRemaining_ == 0) EndFrame();
  }
  return status_;
}

cls_Reader::Status cls_Reader::Refuse(std::string reason) {
  // Collected arguments and payload memory are dropped. Feed loops only while the status is
  // NeedMore, so the refusal is final.
  reason_ = std::move(reason);
  arguments_.clear();
  payload_.clear();
  payload_.shrink_to_fit();
  status_ = Status::Refused;
  return status_;
}

cls_Reader::Status cls_Reader::CheckHeader() {
  const std::uint32_t identifier = GetUint32(header_, 0);
  const std::uint32_t length = GetUint32(header_, 4);
  // Cleared before the checks, so the next header starts empty.
  header_.clear();
  if (identifier != kIdentifier && identifier != kIdentifierPart)
    return Refuse("Unknown message identifier " + Decimal(identifier));
  if (length > kMaxPayload)
    return Refuse("Message too long (" + Decimal(length) + " bytes, at most " + Decimal(kMaxPayload) + ")");
  // The sum is taken in 64 bits and checked before this frame's bytes are stored, so payload_
  // never exceeds kMaxCommandLine.
  const std::uint64_t joined = static_cast<std::uint64_t>(payload_.size()) + length;
  if (joined > kMaxCommandLine)
    return Refuse("Command line too long (" + Decimal(joined) + " bytes, at most " + Decimal(kMaxCommandLine) + ")");
  lastPart_ = identifier == kIdentifier;
  if (!lastPart_ && length == 0) return Refuse("Malformed message: an empty part");
  // DecodePayload reads the 4-byte count without a check, so the last part must bring the joined
  // payload to at least 4 bytes.
  if (lastPart_ && joined < 4) return Refuse("Malformed message: no argument count");
  inFrame_ = true;
  frameRemaining_ = length;
  // An empty last frame has no bytes to wait for, so the message ends here.
  if (length == 0) return EndFrame();
  return status_;
}

cls_Reader::Status cls_Reader::EndFrame() {
  inFrame_ = false;
  // Only the last part triggers decoding; after an earlier part the reader goes back to reading a
  // header.
  return lastPart_ ? DecodePayload() : status_;
}

cls_Reader::Status cls_Reader::DecodePayload() {
  const std::string& buffer = payload_;
  const std::size_t end = buffer.size();
  std::size_t at = 0;
  const std::uint32_t count = GetUint32(buffer, at);
  at += 4;
  // Every argument needs at least its length field: a count beyond that is a lie, and
  // must not reserve memory for it.
  if (count > (end - at) / 4) return Refuse("Malformed message: " + Decimal(count) + " arguments announced");
  std::vector<std::string> arguments;
  arguments.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - at < 4) return Refuse("Malformed message: argument " + Decimal(i) + " cut short");
    const std::uint32_t length = GetUint32(buffer, at);
    at += 4;
    // Compares by subtraction so that at + length cannot overflow.
    if (length > end - at) return Refuse("Malformed message: argument " + Decimal(i) + " cut short");
    arguments.emplace_back(buffer, at, length);
    at += length;
  }
  // Bytes left after the announced arguments refuse the message instead of being ignored.
  if (at != end) return Refuse("Malformed message: " + Decimal(end - at) + " bytes after the last argument");
  arguments_ = std::move(arguments);
  payload_.clear();
  payload_.shrink_to_fit();
  status_ = Status::Complete;
  return status_;
}

}  // namespace nms_HandOver
