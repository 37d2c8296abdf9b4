// The byte sources of the data parser: mapped files, chunked descriptors and pipes, texts;
// windows, marks and reading back, and a parse through each kind.
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "import/Unt_bytesource.h"
#include "platform/Exceptions.h"
#include "tests/import/streamparser_fixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Every byte of the source, read window by window from the start.
std::string ReadAll(cls_ByteSource& source) {
  std::string bytes;
  std::uint64_t position = 0;
  while (source.Fetch(position)) {
    const st_ByteWindow& w = source.Window();
    EXPECT_LE(w.Position, position);
    const char* from = w.Begin + (position - w.Position);
    bytes.append(from, w.End);
    position = w.Position + static_cast<std::uint64_t>(w.End - w.Begin);
  }
  return bytes;
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

}  // namespace

TEST(ByteSource, EveryKindGivesTheSameBytes) {
  tavtest::TempDir dir;
  const std::string bytes = Pattern(3 * 1024 * 1024 + 17) + "\r\n\x04\0end";
  const std::string path = dir.Write("data.txt", bytes);

  auto text = cls_ByteSource::FromText(bytes);
  EXPECT_EQ(ReadAll(*text), bytes);
  auto mapped = cls_ByteSource::OpenFile(path);
  EXPECT_TRUE(mapped->InMemory());
  EXPECT_EQ(mapped->Size(), bytes.size());
  EXPECT_EQ(ReadAll(*mapped), bytes);

  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto chunked = cls_ByteSource::FromDescriptor(fd);
  EXPECT_FALSE(chunked->InMemory());
  EXPECT_TRUE(chunked->SizeKnown());
  EXPECT_EQ(chunked->Size(), bytes.size());
  EXPECT_EQ(ReadAll(*chunked), bytes);
  ::close(fd);
}

TEST(ByteSource, MissingAndEmptyFiles) {
  tavtest::TempDir dir;
  try {
    cls_ByteSource::OpenFile(dir.File("missing.txt"));
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "Cannot open file '" + dir.File("missing.txt") + "': No such file or directory");
  }
  auto empty = cls_ByteSource::OpenFile(dir.Write("empty.txt", ""));
  EXPECT_FALSE(empty->Fetch(0));
  EXPECT_EQ(empty->Size(), 0u);
}

TEST(ByteSource, ChunkedSourceKeepsMarkedBytes) {
  tavtest::TempDir dir;
  const std::string bytes = Pattern(3 * 1024 * 1024);
  const int fd = ::open(dir.Write("data.txt", bytes).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto source = cls_ByteSource::FromDescriptor(fd);
  ASSERT_TRUE(source->Fetch(100));
  source->Mark(100);
  ASSERT_TRUE(source->Fetch(2500000));
  ASSERT_TRUE(source->Fetch(100));
  const st_ByteWindow& w = source->Window();
  EXPECT_EQ(w.Begin[100 - w.Position], bytes[100]);
  source->Unmark();
  EXPECT_FALSE(source->Fetch(bytes.size()));
  EXPECT_EQ(source->Window().Position + static_cast<std::uint64_t>(source->Window().End - source->Window().Begin),
            bytes.size());
  EXPECT_THROW(source->Fetch(100), EInOutError);
  ::close(fd);
}

using ByteSourceParse = tavtest::StreamParserTest;

// A first row longer than a chunk is read ahead and read again.
TEST_F(ByteSourceParse, ParseThroughChunksAndAPipe) {
  std::string first;
  for (int i = 0; i < 120000; ++i) first += std::to_string(100000000 + i) + " ";
  ASSERT_GT(first.size(), std::size_t{1} << 20);
  const std::string text = first + "\n" + first + "\n";

  tavtest::TempDir dir;
  const int fd = ::open(dir.Write("wide.txt", text).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto chunked = cls_ByteSource::FromDescriptor(fd);
  ASSERT_TRUE(parser->Parse(*chunked, ""));
  ::close(fd);
  ASSERT_EQ(Columns(), 120000u);
  EXPECT_EQ(Column(119999), (std::vector<double>{100119999, 100119999}));

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  std::string rows;
  for (int i = 0; i < 200000; ++i) rows += std::to_string(i) + "\t" + std::to_string(-i) + "\n";
  std::thread writer([&rows, fd = pipeFds[1]] {
    std::size_t done = 0;
    while (done < rows.size()) {
      const ssize_t n = ::write(fd, rows.data() + done, rows.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  Reset();
  std::vector<int> reports;
  parser->OnProgress = [&reports](int percent, bool&) { reports.push_back(percent); };
  auto piped = cls_ByteSource::FromDescriptor(pipeFds[0]);
  EXPECT_FALSE(piped->SizeKnown());
  const bool ok = parser->Parse(*piped, "");
  writer.join();
  ::close(pipeFds[0]);
  ASSERT_TRUE(ok);
  ASSERT_EQ(Columns(), 2u);
  ASSERT_EQ(Column(1).size(), 200000u);
  EXPECT_EQ(Column(1).back(), -199999);
  // Without a size the steps are mebibytes read.
  EXPECT_LE(reports.size(), 4u);
}

// A logger that restarts its file by truncation shrinks it under the mapping while it is
// read, on the calling thread or on the parallel pieces' threads: the read goes on over
// zeros and the parse ends in the positioned error where the file now ends.
TEST_F(ByteSourceParse, FileShrinkingWhileItIsReadIsAPositionedError) {
  // 20,000 rows of 7 bytes: 140,000 bytes, 35 pages of 4 KiB.
  std::string rows;
  for (int i = 0; i < 20000; ++i) rows += std::to_string(100000 + i) + "\n";
  ASSERT_EQ(rows.size(), 140000u);
  struct Case {
    const char* name;
    unsigned threads;
    std::uint64_t cut;  // the file's new size
    const char* message;
  };
  const Case cases[] = {
      // Where the parse stopped: a zero in the first line is read as a heading word first.
      {"emptied, one thread", 1, 0, "EParserError in Line 1, Character 2 : File changed while reading"},
      {"cut at a row, one thread", 1, 7 * 1000, "EParserError in Line 1001, Character 1 : File changed while reading"},
      {"cut in a row, one thread", 1, 7 * 1000 + 3,
       "EParserError in Line 1001, Character 4 : File changed while reading"},
      {"cut at a row, four threads", 4, 7 * 1000,
       "EParserError in Line 1001, Character 1 : File changed while reading"},
      {"emptied, four threads", 4, 0, "EParserError in Line 1, Character 2 : File changed while reading"},
      // Within the last page nothing faults: the file's size tells.
      {"cut in the last page", 4, 7 * 19999, "EParserError in Line 20000, Character 1 : File changed while reading"},
  };
  tavtest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("log.txt", rows);
    Reset();
    parser->ParallelThreads = c.threads;
    parser->PieceBytes = 4096;
    bool cut = false;
    parser->OnProgress = [&](int, bool&) {
      if (!cut) {
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.cut)), 0);
      }
      cut = true;
    };
    auto mapped = cls_ByteSource::OpenFile(path);
    ASSERT_TRUE(mapped->InMemory());
    std::string message;
    try {
      parser->Parse(*mapped, "");
    } catch (const nms_TavCommon::EParsingError& e) {
      message = e.Message;
    }
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(mapped->Changed());
  }
  // A file left as it was is no change.
  const std::string path = dir.Write("log.txt", rows);
  Reset();
  auto mapped = cls_ByteSource::OpenFile(path);
  EXPECT_TRUE(parser->Parse(*mapped, ""));
  EXPECT_FALSE(mapped->Changed());
  EXPECT_EQ(Column(0).size(), 20000u);
}

// A sparse file of zeros, mapped, and an endless run of zeros read in chunks: no line ever
// ends, yet the parse stops at once, at the first zero byte, which is no text.
TEST_F(ByteSourceParse, RunOfZerosStopsAtItsFirstByte) {
  tavtest::TempDir dir;
  const std::string path = dir.Write("sparse.dat", "");
  ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);  // 1 GiB of holes
  const int zeros = ::open("/dev/zero", O_RDONLY);
  ASSERT_GE(zeros, 0);
  struct Case {
    const char* name;
    std::unique_ptr<cls_ByteSource> source;
  };
  Case cases[] = {{"sparse file", cls_ByteSource::OpenFile(path)}, {"endless zeros", cls_ByteSource::FromDescriptor(zeros)}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    int reports = 0;
    parser->OnProgress = [&reports](int, bool&) { ++reports; };
    try {
      parser->Parse(*c.source, "");
      ADD_FAILURE() << "no error";
    } catch (const nms_TavCommon::EParsingError& e) {
      EXPECT_EQ(e.Message, "EParserError in Line 1, Character 1 : Zero byte: no character of a text");
    }
    EXPECT_EQ(reports, 0);  // it stops at the first byte, before the start's report
  }
  ::close(zeros);
}
