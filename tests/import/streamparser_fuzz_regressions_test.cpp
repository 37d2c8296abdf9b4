// Replays the inputs that once broke the parser or that probe its limits (the fuzzer's
// regression corpus): each ends in a result or a positioned error, every value finite.
#include <cmath>
#include <filesystem>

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

}  // namespace

TEST_F(StreamParserTest, FuzzRegressionCorpusParsesSafely) {
  const std::filesystem::path folder = tavtest::DataPath("import/data/fuzz_regressions");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  ASSERT_FALSE(files.empty());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::string text, added;
    SplitAddedLines(tavtest::ReadFile(file.string()), text, added);
    Reset();
    try {
      Parse(text, added);
    } catch (const nms_TavCommon::EParsingError& e) {
      EXPECT_GE(e.Line, 1u) << e.Message;
    } catch (const Exception&) {
      // a plain failure (resampling) is a result as well
    }
    for (const cls_Column* column : parser->Result)
      for (double v : column->Samples()) ASSERT_TRUE(std::isfinite(v));
  }
}
