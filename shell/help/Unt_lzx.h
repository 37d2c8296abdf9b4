// Decompresses the LZX stream of a compiled help file's compressed section, frame by frame
// (32 KiB of output each), with every length, offset and table checked against the input
// and the output: damaged or crafted data ends in a refusal, never outside the buffers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cls_LzxDecoder {
public:
  static constexpr std::size_t kFrameSize = 0x8000;

  // `input`: the whole compressed stream (not copied: it must outlive the decoder);
  // `windowBits` 15 to 21; the bits of frame f begin at `frameOffsets[f]`, and the
  // decoder's state is reset every `framesPerReset` frames (at least 1);
  // `outputSize`: the uncompressed size of the stream. Invalid settings give a decoder
  // that refuses every frame.
  cls_LzxDecoder(std::string_view input, unsigned windowBits, std::size_t framesPerReset,
                 std::vector<std::uint64_t> frameOffsets, std::uint64_t outputSize);

  // Decodes frames until `bytes` holds at least `size` bytes of the stream (or all of it).
  // `bytes` only grows: the frames decoded stay. False when the data is damaged before that.
  bool DecodeUpTo(std::uint64_t size);
  const std::string& Bytes() const { return out_; }

private:
  struct st_Tree {
    std::vector<std::uint8_t> Lengths;
    std::uint16_t Count[17] = {};
    std::vector<std::uint16_t> Symbols;
    bool Empty = true;
  };
  class cls_Bits;

  bool DecodeFrame();
  void ResetState();
  bool ReadBlockHeader(cls_Bits& bits);
  bool ReadLengths(cls_Bits& bits, std::vector<std::uint8_t>& lengths, std::size_t first, std::size_t last);
  static bool Build(st_Tree& tree);
  static bool Decode(cls_Bits& bits, const st_Tree& tree, unsigned& symbol);
  bool DecodeRun(cls_Bits& bits, std::int64_t run, std::size_t frameLimit);
  void TranslateCalls(std::size_t frameStart);

  std::string_view input_;
  unsigned windowBits_;
  std::size_t framesPerReset_;
  std::vector<std::uint64_t> frameOffsets_;
  std::uint64_t outputSize_;
  bool valid_;
  bool failed_ = false;
  std::string window_;  // the decoded bytes as matches refer to them
  std::string out_;     // the same after the call translation

  // The state the stream carries from frame to frame, reset every framesPerReset frames.
  std::size_t inputAt_ = 0;  // where the bits of the frame begin
  unsigned positionSlots_ = 0;
  std::uint32_t r0_ = 1, r1_ = 1, r2_ = 1;
  bool headerRead_ = false;
  std::uint32_t intelFileSize_ = 0;
  bool intelStarted_ = false;
  int blockType_ = 0;
  std::uint32_t blockLength_ = 0;
  std::int64_t blockRemaining_ = 0;
  bool raw_ = false;  // inside an uncompressed block: inputAt_ is a byte position
  st_Tree main_, length_, aligned_, pretree_;
};
