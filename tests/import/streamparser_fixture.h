// A parser with a log of its own over an inline text, and the helpers the parser tests
// share: the samples of a result column, log searches, and catching a parse error.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Unt_log.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "platform/FormatSettings.h"
#include "platform/NumberText.h"

namespace tavtest {

// The samples of a column as text, the missing value as "-", so that columns with missing
// values compare as wholes.
inline std::string Shown(const std::vector<double>& values) {
  std::string text;
  for (const double v : values) text += (nms_ImportExport::IsMissing(v) ? std::string("-") : FormatRoundTrip(v)) + " ";
  return text;
}

// Sets the global separators for one test and puts the defaults back.
class ScopedSeparators {
public:
  ScopedSeparators(char decimal, char thousand) : saved_(FormatSettings()) {
    FormatSettings().DecimalSeparator = decimal;
    FormatSettings().ThousandSeparator = thousand;
  }
  ~ScopedSeparators() { FormatSettings() = saved_; }

private:
  TFormatSettings saved_;
};

class StreamParserTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }

  // A fresh log and parser (the global separators as they are now).
  void Reset() {
    parser.reset();
    cls_Log::ResetForTests();
    log = std::make_unique<cls_Log>("Test", nullptr);
    parser = std::make_unique<cls_StreamParser>(log.get());
  }

  bool Parse(const std::string& text, const std::string& added = "") {
    source = cls_ByteSource::FromText(text);
    return parser->Parse(*source, added);
  }

  // Starts the lexer on a text without parsing it.
  void Begin(const std::string& text) {
    source = cls_ByteSource::FromText(text);
    parser->BeginRead(*source);
  }

  // The message of the error of type E that parsing `text` raises ("" and a failure when
  // it raises none or another).
  template <class E>
  std::string ErrorOf(const std::string& text, const std::string& added = "") {
    try {
      Parse(text, added);
    } catch (const E& e) {
      return e.Message;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "other exception: " << e.what();
      return "";
    }
    ADD_FAILURE() << "no exception for: " << text;
    return "";
  }

  // Runs `check` once for each way the data part can be read: the general data loop, the
  // row reader, and the row reader on four threads in pieces of `pieceBytes`; each time
  // with a fresh parser set to that way, under a trace that names it and `what`.
  template <class Check>
  void ForEachWayOfReading(std::size_t pieceBytes, const std::string& what, Check check) {
    struct Way {
      bool FastRows;
      unsigned Threads;
    };
    for (const Way way : {Way{false, 1}, Way{true, 1}, Way{true, 4}}) {
      SCOPED_TRACE(what + (what.empty() ? "" : " ") + std::to_string(way.FastRows) + " " + std::to_string(way.Threads));
      Reset();
      parser->FastRows = way.FastRows;
      parser->ParallelThreads = way.Threads;
      parser->PieceBytes = pieceBytes;
      check();
    }
  }

  std::size_t Columns() const { return parser->Result.size(); }
  std::vector<double> Column(std::size_t i) const {
    if (i >= parser->Result.size()) {
      ADD_FAILURE() << "no column " << i;
      return {};
    }
    return parser->Result[i]->Samples();
  }

  const std::vector<std::string>& LogLines() const { return log->Lines->Lines(); }
  // The number of log lines that contain `part`.
  int LogCount(const std::string& part) const {
    int n = 0;
    for (const auto& line : LogLines()) n += line.find(part) != std::string::npos;
    return n;
  }
  bool LogHas(const std::string& part) const { return LogCount(part) > 0; }
  std::string LogText() const {
    std::string all;
    for (const auto& line : LogLines()) all += line + "\n";
    return all;
  }

  std::unique_ptr<cls_Log> log;
  std::unique_ptr<cls_StreamParser> parser;
  std::unique_ptr<cls_ByteSource> source;
};

}  // namespace tavtest
