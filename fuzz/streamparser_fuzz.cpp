// libFuzzer target of the text data parser: any bytes must end in a result or a positioned
// parse error (its hint one line at most), with every value a finite double or the missing
// value of an empty field, and the same outcome four ways: the general data loop alone,
// the fast row reader on one thread, parallel pieces of a few bytes on four threads, and
// those again with the last percentage repeated (same values bit for bit, same log, same
// error, position and hint).
// Bytes before a first "\0\0" pair are the lines put in front of the stream.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"

namespace {

struct st_Outcome {
  std::string Text;  // how it ended, the columns' names and sizes
  std::vector<std::uint64_t> Bits;
  std::vector<std::string> Log;
  int Reports = 0;
};

// The log without the time of day of an entry and the duration of the parse.
std::vector<std::string> LogWithoutTimes(const cls_Log& log) {
  std::vector<std::string> lines = log.Lines->Lines();
  for (std::string& line : lines) {
    const std::size_t at = line.find("lines) in ");
    if (at != std::string::npos) line.erase(at);
    std::size_t clock = 0;
    while (clock < line.size() && (line[clock] == ' ' || line[clock] == ':' || line[clock] == '.' ||
                                   (line[clock] >= '0' && line[clock] <= '9')))
      ++clock;
    if (clock > 8) line.erase(0, clock);
  }
  return lines;
}

st_Outcome Run(const char* bytes, std::size_t size, const std::string& added, unsigned threads,
               std::uint64_t pieceBytes, bool fastRows, std::uint32_t repeatMs = 0) {
  cls_Log::ResetForTests();
  cls_Log log("Fuzz", nullptr);
  cls_StreamParser parser(&log);
  // Well below libFuzzer's memory limit: a resample or split beyond it must end in the
  // parse error, not in a reservation of gigabytes.
  parser.PostProcessLimit = std::uint64_t{64} << 20;
  parser.ParallelThreads = threads;
  parser.PieceBytes = pieceBytes;
  parser.FastRows = fastRows;
  parser.RepeatProgressMs = repeatMs;
  st_Outcome outcome;
  parser.OnProgress = [&outcome](int, bool&) { ++outcome.Reports; };
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::FromMemory(bytes, size);
  try {
    outcome.Text = parser.Parse(*source, added) ? "parsed" : "aborted";
  } catch (const nms_TavCommon::EParsingError& e) {
    if (e.Line == 0) __builtin_trap();  // lines count from 1
    if (e.Hint.find_first_of("\r\n") != std::string::npos) __builtin_trap();  // the hint is one line
    outcome.Text = e.ClassText() + " " + e.Message + " " + std::to_string(e.Line) + ":" + std::to_string(e.Character) +
                   " " + e.Hint;
  } catch (const Exception& e) {
    outcome.Text = "Exception " + e.Message;  // the resample failure and the other plain failures
  }
  for (const cls_Column* column : parser.Result) {
    outcome.Text += " | " + column->Name + " " + std::to_string(column->size());
    for (double v : *column) {
      if (!std::isfinite(v) && !nms_ImportExport::IsMissing(v)) __builtin_trap();
      std::uint64_t b;
      std::memcpy(&b, &v, sizeof b);
      outcome.Bits.push_back(b);
    }
  }
  outcome.Log = LogWithoutTimes(log);
  return outcome;
}

void ExpectSame(const st_Outcome& a, const st_Outcome& b) {
  if (a.Text != b.Text || a.Bits != b.Bits || a.Log != b.Log) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  std::string added;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
      added.assign(bytes, i);
      bytes += i + 2;
      size -= i + 2;
      break;
    }
  }
  const st_Outcome reference = Run(bytes, size, added, 1, std::uint64_t{1} << 20, false);
  if (reference.Reports > 205) __builtin_trap();  // about one report per hundredth of the stream
  ExpectSame(reference, Run(bytes, size, added, 1, std::uint64_t{1} << 20, true));
  const st_Outcome parallel = Run(bytes, size, added, 4, 1 + size % 7, true);
  ExpectSame(reference, parallel);
  if (parallel.Reports > 205) __builtin_trap();
  // Repeating the last percentage, the parsing thread reports while the others count and
  // size (no bound on the reports: they follow the clock).
  ExpectSame(reference, Run(bytes, size, added, 4, 1 + size % 5, true, 1));
  return 0;
}
