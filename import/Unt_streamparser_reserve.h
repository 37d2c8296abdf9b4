// Sizes the columns of a data session: the rows of a data part estimated from the bytes
// ahead of it, the session's columns made with room for them, and the room a full column
// grows by. Sizes only: what is reserved never changes what a parse reads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "import/Unt_importexport.h"

namespace nms_SessionReserve {

// Line ends in [begin, end): LF, and CR not followed by LF (a CR at `end` counts).
std::size_t CountLineEnds(const char* begin, const char* end);

// Rows of the data part that begins at `begin` (the current character's byte), with the
// bytes up to `end` in memory and `remaining` bytes of the source after the current
// character. Exact
// when the session ends (a line that begins with "#") or the bytes end within the first
// sample; otherwise the line density of samples spread over the bytes in memory, scaled
// to the bytes that remain, a little generous (a close estimate is never trimmed, so
// never copied).
std::size_t EstimateRows(const char* begin, const char* end, std::uint64_t remaining);

// Replaces the columns of `session` by `count` new ones, each with room for `rows`
// samples. The room is a hint: a reservation that fails is given up, and the columns then
// grow as they fill.
void MakeColumns(cls_Columns& session, std::size_t count, std::size_t rows);

// The room to add to a full column of `size` samples, `consumed` bytes of the data part
// read and `remaining` bytes to come: the values still expected at the density seen so
// far (never more than bytes remain), and at least a quarter more than it holds.
std::size_t Growth(std::size_t size, std::uint64_t consumed, std::uint64_t remaining);

// Asks for huge pages under the whole 2 MiB pages of a buffer of `bytes` bytes (buffers of
// 4 MiB and more): their first touch then faults once per 2 MiB instead of once per 4 KiB,
// which costs about as much as parsing the numbers that fill them. A hint: nothing
// happens where the system has none.
void AdviseHugePages(const void* data, std::size_t bytes);

// Half the physical memory in bytes (1 GiB when it cannot be told): the default limit of
// what the post-processing of one session may make.
std::uint64_t DefaultPostProcessLimit();

}  // namespace nms_SessionReserve
