// Encodes and reads the framed hand-over message of a second start.
#include "platform/HandOver.h"

#include <algorithm>
#include <charconv>

#include "platform/Exceptions.h"

namespace nms_HandOver {

namespace {

void PutUint32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetUint32(const std::string& in, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

std::string Decimal(std::uint64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::string Encode(const std::vector<std::string>& arguments) {
  // Counted in 64 bits: a single huge argument must not wrap the total around.
  std::uint64_t payload = 4;
  for (const std::string& a : arguments) payload += 4 + static_cast<std::uint64_t>(a.size());
  if (payload > kMaxPayload)
    throw Exception("The command line is too long to hand over (" + Decimal(payload) + " bytes, at most " +
                    Decimal(kMaxPayload) + ")");
  std::string frame;
  frame.reserve(kHeaderSize + static_cast<std::size_t>(payload));
  PutUint32(frame, kIdentifier);
  PutUint32(frame, static_cast<std::uint32_t>(payload));
  PutUint32(frame, static_cast<std::uint32_t>(arguments.size()));
  for (const std::string& a : arguments) {
    PutUint32(frame, static_cast<std::uint32_t>(a.size()));
    frame += a;
  }
  return frame;
}

cls_Reader::Status cls_Reader::Feed(const char* data, std::size_t size) {
  if (status_ != Status::NeedMore) return status_;
  while (size > 0 && status_ == Status::NeedMore) {
    // Never take more than the frame still needs: bytes after it are not ours.
    const std::size_t wanted = headerRead_ ? kHeaderSize + payloadLength_ - buffer_.size()
                                           : kHeaderSize - buffer_.size();
    const std::size_t take = std::min(wanted, size);
    buffer_.append(data, take);
    data += take;
    size -= take;
    if (!headerRead_ && buffer_.size() == kHeaderSize) CheckHeader();
    if (headerRead_ && status_ == Status::NeedMore && buffer_.size() == kHeaderSize + payloadLength_)
      DecodePayload();
  }
  return status_;
}

cls_Reader::Status cls_Reader::Refuse(std::string reason) {
  reason_ = std::move(reason);
  arguments_.clear();
  status_ = Status::Refused;
  return status_;
}

cls_Reader::Status cls_Reader::CheckHeader() {
  const std::uint32_t identifier = GetUint32(buffer_, 0);
  if (identifier != kIdentifier) return Refuse("Unknown message identifier " + Decimal(identifier));
  payloadLength_ = GetUint32(buffer_, 4);
  if (payloadLength_ > kMaxPayload)
    return Refuse("Message too long (" + Decimal(payloadLength_) + " bytes, at most " + Decimal(kMaxPayload) + ")");
  if (payloadLength_ < 4) return Refuse("Malformed message: no argument count");
  headerRead_ = true;
  return status_;
}

cls_Reader::Status cls_Reader::DecodePayload() {
  const std::size_t end = buffer_.size();
  std::size_t at = kHeaderSize;
  const std::uint32_t count = GetUint32(buffer_, at);
  at += 4;
  // Every argument needs at least its length field: a count beyond that is a lie, and
  // must not reserve memory for it.
  if (count > (end - at) / 4) return Refuse("Malformed message: " + Decimal(count) + " arguments announced");
  std::vector<std::string> arguments;
  arguments.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - at < 4) return Refuse("Malformed message: argument " + Decimal(i) + " cut short");
    const std::uint32_t length = GetUint32(buffer_, at);
    at += 4;
    if (length > end - at) return Refuse("Malformed message: argument " + Decimal(i) + " cut short");
    arguments.emplace_back(buffer_, at, length);
    at += length;
  }
  if (at != end) return Refuse("Malformed message: " + Decimal(end - at) + " bytes after the last argument");
  arguments_ = std::move(arguments);
  status_ = Status::Complete;
  return status_;
}

}  // namespace nms_HandOver
