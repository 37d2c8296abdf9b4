/*
 * Tests the hand-over message format and its incremental reader: little-endian 32-bit fields,
 * arguments kept byte for byte, feeding in any pieces, refusals with reasons, the 64 KiB frame and
 * 16 MiB command-line limits, long payloads split into frames of identifier 256 ended by one of
 * identifier 255, and the stored corpus inputs checked against the properties of handover_check.h.
 * Each cls_Reader is driven by Feed, then read back through its state, arguments, reason and count
 * of bytes taken.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/HandOver.h"
#include "tests/platform/handover_check.h"
#include "tests/support/TestSupport.h"

namespace {

using nms_HandOver::cls_Reader;
using Status = cls_Reader::Status;
using Args = std::vector<std::string>;

// Encodes v as four bytes, least significant first: 255 becomes FF 00 00 00.
std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

TEST(HandOver, EncodingIsIdentifierLengthCountAndLengthPrefixedArguments) {
  const std::string frame = nms_HandOver::Encode({"@a b", ""});
  // Identifier 255, payload length 16 (count, first length, the four bytes of "@a b", second
  // length), count 2, then each argument as its length and bytes; the empty one is only its zero
  // length.
  const std::string expected = Le32(255) + Le32(4 + 4 + 4 + 4) + Le32(2) + Le32(4) + "@a b" + Le32(0);
  EXPECT_EQ(frame, expected);
}

TEST(HandOver, ArgumentsSurviveExactly) {
  struct Case {
    const char* Name;
    Args Arguments;
  };
  const Case cases[] = {
      {"none", {}},
      {"blank, quotes and newline in a path", {"@/home/u/my \"best\" run\n2.txt", "-F"}},
      {"tab, CR and zero byte", {std::string("a\tb\rc\0d", 7)}},
      {"empty arguments", {"", "", "+"}},
      {"non-ASCII bytes", {"/tmp/Mess\xC3\xBC" "ng \xFF.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string frame = nms_HandOver::Encode(c.Arguments);
    cls_Reader reader;
    // Zero bytes, quotes, newlines and non-UTF-8 bytes come through because every argument is
    // length-prefixed.
    ASSERT_EQ(reader.Feed(frame.data(), frame.size()), Status::Complete) << reader.Reason();
    EXPECT_EQ(reader.Arguments(), c.Arguments);
  }
}

TEST(HandOver, ByteByByteNeedsMoreUntilTheLastByte) {
  const std::string frame = nms_HandOver::Encode({"@/tmp/one.txt", "+#title x"});
  cls_Reader reader;
  // Every prefix short of the whole frame leaves the reader waiting; only the final byte completes
  // it.
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) ASSERT_EQ(reader.Feed(&frame[i], 1), Status::NeedMore) << i;
  EXPECT_EQ(reader.Feed(&frame.back(), 1), Status::Complete);
  EXPECT_EQ(reader.Arguments(), (Args{"@/tmp/one.txt", "+#title x"}));
}

TEST(HandOver, BytesAfterTheFrameAreNotTaken) {
  const std::string frame = nms_HandOver::Encode({"x"});
  const std::string stream = frame + "trailing garbage";
  cls_Reader reader;
  EXPECT_EQ(reader.Feed(stream.data(), stream.size()), Status::Complete);
  // Received counts only the frame's bytes, and a complete reader ignores later input.
  EXPECT_EQ(reader.Received(), frame.size());
  EXPECT_EQ(reader.Feed("more", 4), Status::Complete);
  EXPECT_EQ(reader.Arguments(), Args{"x"});
}

TEST(HandOver, RefusalsSayWhy) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string Reason;
  };
  // A well-formed payload: count 1, then one argument "abc" of length 3.
  const std::string body = Le32(1) + Le32(3) + "abc";
  // A header past 64 KiB is refused before its payload arrives; in "count beyond the payload", a
  // length of 8 holds the count 3 and only one length field, so three arguments cannot fit.
  const Case cases[] = {
      {"foreign identifier", Le32(74) + Le32(static_cast<std::uint32_t>(body.size())) + body,
       "Unknown message identifier 74"},
      {"over 64 KiB, refused at the header", Le32(255) + Le32(65537), "Message too long (65537 bytes, at most 65536)"},
      {"no room for the count", Le32(255) + Le32(3) + "abc", "Malformed message: no argument count"},
      {"count beyond the payload", Le32(255) + Le32(8) + Le32(3) + Le32(0), "Malformed message: 3 arguments announced"},
      {"argument longer than the payload", Le32(255) + Le32(11) + Le32(1) + Le32(10) + "abc",
       "Malformed message: argument 0 cut short"},
      {"bytes after the last argument", Le32(255) + Le32(13) + Le32(1) + Le32(3) + "abcde",
       "Malformed message: 2 bytes after the last argument"},
      {"count field lies hugely", Le32(255) + Le32(8) + Le32(0xFFFFFFFF) + Le32(0),
       "Malformed message: 4294967295 arguments announced"},
      {"an empty part", Le32(256) + Le32(0), "Malformed message: an empty part"},
      {"a part followed by a foreign identifier", Le32(256) + Le32(4) + Le32(1) + Le32(74) + Le32(0),
       "Unknown message identifier 74"},
      {"a part followed by an over-long one", Le32(256) + Le32(4) + Le32(1) + Le32(256) + Le32(65537),
       "Message too long (65537 bytes, at most 65536)"},
      {"parts that join to a malformed payload", Le32(256) + Le32(4) + Le32(1) + Le32(255) + Le32(4) + Le32(5),
       "Malformed message: argument 0 cut short"},
      {"a last part too short for the count", Le32(256) + Le32(2) + "ab" + Le32(255) + Le32(1) + "c",
       "Malformed message: no argument count"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    cls_Reader reader;
    EXPECT_EQ(reader.Feed(c.Bytes.data(), c.Bytes.size()), Status::Refused);
    EXPECT_EQ(reader.Reason(), c.Reason);
    EXPECT_TRUE(reader.Arguments().empty());
    // A refusal is final.
    const std::string good = nms_HandOver::Encode({"x"});
    EXPECT_EQ(reader.Feed(good.data(), good.size()), Status::Refused);
  }
}

TEST(HandOver, SixtyFourKibibytesIsTheLongestFrame) {
  // count (4) + length (4) + bytes = 65536: the longest payload of one frame.
  const Args longest{std::string(65536 - 8, 'a')};
  const std::string frame = nms_HandOver::Encode(longest);
  // A payload of exactly 65536 bytes still fits one frame of identifier 255.
  EXPECT_EQ(frame.substr(0, 8), Le32(255) + Le32(65536));
  EXPECT_EQ(frame.size(), 8u + 65536u);
  cls_Reader reader;
  EXPECT_EQ(reader.Feed(frame.data(), frame.size()), Status::Complete);
  EXPECT_EQ(reader.Arguments(), longest);

  // One byte more: a full part and a last part of one byte.
  const Args longer{std::string(65536 - 7, 'a')};
  const std::string frames = nms_HandOver::Encode(longer);
  // 65529 bytes of argument make a payload of 65537: one full part of 65536 and a last frame of 1
  // byte, each with its 8-byte header.
  ASSERT_EQ(frames.size(), 8u + 65536u + 8u + 1u);
  EXPECT_EQ(frames.substr(0, 8), Le32(256) + Le32(65536));
  EXPECT_EQ(frames.substr(8 + 65536, 8), Le32(255) + Le32(1));
  cls_Reader parts;
  EXPECT_EQ(parts.Feed(frames.data(), frames.size()), Status::Complete) << parts.Reason();
  EXPECT_EQ(parts.Arguments(), longer);
}

// A command line beyond one frame (a file manager handing over hundreds of files) goes in
// parts and arrives whole, as one list.
TEST(HandOver, LongCommandLineArrivesWholeFromItsParts) {
  Args arguments{"@/data/first.txt"};
  for (int i = 0; i < 3000; ++i) arguments.push_back("/data/run " + std::to_string(i) + ".txt");
  arguments.push_back(std::string(70000, 'x'));  // one argument longer than a frame
  arguments.push_back("-F");
  const std::string frames = nms_HandOver::Encode(arguments);
  const std::string payload = nms_HandOver::EncodePayload(arguments);
  ASSERT_GT(payload.size(), 2u * 65536u);
  // Parts of 65536 bytes, rounded up; every frame adds an 8-byte header to its share of the
  // payload.
  const std::size_t parts = (payload.size() + 65535) / 65536;
  EXPECT_EQ(frames.size(), payload.size() + 8 * parts);
  // Fed whole, in 1000-byte steps and in 7-byte steps that cut headers and length fields at odd
  // places; every step before the last must leave the reader waiting.
  for (const std::size_t step : {frames.size(), std::size_t{1000}, std::size_t{7}}) {
    SCOPED_TRACE(step);
    cls_Reader reader;
    Status status = Status::NeedMore;
    for (std::size_t at = 0; at < frames.size(); at += step) {
      ASSERT_EQ(status, Status::NeedMore) << at;
      status = reader.Feed(frames.data() + at, std::min(step, frames.size() - at));
    }
    ASSERT_EQ(status, Status::Complete) << reader.Reason();
    EXPECT_EQ(reader.Arguments(), arguments);
    EXPECT_EQ(reader.Received(), frames.size());
  }
  // Parts of other sizes than the sender's are joined the same way.
  const std::string small = Le32(256) + Le32(3) + Le32(1).substr(0, 3) + Le32(255) + Le32(6) + Le32(1).substr(3) +
                            Le32(1) + "x";
  // The 3-byte part ends inside the count; the last frame's 6 bytes hold the count's fourth byte,
  // the length 1 and "x", so together they are the payload of {"x"}.
  cls_Reader reader;
  EXPECT_EQ(reader.Feed(small.data(), small.size()), Status::Complete) << reader.Reason();
  EXPECT_EQ(reader.Arguments(), Args{"x"});
}

TEST(HandOver, LimitOfAWholeCommandLine) {
  try {
    // 16777216 - 7 bytes of argument plus count and length make 16777217 payload bytes, one past
    // the limit, so Encode throws.
    nms_HandOver::Encode({std::string(16 * 1024 * 1024 - 7, 'a')});
    FAIL() << "a command line beyond 16 MiB was encoded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "The command line is too long to hand over (16777217 bytes, at most 16777216)");
  }
  // 256 full parts are the most a receiver holds; a further byte is refused at its header.
  const std::string part = Le32(256) + Le32(65536) + std::string(65536, 'p');
  cls_Reader reader;
  // 256 full parts already hold 16777216 bytes, each accepted and waiting for more.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(reader.Feed(part.data(), part.size()), Status::NeedMore) << i;
  const std::string last = Le32(255) + Le32(1);
  EXPECT_EQ(reader.Feed(last.data(), last.size()), Status::Refused);
  // The reason gives the total the command line would reach: 256 × 65536 + 1 = 16777217.
  EXPECT_EQ(reader.Reason(), "Command line too long (16777217 bytes, at most 16777216)");
}

TEST(HandOver, TruncatedFrameWaits) {
  const std::string frame = nms_HandOver::Encode({"/tmp/abc.txt"});
  cls_Reader reader;
  // One byte short: every byte given is taken, and no arguments appear before completion.
  EXPECT_EQ(reader.Feed(frame.data(), frame.size() - 1), Status::NeedMore);
  EXPECT_EQ(reader.Received(), frame.size() - 1);
  EXPECT_TRUE(reader.Arguments().empty());
}

// Lists the corpus's regular files sorted, so the inputs run in the same order each time.
std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(tavtest::DataPath("platform/data/handover_corpus")))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(HandOverCorpus, EveryInputKeepsTheReadersProperties) {
  const auto files = CorpusFiles();
  // At least 16 inputs, so an emptied or misplaced corpus folder fails instead of checking
  // nothing.
  ASSERT_GE(files.size(), 16u);
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = tavtest::ReadFile(path.string());
    EXPECT_EQ(handovertest::CheckHandOverInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
              "");
  }
}

}  // namespace
