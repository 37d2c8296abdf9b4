// libFuzzer target of the help-file reader: any bytes opened as a compiled help file must
// end in answers or refusals of every request the help viewer makes (objects, names,
// pages, context topics, the default topic, popup texts), never in a crash, a hang or an
// allocation beyond the reader's cap (tests/shell/help/help_corpus_check.h lists the requests).
//
// Seeds: fuzz/corpus/help (replayed by the shell tests). A bounded run:
//   help_fuzz <work corpus dir> fuzz/corpus/help -max_total_time=600 -rss_limit_mb=2048
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/shell/help/help_corpus_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  helptest::AskEveryRequest(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
