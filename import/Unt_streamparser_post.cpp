// The post-processing of a finished data session: split, header declarations, rescale and
// resample, then the columns join the result.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "common/Unt_log.h"
#include "import/Unt_streamparser.h"
#include "platform/NumberText.h"

namespace {
std::string Num(std::uint64_t n) { return std::to_string(n); }
}  // namespace

void cls_StreamParser::PostProcess() {
  if (StrictDelimiter != '\n')
    EndStrictRow();
  else
    EndLooseRow(lineLimit_ ? Line - 1 : Line);
  CountShortRows();
  EmptyUnfilledColumns();
  if (SplitFractions.empty() && Sequence.empty()) KeepRowLines();
  if (Log != nullptr) Log->SubEntry("Data ended, postprocessing...", 0);
  if (!SplitFractions.empty()) Split();
  if (Header.Given) AssignHeader();
  RescaleColumns();
  if (!Sequence.empty()) Resample();
  TrimSession();
  MoveSessionToResult();
  ++sessionsDone_;
}

// Every row gives column 0 its first value; a column as long as column 0 has a value in
// every row, and row k lies on the k-th line of the data part that held any.
void cls_StreamParser::KeepRowLines() {
  if (!linesKnown_ || Session.empty() || dataFirstLine_ == 0) return;
  const std::size_t rows = Session.front()->size();
  auto gaps = std::make_shared<const std::vector<std::uint32_t>>(gapLines_);
  for (cls_Column* column : Session) {
    if (column->size() != rows) continue;
    column->FirstLine = dataFirstLine_;
    column->GapLines = gaps;
  }
}

// The columns of the session being read, given up after a failed allocation: none of them
// is finished.
void cls_StreamParser::DiscardSession() {
  for (cls_Column* column : Session) delete column;
  Session.clear();
}

void cls_StreamParser::AssignHeader() {
  if (Header.size() != Session.size())
    throw nms_TavCommon::EParsingError("Declared columns (" + Num(Header.size()) +
                                           ") does not match actual colums after split (" + Num(Session.size()) + ")",
                                       Line, CurrentCharacter());
  for (std::size_t i = 0; i < Session.size(); ++i) {
    static_cast<cls_ColumnDeclaration&>(*Session[i]) = Header[i];
    Session[i]->HeaderLine = headerLine_;
    Session[i]->HeaderCharacter = headerCharacter_;
  }
}

void cls_StreamParser::RescaleColumns() {
  if (Log != nullptr) Log->SubEntry("Rescaling operation check...", 0);
  for (cls_Column* column : Session) {
    if (column->ValueScale.IsDefault()) continue;
    if (Log != nullptr) Log->SubEntry("Rescaling column " + column->Name, 1);
    column->Rescale();
    SaturateColumn(*column);
  }
}

// A scale can carry a finite value beyond the double range; such values saturate at the
// largest double, as number literals do, so no infinity reaches a plot.
void cls_StreamParser::SaturateColumn(cls_Column& column) {
  constexpr double Max = std::numeric_limits<double>::max();
  for (double& v : column.Samples())
    if (std::isinf(v)) v = v > 0 ? Max : -Max;
}

// Gives back room reserved beyond a sixteenth of the samples; a closer estimate is kept as it
// is, since trimming copies the column.
void cls_StreamParser::TrimSession() {
  for (cls_Column* column : Session)
    if (column->capacity() - column->size() > column->size() / 16 + 64) column->ShrinkToFit();
}

void cls_StreamParser::MoveSessionToResult() {
  Result.reserve(Result.size() + Session.size());
  for (cls_Column* column : Session) Result.push_back(column);
  Session.clear();
}

// Cuts every column into consecutive slices in the proportions of SplitFractions (which
// add up to 1): all slices of column 0 first, then those of column 1, ...
void cls_StreamParser::Split() {
  if (Log != nullptr)
    Log->SubEntry("Splitting according to these fractions: " + nms_TavCommon::NumListToStr(SplitFractions, '|'), 0);
  // Every fraction makes a column of every column: a long split of a wide row asks for
  // more columns than its bytes could hold.
  const double slices = static_cast<double>(SplitFractions.size()) * static_cast<double>(Session.size());
  if (slices * (sizeof(cls_Column) + sizeof(cls_Column*)) > static_cast<double>(PostProcessLimit))
    throw std::bad_alloc();
  cls_Columns old;  // deletes what is left of the old columns, also on failure
  static_cast<std::vector<cls_Column*>&>(old).swap(Session);
  Session.reserve(SplitFractions.size() * old.size());
  for (cls_Column*& column : old) {
    const std::size_t n = column->size();
    if (Log != nullptr) Log->SubEntry("-- Splitting a column sized " + Num(n), 0);
    std::size_t next = 0;
    for (std::size_t m = 0; m < SplitFractions.size(); ++m) {
      const double exact = static_cast<double>(n) * SplitFractions[m];
      std::size_t size = static_cast<std::size_t>(std::floor(exact));
      const double r = exact - std::floor(exact);
      if (std::fabs(r) >= nms_TavCommon::Eps) {
        if (r > 0.5) ++size;
        if (Log != nullptr) {
          Log->Warning("Size of split " + Num(m) + " is forced to " + Num(size) + " instead of " + FloatToStr(exact), "");
          Log->SubEntry("It seems that total samples number is not divisible in the indicated parts", 1);
          Log->SubEntry("Check what's wrong, or if this rounding error it's what you want", 1);
        }
      } else if (Log != nullptr) {
        Log->Success("Size of split " + Num(m) + " is perfectly " + Num(size), "");
      }
      const std::size_t taken = std::min(size, n - next);
      auto slice = std::make_unique<cls_Column>(taken);
      slice->insert(slice->end(), column->begin() + static_cast<std::ptrdiff_t>(next),
                    column->begin() + static_cast<std::ptrdiff_t>(next + taken));
      next += taken;
      Session.push_back(slice.release());
    }
    delete column;
    column = nullptr;
  }
}

// Rebuilds every column from the index sequence, stretched to the column's length.
void cls_StreamParser::Resample() {
  if (Log != nullptr) {
    Log->SubEntry("Resampling according to sequence:", 0);
    Log->SubEntry(Sequence.ToString(), 0);
  }
  std::uint64_t room = PostProcessLimit / sizeof(double);  // samples still allowed
  for (cls_Column* column : Session) {
    if (Log != nullptr) Log->SubEntry("Resampling column " + column->Name, 1);
    std::vector<double> samples;
    samples.swap(column->Samples());
    const std::size_t n = samples.size();
    nms_TavCommon::cls_IndexSequence copy;
    copy.Assign(Sequence);
    const std::int32_t largest = copy.MaxIndex();
    if (static_cast<std::int64_t>(largest) != static_cast<std::int64_t>(n)) {
      if (Log != nullptr) Log->SubEntry("Resample sequence must be rescaled for this column", 2);
      copy.Rescale(n);
      if (Log != nullptr) Log->SubEntry("Rescaled sequence is " + copy.ToString(), 2);
      if (largest > 0 && n % static_cast<std::size_t>(largest) != 0 && Log != nullptr)
        Log->Warning("This column is sized " + Num(n) + ", not divisible by " + Num(static_cast<std::uint64_t>(largest)) +
                         ", so rounding errors on indexes may occur",
                     "");
    }
    for (auto& interval : copy) {
      if (interval.Step != 0) continue;
      if (Log != nullptr) Log->Warning("Fractional steps not allowed", "");
      interval.Step = 1;
    }
    const std::ptrdiff_t bad = copy.Gather(samples, column->Samples(), room);
    room -= column->size();
    if (bad >= 0)
      throw Exception("In reordering column '" + column->Name + "' at interval " + Num(static_cast<std::uint64_t>(bad)) +
                      " found an invalid index: check order sequence");
    if (column->size() != n && Log != nullptr)
      Log->SubEntry("Column " + column->Name + " had change its size to " + Num(column->size()), 1);
  }
}
