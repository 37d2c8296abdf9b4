// Throughput and peak memory of the text data parser against a bare std::from_chars pass
// over the same generated files, measured in the same run.
//
// Prints MB/s of both, their ratio (target: at least 0.5) and the peak memory of the parse
// per parsed number beyond the file's own size (target: at most 12 bytes).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"

namespace {

struct st_File {
  std::string Name;
  std::string Path;
  std::size_t Rows = 0;
  std::size_t Columns = 0;
  std::uint64_t Size = 0;
};

// Rows like a servo drive's log: time, position, speed, current; 6 to 9 significant digits.
st_File WriteFile(const std::string& folder, const std::string& name, std::size_t rows, std::size_t columns) {
  st_File file{name, folder + "/" + name + ".txt", rows, columns, 0};
  std::ofstream out(file.Path, std::ios::binary);
  std::string block = bench::ServoHeader(columns);
  bench::Lcg random;
  for (std::size_t i = 0; i < rows; ++i) {
    bench::AppendServoRow(block, i, columns, random);
    if (block.size() > (1u << 20)) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out.close();
  struct stat st {};
  ::stat(file.Path.c_str(), &st);
  file.Size = static_cast<std::uint64_t>(st.st_size);
  return file;
}

// The reference: every number of the mapped file through std::from_chars into columns.
double BarePass(const st_File& file, std::size_t& numbers) {
  const int fd = ::open(file.Path.c_str(), O_RDONLY);
  auto* data = static_cast<const char*>(::mmap(nullptr, file.Size, PROT_READ, MAP_PRIVATE, fd, 0));
  ::close(fd);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<double>> columns(file.Columns);
  bench::FromCharsColumns(data, file.Size, columns);
  const double seconds = bench::SecondsSince(start);
  numbers = bench::CountNumbers(columns);
  ::munmap(const_cast<char*>(data), file.Size);
  return seconds;
}

struct st_ParserRun {
  double Seconds = 0;
  std::size_t Numbers = 0;
  double PeakBytes = 0;  // of the heap, above what it held before the parse
};

st_ParserRun ParserPass(const st_File& file) {
  st_ParserRun run;
  const std::size_t before = bench::HeapBytes();
  bench::ResetHeapPeak();
  {
    cls_Log log("Bench", nullptr);
    cls_StreamParser parser(&log);
    const auto start = std::chrono::steady_clock::now();
    auto source = cls_ByteSource::OpenFile(file.Path);
    if (!parser.Parse(*source, "")) {
      std::cerr << "parser: aborted\n";
      std::exit(1);
    }
    run.Seconds = bench::SecondsSince(start);
    for (const cls_Column* column : parser.Result) run.Numbers += column->size();
    run.PeakBytes = static_cast<double>(bench::HeapPeakBytes() - before);
  }
  return run;
}

void Measure(const st_File& file) {
  constexpr int Runs = 3;
  double bare = 1e300, parsed = 1e300;
  std::size_t bareNumbers = 0;
  st_ParserRun first;
  for (int i = 0; i < Runs; ++i) {
    bare = std::min(bare, BarePass(file, bareNumbers));
    const st_ParserRun run = ParserPass(file);
    if (i == 0) first = run;
    parsed = std::min(parsed, run.Seconds);
  }
  if (first.Numbers != bareNumbers) {
    std::cerr << "parser read " << first.Numbers << " numbers, the bare pass " << bareNumbers << "\n";
    std::exit(1);
  }
  const double mb = static_cast<double>(file.Size) / 1e6;
  const double ratio = (mb / parsed) / (mb / bare);
  std::printf("%s: %zu rows x %zu columns, %.1f MB\n", file.Name.c_str(), file.Rows, file.Columns, mb);
  std::printf("  bare std::from_chars pass: %8.1f MB/s\n", mb / bare);
  std::printf("  cls_StreamParser::Parse:   %8.1f MB/s\n", mb / parsed);
  std::printf("  ratio parser / bare:       %8.2f (target >= 0.5)\n", ratio);
  // The file itself is mapped, not copied: the parse holds the file size plus the heap.
  std::printf("  peak memory of the parse:  file size (mapped) + %.1f MB heap = %.2f bytes per number (target <= 12)\n",
              first.PeakBytes / 1e6, first.PeakBytes / static_cast<double>(first.Numbers));
}

}  // namespace

int main() {
  char folder[] = "/tmp/tav-parse-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const st_File files[] = {WriteFile(folder, "servo_1M_x4", 1000000, 4), WriteFile(folder, "pairs_10M_x2", 10000000, 2)};
  for (const st_File& file : files) Measure(file);
  for (const st_File& file : files) std::remove(file.Path.c_str());
  ::rmdir(folder);
  return 0;
}
