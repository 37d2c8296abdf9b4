// libFuzzer target of the safe writer: any arrangement of files, folders, links and pipes,
// some of them a second user's in folders that others can write, and any path among them,
// must be written as the system resolves the path unless it passes the second user's link
// or folder or ends at their file, change nothing else, and leave no temporary file
// (tests/platform/safefile_check.h lists the properties). Run as root, so that the second
// user's entries can be made.
//
// Seeds: tests/platform/data/safefile_corpus (replayed by the platform tests). A bounded run:
//   safefile_fuzz <work corpus dir> tests/platform/data/safefile_corpus -max_total_time=600
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/platform/safefile_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A folder of this process in memory-backed storage when there is one.
  static const std::string scratch = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/") +
                                     "tav_safefile_fuzz_" + std::to_string(::getpid());
  const std::string broken = safefiletest::CheckSafeFileInput(data, size, scratch);
  if (!broken.empty()) {
    std::fprintf(stderr, "safefile_fuzz: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
