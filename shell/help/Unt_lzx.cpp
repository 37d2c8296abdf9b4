// LZX decompression of a compiled help file's compressed section.
#include "shell/help/Unt_lzx.h"

#include <algorithm>
#include <array>

namespace {

enum : int { kVerbatim = 1, kAligned = 2, kUncompressed = 3 };
constexpr std::size_t kLiterals = 256;
constexpr std::size_t kLengthSymbols = 249;
constexpr std::size_t kMaxSlots = 51;
// Past the end the stream reads as zeros, as far as the decoder may read ahead; further
// is damage.
constexpr std::size_t kMaxOverrun = 16;

// Extra offset bits and offset base of each position slot.
struct st_Slots {
  std::array<unsigned, kMaxSlots> Extra{};
  std::array<std::uint32_t, kMaxSlots> Base{};
  st_Slots() {
    std::uint32_t base = 0;
    for (std::size_t i = 0; i < kMaxSlots; ++i) {
      Extra[i] = i < 4 ? 0 : std::min<unsigned>(static_cast<unsigned>(i - 2) / 2, 17);
      Base[i] = base;
      base += 1u << Extra[i];
    }
  }
};
const st_Slots kSlots;

unsigned PositionSlots(unsigned windowBits) {
  static constexpr unsigned kByBits[] = {30, 32, 34, 36, 38, 42, 50};
  return kByBits[windowBits - 15];
}

std::uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

// The stream as 16-bit little-endian words read from their top bit, or (inside an
// uncompressed block) as bytes.
class cls_LzxDecoder::cls_Bits {
public:
  cls_Bits(std::string_view input, std::size_t at) : in_(input), pos_(at) {}

  // Up to 17 bits; false once the stream has run out.
  bool Read(unsigned n, std::uint32_t& value) {
    if (n > 16) {
      std::uint32_t high = 0, low = 0;
      if (!Read(16, high) || !Read(n - 16, low)) return false;
      value = high << (n - 16) | low;
      return true;
    }
    Fill();
    value = n == 0 ? 0 : buffer_ >> (32 - n);
    buffer_ = n == 0 ? buffer_ : buffer_ << n;
    left_ -= n;
    return overrun_ <= kMaxOverrun;
  }
  // Drops the bits up to the next 16-bit boundary (the end of a frame).
  void Align() {
    const unsigned n = left_ & 15u;
    if (n != 0) buffer_ <<= n;
    left_ -= n;
  }
  // Where the unread whole words begin (after Align).
  std::size_t BytePosition() const { return pos_ - left_ / 8; }
  // An uncompressed block: 1 to 16 bits of padding up to the next word, then bytes.
  void EnterBytes() {
    const std::size_t words = left_ / 16;
    pos_ = pos_ - 2 * words + ((left_ & 15u) == 0 ? 2 : 0);
    buffer_ = 0;
    left_ = 0;
  }
  bool Byte(std::uint8_t& value) {
    if (pos_ >= in_.size()) return false;
    value = static_cast<std::uint8_t>(in_[pos_++]);
    return true;
  }
  bool Bytes(std::string& out, std::size_t n) {
    if (pos_ > in_.size() || in_.size() - pos_ < n) return false;
    out.append(in_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  std::size_t Position() const { return pos_; }

private:
  void Fill() {
    while (left_ <= 16) {
      std::uint32_t word = 0;
      if (pos_ < in_.size() && in_.size() - pos_ >= 2) {
        word = static_cast<std::uint8_t>(in_[pos_]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[pos_ + 1])) << 8;
      } else {
        overrun_ += 2;
      }
      pos_ += 2;
      buffer_ |= word << (16 - left_);
      left_ += 16;
    }
  }

  std::string_view in_;
  std::size_t pos_;
  std::uint32_t buffer_ = 0;
  unsigned left_ = 0;
  std::size_t overrun_ = 0;
};

cls_LzxDecoder::cls_LzxDecoder(std::string_view input, unsigned windowBits, std::size_t framesPerReset,
                               std::vector<std::uint64_t> frameOffsets, std::uint64_t outputSize)
    : input_(input),
      windowBits_(windowBits),
      framesPerReset_(framesPerReset),
      frameOffsets_(std::move(frameOffsets)),
      outputSize_(outputSize) {
  valid_ = windowBits >= 15 && windowBits <= 21 && framesPerReset >= 1;
  if (!valid_) return;
  positionSlots_ = PositionSlots(windowBits);
  main_.Lengths.assign(kLiterals + positionSlots_ * 8, 0);
  length_.Lengths.assign(kLengthSymbols, 0);
  aligned_.Lengths.assign(8, 0);
  pretree_.Lengths.assign(20, 0);
}

bool cls_LzxDecoder::DecodeUpTo(std::uint64_t size) {
  size = std::min(size, outputSize_);
  while (out_.size() < size) {
    if (!valid_ || failed_ || !DecodeFrame()) {
      failed_ = true;
      return false;
    }
  }
  return true;
}

void cls_LzxDecoder::ResetState() {
  r0_ = r1_ = r2_ = 1;
  headerRead_ = false;
  intelFileSize_ = 0;
  intelStarted_ = false;
  blockType_ = 0;
  blockLength_ = 0;
  blockRemaining_ = 0;
  raw_ = false;
  std::fill(main_.Lengths.begin(), main_.Lengths.end(), 0);
  std::fill(length_.Lengths.begin(), length_.Lengths.end(), 0);
}

bool cls_LzxDecoder::DecodeFrame() {
  const std::size_t frameStart = window_.size();
  const std::size_t frame = frameStart / kFrameSize;
  // Each frame's bits begin where the table says.
  if (frame >= frameOffsets_.size() || frameOffsets_[frame] > input_.size()) return false;
  if (frame % framesPerReset_ == 0) ResetState();
  inputAt_ = static_cast<std::size_t>(frameOffsets_[frame]);
  const std::size_t frameEnd = static_cast<std::size_t>(std::min<std::uint64_t>(frameStart + kFrameSize, outputSize_));
  cls_Bits bits(input_, inputAt_);
  while (window_.size() < frameEnd) {
    if (blockRemaining_ == 0 && !ReadBlockHeader(bits)) return false;
    const std::int64_t run = std::min<std::int64_t>(blockRemaining_, static_cast<std::int64_t>(frameEnd - window_.size()));
    if (!DecodeRun(bits, run, frameStart + kFrameSize)) return false;
  }
  // The last frame may be encoded whole: what lies past the stream's end is dropped.
  window_.resize(frameEnd);
  out_.append(window_, frameStart, frameEnd - frameStart);
  TranslateCalls(frameStart);
  return true;
}

bool cls_LzxDecoder::ReadBlockHeader(cls_Bits& bits) {
  if (raw_) {
    // An uncompressed block of odd length is followed by a padding byte.
    std::uint8_t pad = 0;
    if ((blockLength_ & 1u) != 0 && !bits.Byte(pad)) return false;
    const std::size_t at = bits.Position();
    bits = cls_Bits(input_, at);
    raw_ = false;
  }
  std::uint32_t value = 0;
  if (!headerRead_) {
    std::uint32_t high = 0, low = 0;
    if (!bits.Read(1, value)) return false;
    if (value != 0 && (!bits.Read(16, high) || !bits.Read(16, low))) return false;
    intelFileSize_ = value != 0 ? high << 16 | low : 0;
    headerRead_ = true;
  }
  std::uint32_t type = 0, high = 0, low = 0;
  if (!bits.Read(3, type) || !bits.Read(16, high) || !bits.Read(8, low)) return false;
  blockType_ = static_cast<int>(type);
  blockLength_ = high << 8 | low;
  blockRemaining_ = blockLength_;
  if (blockLength_ == 0) return false;
  switch (blockType_) {
    case kAligned:
      for (std::uint8_t& length : aligned_.Lengths) {
        if (!bits.Read(3, value)) return false;
        length = static_cast<std::uint8_t>(value);
      }
      if (!Build(aligned_) || aligned_.Empty) return false;
      [[fallthrough]];
    case kVerbatim:
      if (!ReadLengths(bits, main_.Lengths, 0, kLiterals) ||
          !ReadLengths(bits, main_.Lengths, kLiterals, main_.Lengths.size()) || !Build(main_) || main_.Empty)
        return false;
      if (main_.Lengths[0xE8] != 0) intelStarted_ = true;
      // The length tree is empty when no match is longer than 8 bytes.
      return ReadLengths(bits, length_.Lengths, 0, kLengthSymbols) && Build(length_);
    case kUncompressed: {
      intelStarted_ = true;
      bits.EnterBytes();
      std::uint32_t* repeated[] = {&r0_, &r1_, &r2_};
      for (std::uint32_t* r : repeated) {
        std::string four;
        if (!bits.Bytes(four, 4)) return false;
        *r = Le32(four.data());
      }
      raw_ = true;
      return true;
    }
    default:
      return false;
  }
}

bool cls_LzxDecoder::ReadLengths(cls_Bits& bits, std::vector<std::uint8_t>& lengths, std::size_t first,
                                 std::size_t last) {
  std::uint32_t value = 0;
  for (std::uint8_t& length : pretree_.Lengths) {
    if (!bits.Read(4, value)) return false;
    length = static_cast<std::uint8_t>(value);
  }
  if (!Build(pretree_) || pretree_.Empty) return false;
  const auto delta = [](std::uint8_t old, unsigned code) { return static_cast<std::uint8_t>((old + 17 - code) % 17); };
  for (std::size_t x = first; x < last;) {
    unsigned code = 0;
    if (!Decode(bits, pretree_, code)) return false;
    if (code <= 16) {
      lengths[x] = delta(lengths[x], code);
      ++x;
      continue;
    }
    std::size_t run = 0;
    unsigned repeated = 0;
    if (code == 17 || code == 18) {
      if (!bits.Read(code == 17 ? 4 : 5, value)) return false;
      run = value + (code == 17 ? 4 : 20);
    } else {
      if (!bits.Read(1, value) || !Decode(bits, pretree_, repeated) || repeated > 16) return false;
      run = value + 4;
    }
    if (run > last - x) return false;
    // A run of one length takes it from the first length's delta.
    const std::uint8_t length = code == 19 ? delta(lengths[x], repeated) : 0;
    for (std::size_t end = x + run; x < end; ++x) lengths[x] = length;
  }
  return true;
}

// Canonical codes from the lengths: false when the lengths ask for more codes than there
// are. An incomplete set is allowed; its unused codes fail when they are met.
bool cls_LzxDecoder::Build(st_Tree& tree) {
  std::fill(std::begin(tree.Count), std::end(tree.Count), 0);
  for (std::uint8_t length : tree.Lengths) ++tree.Count[length];
  tree.Empty = tree.Count[0] == tree.Lengths.size();
  std::int32_t left = 1;
  for (int length = 1; length <= 16; ++length) {
    left = left * 2 - tree.Count[length];
    if (left < 0) return false;
  }
  std::uint16_t offsets[17] = {};
  for (int length = 1; length < 16; ++length) offsets[length + 1] = offsets[length] + tree.Count[length];
  tree.Symbols.assign(tree.Lengths.size(), 0);
  for (std::size_t symbol = 0; symbol < tree.Lengths.size(); ++symbol) {
    if (tree.Lengths[symbol] != 0) tree.Symbols[offsets[tree.Lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
  }
  return true;
}

bool cls_LzxDecoder::Decode(cls_Bits& bits, const st_Tree& tree, unsigned& symbol) {
  if (tree.Empty) return false;
  std::int32_t code = 0, first = 0, index = 0;
  for (int length = 1; length <= 16; ++length) {
    std::uint32_t bit = 0;
    if (!bits.Read(1, bit)) return false;
    code |= static_cast<std::int32_t>(bit);
    const std::int32_t count = tree.Count[length];
    if (code - first < count) {
      symbol = tree.Symbols[static_cast<std::size_t>(index + code - first)];
      return true;
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return false;
}

bool cls_LzxDecoder::DecodeRun(cls_Bits& bits, std::int64_t run, std::size_t frameLimit) {
  if (raw_) {
    if (!bits.Bytes(window_, static_cast<std::size_t>(run))) return false;
    blockRemaining_ -= run;
    return true;
  }
  const std::size_t window = std::size_t{1} << windowBits_;
  std::int64_t left = run;
  while (left > 0) {
    unsigned symbol = 0;
    if (!Decode(bits, main_, symbol)) return false;
    if (symbol < kLiterals) {
      window_.push_back(static_cast<char>(symbol));
      --left;
      continue;
    }
    symbol -= kLiterals;
    std::uint32_t length = symbol & 7u;
    if (length == 7) {
      unsigned footer = 0;
      if (!Decode(bits, length_, footer)) return false;
      length += footer;
    }
    length += 2;
    const unsigned slot = symbol >> 3;
    std::uint32_t offset = 0;
    if (slot > 2) {
      const unsigned extra = kSlots.Extra[slot];
      offset = kSlots.Base[slot] - 2;
      std::uint32_t verbatim = 0;
      unsigned alignedBits = 0;
      if (blockType_ == kAligned && extra >= 3) {
        if (extra > 3 && !bits.Read(extra - 3, verbatim)) return false;
        if (!Decode(bits, aligned_, alignedBits)) return false;
        offset += (verbatim << 3) + alignedBits;
      } else {
        if (!bits.Read(extra, verbatim)) return false;
        offset += verbatim;
      }
      r2_ = r1_;
      r1_ = r0_;
      r0_ = offset;
    } else if (slot == 0) {
      offset = r0_;
    } else if (slot == 1) {
      offset = r1_;
      r1_ = r0_;
      r0_ = offset;
    } else {
      offset = r2_;
      r2_ = r0_;
      r0_ = offset;
    }
    // A match stays inside its frame and refers to bytes already decoded in the window.
    if (length > frameLimit - window_.size() || offset == 0 || offset > window_.size() || offset > window)
      return false;
    const std::size_t from = window_.size() - offset;
    for (std::uint32_t i = 0; i < length; ++i) window_.push_back(window_[from + i]);
    left -= length;
  }
  // A match may run past the end of its block into the next one's share.
  blockRemaining_ -= run - left;
  return blockRemaining_ >= 0;
}

// Undoes the encoder's translation of call targets (0xE8 followed by an absolute address)
// in the frame just decoded; the window keeps the bytes as they came.
void cls_LzxDecoder::TranslateCalls(std::size_t frameStart) {
  const std::size_t size = out_.size() - frameStart;
  if (!intelStarted_ || intelFileSize_ == 0 || frameStart / kFrameSize >= 32768 || size <= 10) return;
  const std::int64_t fileSize = static_cast<std::int32_t>(intelFileSize_);
  char* data = out_.data() + frameStart;
  std::int64_t position = static_cast<std::int64_t>(frameStart);
  for (std::size_t i = 0; i < size - 10;) {
    if (static_cast<std::uint8_t>(data[i]) != 0xE8) {
      ++i;
      ++position;
      continue;
    }
    const std::int64_t absolute = static_cast<std::int32_t>(Le32(data + i + 1));
    if (absolute >= -position && absolute < fileSize) {
      const std::int64_t relative = absolute >= 0 ? absolute - position : absolute + fileSize;
      const auto value = static_cast<std::uint32_t>(relative);
      for (int b = 0; b < 4; ++b) data[i + 1 + b] = static_cast<char>(value >> (8 * b));
    }
    i += 5;
    position += 5;
  }
}
