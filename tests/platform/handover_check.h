// The properties every byte stream must keep through the hand-over reader, shared by the
// fuzz target and the replay of its corpus: the same outcome whether the bytes arrive at
// once or in pieces; a complete frame that is exactly the encoding of its arguments and
// takes no byte past its announced end; a refusal that says why; "need more" only when
// every byte was taken.
//
// The first byte of an input chooses the size of the pieces (1 to 256 bytes); the rest is
// the stream. Header only: the fuzz target links no test library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/HandOver.h"

namespace handovertest {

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
    const std::string frame = nms_HandOver::Encode(whole.Arguments());
    if (frame.size() > length || frame != std::string(bytes, frame.size()))
      return "a complete frame is not the encoding of its arguments";
    if (whole.Received() != frame.size()) return "a complete frame took bytes past its end";
  } else if (whole.State() == Status::Refused) {
    if (whole.Reason().empty()) return "a refusal without a reason";
    if (!whole.Arguments().empty()) return "a refusal with arguments";
  } else if (whole.Received() != length) {
    return "waiting for more without having taken every byte";
  }
  return "";
}

}  // namespace handovertest
