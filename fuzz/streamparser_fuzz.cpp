// libFuzzer target of the text data parser: any bytes must end in a result or a positioned
// parse error, with every value a finite double. Bytes before a first "\0\0" pair are the
// lines put in front of the stream.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"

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
  cls_Log log("Fuzz", nullptr);
  cls_StreamParser parser(&log);
  // Well below libFuzzer's memory limit: a resample or split beyond it must end in the
  // parse error, not in a reservation of gigabytes.
  parser.PostProcessLimit = std::uint64_t{64} << 20;
  int reports = 0;
  parser.OnProgress = [&reports](int, bool&) { ++reports; };
  std::unique_ptr<cls_ByteSource> source = cls_ByteSource::FromMemory(bytes, size);
  try {
    parser.Parse(*source, added);
  } catch (const nms_TavCommon::EParsingError& e) {
    if (e.Line == 0) __builtin_trap();  // lines count from 1
  } catch (const Exception&) {
    // the resample failure and the other plain failures
  }
  for (const cls_Column* column : parser.Result)
    for (double v : *column)
      if (!std::isfinite(v)) __builtin_trap();
  if (reports > 205) __builtin_trap();  // about one report per hundredth of the stream
  return 0;
}
