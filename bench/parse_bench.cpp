// Time and peak memory of the text data parser against bare std::from_chars passes over the
// same generated files, measured in the same run: on one thread the parser at least 1.2
// times as fast as the bare pass, on every core within 1.2 times the bare parallel pass's
// time, at most 9 bytes of heap per number beside the mapped file.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "import/Unt_streamparser_reserve.h"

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

// The mapped file, mapped afresh for every pass: the first touch of its pages is part of
// every pass, the parser's included.
struct st_Mapped {
  explicit st_Mapped(const st_File& file) : Size(file.Size) {
    const int fd = ::open(file.Path.c_str(), O_RDONLY);
    Data = static_cast<const char*>(::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, fd, 0));
    ::close(fd);
  }
  ~st_Mapped() { ::munmap(const_cast<char*>(Data), Size); }
  st_Mapped(const st_Mapped&) = delete;
  st_Mapped& operator=(const st_Mapped&) = delete;
  const char* Data;
  std::size_t Size;
};

// Columns reserved for `rows` samples each, on huge pages: no pass ever grows or copies them.
std::vector<std::vector<double>> ReservedColumns(std::size_t columns, std::size_t rows) {
  std::vector<std::vector<double>> result(columns);
  for (auto& column : result) {
    column.reserve(rows);
    nms_SessionReserve::AdviseHugePages(column.data(), column.capacity() * sizeof(double));
  }
  return result;
}

// The reference on one thread: every number of the mapped file through std::from_chars
// into columns reserved for exactly the file's rows.
double BarePass(const st_File& file, std::size_t& numbers) {
  st_Mapped map(file);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<double>> columns = ReservedColumns(file.Columns, file.Rows);
  bench::FromCharsColumns(map.Data, map.Size, columns);
  const double seconds = bench::SecondsSince(start);
  numbers = bench::CountNumbers(columns);
  return seconds;
}

// The reference on `threads` threads: the mapped file cut at line starts into one part per
// thread, each part through std::from_chars into columns of its own, reserved for all the
// rows it can hold, on huge pages. The parts are not joined: a pass that does less than
// the parser, so the ratio flatters nothing.
double BareParallelPass(const st_File& file, unsigned threads, std::size_t& numbers) {
  st_Mapped map(file);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<std::vector<double>>> parts(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      const char* begin = map.Data + map.Size * t / threads;
      const char* end = map.Data + map.Size * (t + 1) / threads;
      while (t > 0 && begin < map.Data + map.Size && begin[-1] != '\n') ++begin;
      while (t + 1 < threads && end < map.Data + map.Size && end[-1] != '\n') ++end;
      const double share = static_cast<double>(end - begin) / static_cast<double>(map.Size);
      parts[t] = ReservedColumns(file.Columns, static_cast<std::size_t>(static_cast<double>(file.Rows) * share * 1.25) + 1024);
      if (end > begin) bench::FromCharsColumns(begin, static_cast<std::size_t>(end - begin), parts[t]);
    });
  }
  for (std::thread& t : pool) t.join();
  const double seconds = bench::SecondsSince(start);
  numbers = 0;
  for (const auto& part : parts) numbers += bench::CountNumbers(part);
  return seconds;
}

struct st_ParserRun {
  double Seconds = 0;
  std::size_t Numbers = 0;
  double PeakBytes = 0;  // of the heap, above what it held before the parse
};

st_ParserRun ParserPass(const st_File& file, unsigned threads) {
  st_ParserRun run;
  const std::size_t before = bench::HeapBytes();
  bench::ResetHeapPeak();
  {
    cls_Log log("Bench", nullptr);
    cls_StreamParser parser(&log);
    parser.ParallelThreads = threads;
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

void CheckCount(const char* what, std::size_t numbers, std::size_t expected) {
  if (numbers == expected) return;
  std::cerr << what << " read " << numbers << " numbers, expected " << expected << "\n";
  std::exit(1);
}

void Measure(const st_File& file, unsigned threads) {
  constexpr int Runs = 5;
  const std::size_t expected = file.Rows * file.Columns;
  double bare = 1e300, bareParallel = 1e300, single = 1e300, parallel = 1e300;
  double singlePeak = 0, parallelPeak = 0;
  for (int i = 0; i < Runs; ++i) {
    std::size_t numbers = 0;
    bare = std::min(bare, BarePass(file, numbers));
    CheckCount("bare pass", numbers, expected);
    bareParallel = std::min(bareParallel, BareParallelPass(file, threads, numbers));
    CheckCount("bare parallel pass", numbers, expected);
    const st_ParserRun one = ParserPass(file, 1);
    CheckCount("parser, 1 thread", one.Numbers, expected);
    single = std::min(single, one.Seconds);
    singlePeak = std::max(singlePeak, one.PeakBytes);
    const st_ParserRun all = ParserPass(file, threads);
    CheckCount("parser, parallel", all.Numbers, expected);
    parallel = std::min(parallel, all.Seconds);
    parallelPeak = std::max(parallelPeak, all.PeakBytes);
  }
  const double mb = static_cast<double>(file.Size) / 1e6;
  const double numbers = static_cast<double>(expected);
  std::printf("%s: %zu rows x %zu columns, %.1f MB (best of %d)\n", file.Name.c_str(), file.Rows, file.Columns, mb,
              Runs);
  std::printf("  bare from_chars, 1 thread, reserved, huge pages:  %7.1f ms %8.1f MB/s\n", bare * 1e3, mb / bare);
  std::printf("  parser, 1 thread:                                 %7.1f ms %8.1f MB/s  bare/parser %.2f (target >= 1.2)\n",
              single * 1e3, mb / single, bare / single);
  std::printf("  bare from_chars, %u threads, reserved, huge pages: %7.1f ms %8.1f MB/s\n", threads,
              bareParallel * 1e3, mb / bareParallel);
  std::printf("  parser, %u threads:                                %7.1f ms %8.1f MB/s  parser/bare %.2f (target <= 1.2)\n",
              threads, parallel * 1e3, mb / parallel, parallel / bareParallel);
  // The file itself is mapped, not copied: the parse holds the file's pages plus the heap.
  std::printf("  peak heap per number beside the mapped file: 1 thread %.2f bytes, %u threads %.2f bytes (target <= 9)\n",
              singlePeak / numbers, threads, parallelPeak / numbers);
}

}  // namespace

int main() {
  char folder[] = "/tmp/tav-parse-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const st_File files[] = {WriteFile(folder, "servo_1M_x4", 1000000, 4), WriteFile(folder, "pairs_10M_x2", 10000000, 2)};
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (const st_File& file : files) Measure(file, threads);
  for (const st_File& file : files) std::remove(file.Path.c_str());
  ::rmdir(folder);
  return 0;
}
