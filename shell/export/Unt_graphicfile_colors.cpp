// The colour reduction of GIF pictures: exact palettes, median cut and Floyd-Steinberg.
#include "shell/export/Unt_graphicfile_colors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

namespace nms_GraphicColors {

namespace {

// A GIF colour table holds at most 256 entries, which also keeps every index within a uint8_t.
constexpr std::size_t kMaxColors = 256;

// Each entry is one distinct colour of the picture, with the number of pixels that have it.
struct Entry {
  std::array<int, 3> Channel;  // red, green, blue
  std::uint64_t Count;
};

std::array<int, 3> ChannelsOf(TColor c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// The pixels' own colours as the palette, when there are at most 256 of them.
bool ExactPalette(const TPixelImage& picture, st_IndexedPicture& out) {
  // Palette entries are numbered in the order the colours first appear.
  std::unordered_map<TColor, std::uint8_t> index;
  out.Indexes.resize(picture.Pixels.size());
  for (std::size_t i = 0; i < out.Indexes.size(); ++i) {
    const TColor c = ColorToRGB(picture.Pixels[i]);
    auto found = index.find(c);
    if (found == index.end()) {
      // A 257th distinct colour gives up, leaving `out` partly filled; ReduceColors clears it.
      if (index.size() == kMaxColors) return false;
      found = index.emplace(c, static_cast<std::uint8_t>(out.Palette.size())).first;
      out.Palette.push_back(c);
    }
    out.Indexes[i] = found->second;
  }
  out.Exact = true;
  return true;
}

// A box of the colour space: a range of the entries.
struct Box {
  // Begin and End are a half-open range of entries.
  std::size_t Begin, End;
  int WidestChannel = 0;
  int Range = 0;
};

void Measure(const std::vector<Entry>& entries, Box& box) {
  std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
  for (std::size_t i = box.Begin; i < box.End; ++i)
    for (int k = 0; k < 3; ++k) {
      lo[static_cast<std::size_t>(k)] = std::min(lo[static_cast<std::size_t>(k)], entries[i].Channel[static_cast<std::size_t>(k)]);
      hi[static_cast<std::size_t>(k)] = std::max(hi[static_cast<std::size_t>(k)], entries[i].Channel[static_cast<std::size_t>(k)]);
    }
  // Starting from -1 gives a single-colour box range 0 on channel 0. The strict > gives ties to
  // the lower channel: lo (10,20,30) and hi (50,20,90) give ranges 40, 0, 60, so channel 2 with
  // 60.
  box.Range = -1;
  for (int k = 0; k < 3; ++k) {
    const int range = hi[static_cast<std::size_t>(k)] - lo[static_cast<std::size_t>(k)];
    if (range > box.Range) box.Range = range, box.WidestChannel = k;
  }
}

// Median cut: the box with the widest channel is split at the median of its pixels along
// that channel, until there are 256 boxes or no box holds two colours.
std::vector<TColor> MedianCut(const TPixelImage& picture) {
  std::unordered_map<TColor, std::uint64_t> histogram;
  for (const TColor p : picture.Pixels) ++histogram[ColorToRGB(p)];
  std::vector<Entry> entries;
  entries.reserve(histogram.size());
  for (const auto& [colour, count] : histogram) entries.push_back({ChannelsOf(colour), count});
  // A fixed order, so that the same picture always gets the same palette.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Channel < b.Channel; });
  std::vector<Box> boxes{{0, entries.size()}};
  Measure(entries, boxes[0]);
  while (boxes.size() < kMaxColors) {
    Box* widest = nullptr;
    for (Box& box : boxes)
      if (box.End - box.Begin > 1 && (widest == nullptr || box.Range > widest->Range)) widest = &box;
    if (widest == nullptr) break;
    const auto channel = static_cast<std::size_t>(widest->WidestChannel);
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(widest->Begin);
    const auto last = entries.begin() + static_cast<std::ptrdiff_t>(widest->End);
    // The full-colour tie-break keeps the order, and so the split, the same from run to run.
    std::sort(first, last, [channel](const Entry& a, const Entry& b) {
      return a.Channel[channel] != b.Channel[channel] ? a.Channel[channel] < b.Channel[channel] : a.Channel < b.Channel;
    });
    std::uint64_t total = 0;
    for (auto e = first; e != last; ++e) total += e->Count;
    std::uint64_t running = 0;
    std::size_t split = widest->Begin;
    while (split < widest->End - 1 && running + entries[split].Count <= total / 2) running += entries[split++].Count;
    if (split == widest->Begin) ++split;  // both halves keep a colour
    Box upper{split, widest->End};
    // widest is used only before push_back, which may reallocate boxes and invalidate it.
    widest->End = split;
    Measure(entries, *widest);
    Measure(entries, upper);
    boxes.push_back(upper);
  }
  std::vector<TColor> palette;
  for (const Box& box : boxes) {
    std::array<std::uint64_t, 3> sum{0, 0, 0};
    std::uint64_t count = 0;
    for (std::size_t i = box.Begin; i < box.End; ++i) {
      for (std::size_t k = 0; k < 3; ++k) sum[k] += static_cast<std::uint64_t>(entries[i].Channel[k]) * entries[i].Count;
      count += entries[i].Count;
    }
    // The mean is weighted by pixel count and rounded; count is never zero, since every box holds
    // an entry with a count of at least 1. Pixels at 10, 10 and 13 give (33+1)/3 = 11.
    const auto mean = [&](std::size_t k) { return static_cast<std::uint8_t>((sum[k] + count / 2) / count); };
    palette.push_back(RGBColor(mean(0), mean(1), mean(2)));
  }
  return palette;
}

std::uint8_t Nearest(const std::vector<TColor>& palette, int r, int g, int b) {
  std::size_t best = 0;
  // The start value exceeds the largest possible distance, 3 times 255 squared; on equal distances
  // the lowest index wins.
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = GetRValue(palette[i]) - r, dg = GetGValue(palette[i]) - g, db = GetBValue(palette[i]) - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) bestDistance = distance, best = i;
  }
  return static_cast<std::uint8_t>(best);
}

// Floyd-Steinberg: each pixel's error (in sixteenths) goes 7 to the right, 3 below left,
// 5 below and 1 below right. The nearest palette colour is looked up by cells of 4 levels
// per channel, each found once for the cell's centre.
void Dither(const TPixelImage& picture, st_IndexedPicture& out, const std::function<void(int)>& progress) {
  const auto width = static_cast<std::size_t>(picture.Width);
  // There are 64 levels per channel; -1 marks a cell not yet looked up, which is why int16 is
  // used.
  std::vector<std::int16_t> cells(64 * 64 * 64, -1);
  // The error rows are shifted by one: slot x+1 belongs to pixel x, and slots 0 and width+1 take
  // what spills past the edges.
  std::vector<std::array<int, 3>> current(width + 2), next(width + 2);
  out.Indexes.resize(picture.Pixels.size());
  int reported = -1;
  for (int y = 0; y < picture.Height; ++y) {
    std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
    for (std::size_t x = 0; x < width; ++x) {
      const std::array<int, 3> source = ChannelsOf(ColorToRGB(picture.Pixels[static_cast<std::size_t>(y) * width + x]));
      std::array<int, 3> value;
      // The accumulated sixteenths are divided, truncating toward zero, and the result is clamped
      // to 0–255.
      for (std::size_t k = 0; k < 3; ++k) value[k] = std::clamp(source[k] + current[x + 1][k] / 16, 0, 255);
      // For example, value (200,100,7) falls in cell (50,25,1) = 206401, whose centre (202,102,6)
      // is what gets matched.
      const std::size_t cell = static_cast<std::size_t>(((value[0] >> 2) << 12) | ((value[1] >> 2) << 6) | (value[2] >> 2));
      if (cells[cell] < 0)
        cells[cell] = Nearest(out.Palette, (value[0] & ~3) + 2, (value[1] & ~3) + 2, (value[2] & ~3) + 2);
      const auto index = static_cast<std::uint8_t>(cells[cell]);
      out.Indexes[static_cast<std::size_t>(y) * width + x] = index;
      const std::array<int, 3> chosen = ChannelsOf(out.Palette[index]);
      for (std::size_t k = 0; k < 3; ++k) {
        // The error is measured from the clamped value, so a clamped pixel passes on only what it
        // could still show.
        const int error = value[k] - chosen[k];
        current[x + 2][k] += error * 7;
        next[x][k] += error * 3;
        next[x + 1][k] += error * 5;
        next[x + 2][k] += error;
      }
    }
    // After the swap, the old row is reused as `next` and cleared at the start of the next row.
    std::swap(current, next);
    // 100LL keeps the product from overflowing; each percentage is reported only once.
    const int percent = static_cast<int>(100LL * (y + 1) / picture.Height);
    if (progress && percent != reported) progress(reported = percent);
  }
}

}  // namespace

st_IndexedPicture ReduceColors(const TPixelImage& picture, const std::function<void(int)>& progress) {
  st_IndexedPicture out;
  // A picture with at most 256 colours keeps them exactly, with no dithering.
  if (ExactPalette(picture, out)) {
    if (progress) progress(100);
    return out;
  }
  // The partly filled result of the exact attempt is cleared before median cut.
  out = {};
  out.Palette = MedianCut(picture);
  Dither(picture, out, progress);
  return out;
}

}  // namespace nms_GraphicColors
