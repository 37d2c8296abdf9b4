// The properties every byte stream must keep through the hand-over reader, shared by the
// fuzz target and the replay of its corpus: the same outcome whether the bytes arrive at
// once or in pieces; a complete message whose frames join to exactly the encoding of its
// arguments and that takes no byte past the end of its last frame; a refusal that says
// why; "need more" only when every byte was taken.
//
// The first byte of an input chooses the size of the pieces (1 to 256 bytes); the rest is
// the stream. Header only: the fuzz target links no test library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/HandOver.h"

namespace handovertest {

// The joined payloads of the frames in bytes[0, size): "" unless they are frames of
// identifier 256 ended by exactly one of identifier 255 at the very end.
inline std::string JoinedPayload(const char* bytes, std::size_t size) {
  auto get = [bytes](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
  };
  std::string joined;
  std::size_t at = 0;
  while (size - at >= nms_HandOver::kHeaderSize) {
    const std::uint32_t identifier = get(at), length = get(at + 4);
    at += nms_HandOver::kHeaderSize;
    if (length > size - at) return "";
    joined.append(bytes + at, length);
    at += length;
    if (identifier == nms_HandOver::kIdentifier) return at == size ? joined : "";
    if (identifier != nms_HandOver::kIdentifierPart) return "";
  }
  return "";
}

// "" when every property holds, else the one that broke.
inline std::string CheckHandOverInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  const std::size_t piece = static_cast<std::size_t>(data[0]) + 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  nms_HandOver::cls_Reader whole;
  whole.Feed(bytes, length);
  nms_HandOver::cls_Reader pieces;
  for (std::size_t at = 0; at < length; at += piece)
    pieces.Feed(bytes + at, length - at < piece ? length - at : piece);

  if (whole.State() != pieces.State()) return "pieces end in another state";
  if (whole.Arguments() != pieces.Arguments()) return "pieces give other arguments";
  if (whole.Reason() != pieces.Reason()) return "pieces give another reason";

  using Status = nms_HandOver::cls_Reader::Status;
  if (whole.State() == Status::Complete) {
    if (whole.Received() > length) return "a complete message took more bytes than it was given";
    const std::string taken = JoinedPayload(bytes, whole.Received());
    if (taken.empty() || taken != nms_HandOver::EncodePayload(whole.Arguments()))
      return "a complete message is not the encoding of its arguments";
  } else if (whole.State() == Status::Refused) {
    if (whole.Reason().empty()) return "a refusal without a reason";
    if (!whole.Arguments().empty()) return "a refusal with arguments";
  } else if (whole.Received() != length) {
    return "waiting for more without having taken every byte";
  }
  return "";
}

}  // namespace handovertest
