// Replays the inputs that once broke the parser or that probe its limits (the fuzzer's
// regression corpus): each ends in the outcome pinned for it in fuzz_outcomes.txt, either
// a result of so many columns and samples or an error with its message, position and
// hint, and every value is finite (or the missing value of an empty field); sequentially
// and in parallel pieces alike.
#include <cmath>
#include <filesystem>
#include <map>

#include "tests/import/streamparser_fixture.h"
#include "tests/support/TestSupport.h"

using tavtest::StreamParserTest;

namespace {

// As the fuzz target: the bytes before a first "\0\0" pair are the added lines.
void SplitAddedLines(const std::string& input, std::string& text, std::string& added) {
  const std::size_t pair = input.find(std::string("\0\0", 2));
  if (pair == std::string::npos) {
    text = input;
    added.clear();
    return;
  }
  added = input.substr(0, pair);
  text = input.substr(pair + 2);
}

// File name, a TAB and the outcome, one file a line.
std::map<std::string, std::string> PinnedOutcomes() {
  std::map<std::string, std::string> pinned;
  const std::string text = tavtest::ReadFile(tavtest::DataPath("import/data/fuzz_outcomes.txt"));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) pinned[line.substr(0, tab)] = line.substr(tab + 1);
    start = end + 1;
  }
  return pinned;
}

}  // namespace

TEST_F(StreamParserTest, FuzzRegressionCorpusEndsInItsPinnedOutcome) {
  const std::filesystem::path folder = tavtest::DataPath("import/data/fuzz_regressions");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  ASSERT_FALSE(files.empty());
  std::sort(files.begin(), files.end());
  const std::map<std::string, std::string> pinned = PinnedOutcomes();
  EXPECT_EQ(pinned.size(), files.size()) << "every file of the corpus has its outcome, and only those";
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    std::string text, added;
    SplitAddedLines(tavtest::ReadFile(file.string()), text, added);
    // On the calling thread, and in pieces of a few bytes on four threads, as the fuzz
    // target compares them.
    for (const bool parallel : {false, true}) {
      SCOPED_TRACE(parallel ? "parallel" : "sequential");
      Reset();
      parser->PostProcessLimit = std::uint64_t{64} << 20;  // as the fuzz target
      if (parallel) {
        parser->ParallelThreads = 4;
        parser->PieceBytes = 3;
      }
      std::string outcome;
      try {
        Parse(text, added);
        std::size_t samples = 0;
        for (const cls_Column* column : parser->Result) samples += column->size();
        outcome = "parsed " + std::to_string(Columns()) + " columns, " + std::to_string(samples) + " samples";
      } catch (const nms_TavCommon::EParsingError& e) {
        outcome = e.Hint.empty() ? e.Message : e.Message + " | " + e.Hint;
      } catch (const Exception& e) {
        outcome = "Exception: " + e.Message;
      }
      const auto it = pinned.find(name);
      if (it == pinned.end())
        ADD_FAILURE() << "no pinned outcome; this one is: " << outcome;
      else
        EXPECT_EQ(outcome, it->second);
      for (const cls_Column* column : parser->Result)
        for (double v : column->Samples()) ASSERT_TRUE(std::isfinite(v) || nms_ImportExport::IsMissing(v));
    }
  }
}
