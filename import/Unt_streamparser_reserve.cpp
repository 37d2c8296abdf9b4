/*
 * Estimates how many rows a data part holds, makes the session's columns with that much room, and
 * works out how far a full column grows. EstimateRows counts line ends in a first sample of up to
 * 64 KiB. When a "#" line begins there, or every remaining byte lies inside that sample, the count
 * is exact. Otherwise it spreads 16 samples over the bytes in memory and scales their line density
 * to the bytes that remain. MakeColumns reserves from that estimate and Growth sizes later
 * reservations, each followed by AdviseHugePages.
 */
#include "import/Unt_streamparser_reserve.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace nms_SessionReserve {

namespace {
constexpr char CR = '\r';
constexpr char LF = '\n';
// Bytes looked at ahead of a data part to estimate its rows.
constexpr std::size_t SampleBytes = std::size_t{64} << 10;
}  // namespace

std::size_t CountLineEnds(const char* begin, const char* end) {
  std::size_t lines = 0;
  // A CR counts only when no LF follows it, so CR LF counts once.
  for (const char* q = begin; q < end; ++q) lines += *q == LF || (*q == CR && (q + 1 == end || q[1] != LF));
  return lines;
}

std::size_t EstimateRows(const char* begin, const char* end, std::uint64_t remainingBytes) {
  const std::size_t available = static_cast<std::size_t>(end - begin);
  const char* first = begin + std::min(available, SampleBytes);
  std::size_t lines = 1;
  for (const char* q = begin; q < first; ++q) {
    if (*q != LF && !(*q == CR && (q + 1 == first || q[1] != LF))) continue;
    // A "#" line ends the session, so the rows counted so far are all of them; 16 is the margin.
    if (q + 1 < first && q[1] == '#') return lines + 16;
    ++lines;
  }
  // The +1 adds Current's own byte, since `remainingBytes` starts after it.
  const std::uint64_t remaining = remainingBytes + 1;
  if (first == end && available >= remaining) return lines + 16;
  // Spread samples: files whose numbers grow longer down the rows are estimated as well.
  // A chunk of the source that ends within the first sample gives that sample alone.
  constexpr std::size_t Samples = 16, Piece = SampleBytes / Samples;
  std::size_t sampledLines = lines - 1, sampledBytes = static_cast<std::size_t>(first - begin);
  if (first != end) {
    sampledLines = sampledBytes = 0;
    for (std::size_t k = 0; k < Samples; ++k) {
      // The pieces run evenly from `begin` to `end`. With 1 MiB available and 4 KiB pieces, the
      // step is 69,632 bytes, and piece 15 ends at `end`.
      const char* from = begin + (available - Piece) / (Samples - 1) * k;
      const char* to = std::min(from + Piece, end);
      sampledLines += CountLineEnds(from, to);
      sampledBytes += static_cast<std::size_t>(to - from);
    }
  }
  // The +1 on each side keeps the division defined when nothing was sampled.
  const double density = static_cast<double>(sampledLines + 1) / static_cast<double>(sampledBytes + 1);
  const double rows = static_cast<double>(remaining) * density * (1.0 + 1.0 / 32);
  // A row takes at least a character and a line end, hence the cap of half the remaining bytes.
  return static_cast<std::size_t>(std::min(rows, static_cast<double>(remaining) / 2)) + 16;
}

void MakeColumns(cls_Columns& session, std::size_t count, std::size_t rows) {
  // The session holds raw owning pointers, so old columns are deleted here.
  for (cls_Column* column : session) delete column;
  session.clear();
  session.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto column = std::make_unique<cls_Column>();
    try {
      column->reserve(rows);
      AdviseHugePages(column->data(), column->capacity() * sizeof(double));
    } catch (const std::bad_alloc&) {
      // After one failed reservation, later columns get none and grow as they fill.
      rows = 0;
    } catch (const std::length_error&) {
      rows = 0;
    }
    // Because of `reserve(count)`, this push_back does not reallocate.
    session.push_back(column.release());
  }
}

std::size_t Growth(std::size_t size, std::uint64_t consumedBytes, std::uint64_t remainingBytes) {
  const double consumed = consumedBytes > 0 ? static_cast<double>(consumedBytes) : 1.0;
  const double remaining = static_cast<double>(remainingBytes);
  // For example, size 1000, consumed 10,000 and remaining 90,000 give about 9,572. Adding 1024
  // returns 10,596.
  const double expected = remaining * static_cast<double>(size + 1) / consumed * (1.0 + 1.0 / 16);
  return static_cast<std::size_t>(std::max(std::min(expected, remaining), static_cast<double>(size / 4)) + 1024);
}

void AdviseHugePages(const void* data, std::size_t bytes) {
  constexpr std::uintptr_t Huge = std::uintptr_t{2} << 20;
  if (data == nullptr || bytes < 2 * Huge) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // Rounds the start up and the end down to 2 MiB boundaries.
  const std::uintptr_t first = (begin + Huge - 1) & ~(Huge - 1);
  const std::uintptr_t last = (begin + bytes) & ~(Huge - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

std::uint64_t DefaultPostProcessLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::uint64_t{1} << 30;
  // Dividing before multiplying keeps the product smaller.
  return static_cast<std::uint64_t>(pages) / 2 * static_cast<std::uint64_t>(pageSize);
}

}  // namespace nms_SessionReserve
