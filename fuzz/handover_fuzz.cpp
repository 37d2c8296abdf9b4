// libFuzzer target of the hand-over reader: any bytes must end in a complete message, a
// refusal or "need more", the same way whether they arrive at once or in pieces of any
// size (tests/platform/handover_check.h lists the properties).
//
// Seeds: tests/platform/data/handover_corpus (replayed by the platform tests). A bounded run,
// with inputs long enough for messages of several 64 KiB parts:
//   handover_fuzz <work corpus dir> tests/platform/data/handover_corpus -max_len=200000 -max_total_time=600
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/platform/handover_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broken = handovertest::CheckHandOverInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "handover_fuzz: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
