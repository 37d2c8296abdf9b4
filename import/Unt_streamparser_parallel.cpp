// The data part of a large source held in memory, parsed on every core with the result of
// the sequential parse. One round: the bytes ahead are cut into pieces at line starts; the
// pieces count their line ends (and whether a byte that may end the data part lies in
// them, which ends the round after that piece); each column is sized once for all lines;
// then worker threads read the plain rows of each piece straight into the columns at the
// piece's line offset. The calling thread meanwhile reports progress, honours the abort and
// takes the pieces in file order: it moves their rows up behind the rows before them, and
// where a piece stopped before its end (a comment, an empty line, a directive, an error,
// anything but plain rows) it runs the data loop from that line on, into small columns
// aside, up to the start of a later piece, whose rows it then takes again. So every value,
// log line, error and line number is the data loop's own, in file order.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "import/Unt_streamparser.h"
#include "import/Unt_streamparser_reserve.h"

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

bool IsLineEnd(char c) { return c == CR || c == LF; }

struct st_Piece {
  const char* Begin = nullptr;
  const char* End = nullptr;
  // Line ends counted as LF and CR not before LF: at least the line ends the data loop
  // finds here, and exactly those of plain rows, so no piece writes past its own rows.
  std::size_t LineEnds = 0;
  // Holds "#" or the end mark: the data part may end in it.
  bool MayEnd = false;
  std::size_t Offset = 0;      // the line ends of the pieces before it in the round
  std::size_t Rows = 0;        // plain rows read
  const char* Stop = nullptr;  // the line start where the reading stopped; End when at its end
  std::atomic<bool> Done{false};
};

// Calls fn(i) for every i below `count` on up to `threads` threads, the calling one among
// them; fewer when no more can be started. `fn` must not throw.
template <class Fn>
void ForEachOnThreads(std::size_t count, unsigned threads, const Fn& fn) {
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) fn(i);
  };
  std::vector<std::thread> pool;
  try {
    pool.reserve(threads);
    for (unsigned t = 1; t < threads && t < count; ++t) pool.emplace_back(work);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  work();
  for (std::thread& t : pool) t.join();
}

// As ForEachOnThreads, but on up to `threads` threads besides the calling one, which
// meanwhile calls `report` about every 10 ms until all is done (so that a long pass over a
// large source still lets the caller hear of it). Once `report` returns true, no further
// i is started; true then. When no thread can be started, the calling thread does the
// work alone, without reports.
template <class Fn, class Report>
bool ForEachReporting(std::size_t count, unsigned threads, const Fn& fn, const Report& report) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable doneSignal;
  std::size_t running = 0;
  auto work = [&] {
    for (std::size_t i; !stop.load(std::memory_order_relaxed) && (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
      fn(i);
    {
      std::lock_guard<std::mutex> lock(mutex);
      --running;
    }
    doneSignal.notify_all();
  };
  std::vector<std::thread> pool;
  try {
    pool.reserve(threads);
    for (unsigned t = 0; t < threads && t < count; ++t) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++running;
      }
      try {
        pool.emplace_back(work);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        throw;
      }
    }
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  bool aborted = false;
  if (pool.empty()) {
    ++running;
    work();
  }
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (running == 0) break;
      doneSignal.wait_for(lock, std::chrono::milliseconds(10));
      if (running == 0) break;
    }
    if (!aborted && report()) {
      aborted = true;
      stop = true;
    }
  }
  for (std::thread& t : pool) t.join();
  return aborted;
}

// The fast row reader's sink of a piece: value (row, column) goes to slot row of column.
struct st_Slots {
  double* const* Columns;
  std::size_t Row = 0;
  void Put(std::uint32_t column, double value) { Columns[column][Row] = value; }
  void EndRow() { ++Row; }
  void Drop(std::uint32_t) {}
};

}  // namespace

// One round of the parallel data part. Its destructor stops and joins the workers and
// gives the columns their taken sizes, whatever ended the round.
class cls_ParallelData {
public:
  explicit cls_ParallelData(cls_StreamParser& parser) : parser_(parser) {}
  ~cls_ParallelData();
  cls_ParallelData(const cls_ParallelData&) = delete;
  cls_ParallelData& operator=(const cls_ParallelData&) = delete;

  // True when the parser should read this data part in parallel from where it stands.
  static bool Worthwhile(const cls_StreamParser& parser, nms_RowReader::st_RowSyntax& syntax);
  // True with the state when the data part ended (6) or the parse was aborted (0); false
  // when the parser stands at the line start where the round ended, the data part going on.
  bool Run(const nms_RowReader::st_RowSyntax& syntax, std::uint8_t& state);

private:
  void CutPieces();
  bool CountPieces();
  bool SizeColumns(bool& aborted);
  template <class Fn>
  bool Each(std::size_t count, const Fn& fn);
  bool StartWorkers();
  void Work(unsigned worker);
  void StopWorkers();
  bool WaitFor(std::size_t piece);
  bool ReportProgress();
  void Take(std::size_t piece, std::size_t rows);
  std::uint8_t TakeOver(const char* from, std::uint32_t line, std::size_t piece);
  bool MergeAside(cls_Columns& aside, std::size_t upTo);
  std::size_t PieceAt(const char* at) const;
  std::uint32_t LinesAllowed(std::uint32_t line) const;
  const char* Here() const { return parser_.p_ - 1; }

  cls_StreamParser& parser_;
  nms_RowReader::st_RowSyntax syntax_;
  const char* start_ = nullptr;
  const char* end_ = nullptr;  // of the source
  std::uint64_t startPosition_ = 0;
  std::vector<st_Piece> pieces_;
  std::size_t region_ = 0;  // the pieces of this round
  std::size_t lines_ = 0;   // their line ends
  std::size_t columns_ = 0;
  std::vector<std::size_t> base_;     // per column: its samples before the round
  std::vector<std::size_t> taken_;    // per column: its samples taken so far
  std::vector<double*> data_;         // per column: where the round's rows begin
  std::vector<double*> slots_;        // per worker: its piece's slot per column
  std::vector<std::thread> workers_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  bool aborted_ = false;
  std::uint64_t takenPosition_ = 0;
  // When the closure was last called (RepeatProgressMs).
  std::chrono::steady_clock::time_point reported_{};
  std::mutex mutex_;
  std::condition_variable doneSignal_;
};

bool cls_ParallelData::Worthwhile(const cls_StreamParser& parser, nms_RowReader::st_RowSyntax& syntax) {
  if (parser.ParallelThreads < 2 || parser.PieceBytes == 0 || !parser.FastRows || parser.aside_) return false;
  if (parser.source_ == nullptr || !parser.source_->InMemory()) return false;
  if (parser.Current == cls_StreamParser::EndOfStream || parser.ColumnIndex != 0) return false;
  // The whole source is the window: the current character is the byte before p_.
  if (parser.p_ <= parser.window_ || parser.p_[-1] != parser.Current) return false;
  const auto remaining = static_cast<std::uint64_t>(parser.end_ - parser.p_) + 1;
  if (remaining / 2 < parser.PieceBytes || parser.LinesAllowed() == 0) return false;
  return parser.MakeRowSyntax(syntax);
}

cls_ParallelData::~cls_ParallelData() {
  StopWorkers();
  for (std::size_t c = 0; c < taken_.size(); ++c) {
    cls_Column& column = *parser_.Session[c];
    if (column.size() > taken_[c]) column.resize(taken_[c]);
  }
}

bool cls_ParallelData::Run(const nms_RowReader::st_RowSyntax& syntax, std::uint8_t& state) {
  syntax_ = syntax;
  start_ = Here();
  end_ = parser_.end_;
  startPosition_ = parser_.Position() - 1;
  takenPosition_ = startPosition_;
  reported_ = std::chrono::steady_clock::now();
  CutPieces();
  if (pieces_.size() < 2) {
    state = parser_.ParseData();
    return true;
  }
  // Counting and sizing read and touch the whole round: the caller hears during them and
  // between them.
  if (CountPieces() || ReportProgress()) {
    aborted_ = true;
    state = 0;
    return true;
  }
  bool abortedSizing = false;
  const bool sized = SizeColumns(abortedSizing);
  if (abortedSizing || (sized && ReportProgress())) {
    aborted_ = true;
    state = 0;
    return true;
  }
  if (!sized || !StartWorkers()) {
    for (std::size_t c = 0; c < taken_.size(); ++c) parser_.Session[c]->resize(taken_[c]);
    taken_.clear();
    state = parser_.ParseData();
    return true;
  }
  std::uint32_t line = parser_.Line;
  std::size_t q = 0;
  while (q < region_) {
    if (!WaitFor(q)) {
      state = 0;
      return true;
    }
    const st_Piece& piece = pieces_[q];
    std::size_t rows = piece.Rows;
    const char* stop = piece.Stop;
    if (rows > LinesAllowed(line)) {  // the line limit falls in this piece: the data loop's
      rows = 0;
      stop = piece.Begin;
    }
    Take(q, rows);
    line += static_cast<std::uint32_t>(rows);
    if (stop == piece.End) {
      takenPosition_ = startPosition_ + static_cast<std::uint64_t>(piece.End - start_);
      if (ReportProgress()) {
        aborted_ = true;
        state = 0;
        return true;
      }
      ++q;
      continue;
    }
    state = TakeOver(stop, line, q);
    if (aborted_) state = 0;
    if (state != cls_StreamParser::AtResync) return true;
    line = parser_.Line;
    q = PieceAt(Here());
    if (q == SIZE_MAX) return false;  // the aside columns could not join here: a new round
  }
  const char* regionEnd = pieces_[region_ - 1].End;
  if (Here() != regionEnd) parser_.GoToLineStart(regionEnd, line);
  return false;
}

// Cuts at the first line start at or after every PieceBytes: a byte that follows a line-end
// byte and is none itself, so that no line end (CR LF, LF CR) is cut in two.
void cls_ParallelData::CutPieces() {
  std::vector<const char*> cuts{start_};
  const std::uint64_t step = parser_.PieceBytes;
  for (const char* from = start_; static_cast<std::uint64_t>(end_ - from) > step;) {
    const char* q = from + step;
    while (q < end_ && !(IsLineEnd(q[-1]) && !IsLineEnd(*q))) ++q;
    if (q >= end_) break;
    cuts.push_back(q);
    from = q;
  }
  pieces_ = std::vector<st_Piece>(cuts.size());
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    pieces_[i].Begin = cuts[i];
    pieces_[i].End = i + 1 < cuts.size() ? cuts[i + 1] : end_;
  }
}

// fn(i) for every i below `count` on the parser's threads; when the parser repeats its
// progress, the calling thread reports meanwhile instead of taking a share. True when the
// parse was aborted meanwhile (then not every fn(i) ran).
template <class Fn>
bool cls_ParallelData::Each(std::size_t count, const Fn& fn) {
  if (!parser_.OnProgress || parser_.RepeatProgressMs == 0) {
    ForEachOnThreads(count, parser_.ParallelThreads, fn);
    return false;
  }
  return ForEachReporting(count, parser_.ParallelThreads, fn, [this] { return ReportProgress(); });
}

// The line ends of every piece, up to the first piece in which the data part may end.
// True when aborted meanwhile (the counts are then incomplete).
bool cls_ParallelData::CountPieces() {
  std::atomic<std::size_t> firstEnd{pieces_.size()};
  const bool aborted = Each(pieces_.size(), [&](std::size_t i) {
    if (i > firstEnd.load(std::memory_order_relaxed)) return;
    st_Piece& piece = pieces_[i];
    std::size_t lines = 0;
    bool mayEnd = false;
    for (const char* q = piece.Begin; q + 1 < piece.End; ++q) {
      lines += static_cast<std::size_t>((q[0] == LF) | ((q[0] == CR) & (q[1] != LF)));
      mayEnd |= (q[0] == '#') | (q[0] == cls_StreamParser::EndOfStream);
    }
    const char last = piece.End[-1];
    lines += static_cast<std::size_t>(IsLineEnd(last));
    mayEnd |= last == '#' || last == cls_StreamParser::EndOfStream;
    piece.LineEnds = lines;
    piece.MayEnd = mayEnd;
    if (mayEnd) {
      std::size_t seen = firstEnd.load(std::memory_order_relaxed);
      while (i < seen && !firstEnd.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
      }
    }
  });
  if (aborted) return true;
  region_ = std::min(firstEnd.load() + 1, pieces_.size());
  for (std::size_t i = 0; i < region_; ++i) {
    pieces_[i].Offset = lines_;
    lines_ += pieces_[i].LineEnds;
  }
  return false;
}

// Room and size for every line of the round in every column, each column on a thread of
// its own. False (every column as it was) when the memory is not there. `aborted` tells
// that the parse was aborted meanwhile (the columns are then cut back when the round ends).
bool cls_ParallelData::SizeColumns(bool& aborted) {
  columns_ = parser_.Session.size();
  base_.resize(columns_);
  for (std::size_t c = 0; c < columns_; ++c) base_[c] = parser_.Session[c]->size();
  taken_ = base_;
  std::atomic<bool> failed{false};
  aborted = Each(columns_, [&](std::size_t c) {
    cls_Column& column = *parser_.Session[c];
    try {
      const std::size_t need = base_[c] + lines_;
      if (column.capacity() < need) {
        if (column.empty()) std::vector<double>().swap(column.Samples());  // no old room beside the new
        column.reserve(need);
        nms_SessionReserve::AdviseHugePages(column.data(), column.capacity() * sizeof(double));
      }
      column.resize(need);
    } catch (const std::bad_alloc&) {
      failed = true;
    } catch (const std::length_error&) {
      failed = true;
    }
  });
  if (failed) return false;
  data_.resize(columns_);
  for (std::size_t c = 0; c < columns_; ++c) data_[c] = parser_.Session[c]->data() + base_[c];
  return true;
}

bool cls_ParallelData::StartWorkers() {
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(parser_.ParallelThreads, region_));
  try {
    slots_.resize(static_cast<std::size_t>(threads) * columns_);
    workers_.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) workers_.emplace_back(&cls_ParallelData::Work, this, t);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return !workers_.empty();
}

void cls_ParallelData::Work(unsigned worker) {
  double** slots = slots_.data() + static_cast<std::size_t>(worker) * columns_;
  for (;;) {
    const std::size_t q = next_.fetch_add(1, std::memory_order_relaxed);
    if (q >= region_ || stop_.load(std::memory_order_relaxed)) return;
    st_Piece& piece = pieces_[q];
    for (std::size_t c = 0; c < columns_; ++c) slots[c] = data_[c] + piece.Offset;
    st_Slots sink{slots};
    const nms_RowReader::st_RowsRead read =
        nms_RowReader::ReadRows(syntax_, *piece.Begin, piece.Begin + 1, end_, piece.End, piece.LineEnds, sink);
    piece.Rows = read.Rows;
    piece.Stop = read.Next - 1;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      piece.Done.store(true, std::memory_order_release);
    }
    doneSignal_.notify_all();
  }
}

void cls_ParallelData::StopWorkers() {
  stop_ = true;
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

// Waits until the piece is read, reporting progress meanwhile; false when aborted.
bool cls_ParallelData::WaitFor(std::size_t piece) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (pieces_[piece].Done.load(std::memory_order_acquire)) return true;
      doneSignal_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (ReportProgress()) {
      aborted_ = true;
      StopWorkers();
      return false;
    }
  }
}

// The end of the pieces taken so far stands for the read position (so the percentage is
// that of the rows the result holds, as in the sequential parse); true when aborted.
bool cls_ParallelData::ReportProgress() {
  const auto now = std::chrono::steady_clock::now();
  if (takenPosition_ >= parser_.nextReport_) {
    reported_ = now;
    return parser_.ReportProgressAt(takenPosition_);
  }
  if (parser_.RepeatProgressMs == 0 || now - reported_ < std::chrono::milliseconds(parser_.RepeatProgressMs)) return false;
  reported_ = now;
  if (parser_.OnProgress) parser_.OnProgress(static_cast<int>(parser_.ProgressStep), parser_.Abort);
  return parser_.Abort;
}

// The first `rows` rows of the piece join the rows taken before it.
void cls_ParallelData::Take(std::size_t piece, std::size_t rows) {
  if (rows == 0) return;
  const std::size_t offset = pieces_[piece].Offset;
  for (std::size_t c = 0; c < columns_; ++c) {
    double* column = data_[c] - base_[c];
    if (taken_[c] != base_[c] + offset)
      std::memmove(column + taken_[c], data_[c] + offset, rows * sizeof(double));
    taken_[c] += rows;
  }
  parser_.LastNumber = (data_[columns_ - 1] - base_[columns_ - 1])[taken_[columns_ - 1] - 1];
}

// The data loop from the line start `from` of the piece on, into columns aside, until the
// data part ends or a later piece begins where it stands at a line start.
std::uint8_t cls_ParallelData::TakeOver(const char* from, std::uint32_t line, std::size_t piece) {
  if (from != Here()) parser_.GoToLineStart(from, line);
  std::vector<std::uint64_t>& points = parser_.resyncPoints_;
  points.clear();
  for (std::size_t i = piece + 1; i < region_; ++i) points.push_back(parser_.windowPos_ + (pieces_[i].Begin - parser_.window_));
  points.push_back(parser_.windowPos_ + (pieces_[region_ - 1].End - parser_.window_));
  parser_.resyncAt_ = points.front();
  cls_Columns aside;
  aside.reserve(columns_);
  for (std::size_t c = 0; c < columns_; ++c) aside.push_back(new cls_Column);
  std::vector<cls_Column*>& session = parser_.Session;
  session.swap(aside);
  parser_.aside_ = true;
  struct st_Restore {
    cls_StreamParser& Parser;
    std::vector<cls_Column*>& Session;
    cls_Columns& Aside;
    ~st_Restore() {
      Session.swap(Aside);
      Parser.aside_ = false;
      Parser.resyncAt_ = UINT64_MAX;
      Parser.resyncPoints_.clear();
    }
  };
  std::uint8_t state;
  {
    st_Restore restore{parser_, session, aside};
    state = parser_.ParseData();
  }
  const std::size_t upTo = state == cls_StreamParser::AtResync ? PieceAt(Here()) : SIZE_MAX;
  if (!MergeAside(aside, upTo) && state == cls_StreamParser::AtResync) {
    // Cannot happen by the line counts; should it, the round ends here, all rows kept.
    parser_.resyncAt_ = UINT64_MAX;
  }
  return state;
}

// The values of the take-over join the columns: into the slots of the pieces it read
// (`upTo` the piece where it handed back; SIZE_MAX when the data part ended), or behind
// the columns once the workers are stopped.
bool cls_ParallelData::MergeAside(cls_Columns& aside, std::size_t upTo) {
  bool fits = upTo != SIZE_MAX;
  if (fits) {
    const std::size_t limit = upTo < region_ ? pieces_[upTo].Offset : lines_;
    for (std::size_t c = 0; c < columns_; ++c) fits = fits && taken_[c] + aside[c]->size() <= base_[c] + limit;
    // The pieces the take-over read are being written by no worker any more.
    for (std::size_t i = 0; fits && i < std::min(upTo, region_); ++i)
      if (!WaitFor(i)) return false;
  }
  if (!fits) StopWorkers();
  for (std::size_t c = 0; c < columns_; ++c) {
    cls_Column& column = *parser_.Session[c];
    const std::vector<double>& values = aside[c]->Samples();
    if (fits) {
      std::copy(values.begin(), values.end(), column.begin() + static_cast<std::ptrdiff_t>(taken_[c]));
    } else {
      column.resize(taken_[c]);
      column.insert(column.end(), values.begin(), values.end());
    }
    taken_[c] += values.size();
  }
  return fits || upTo == SIZE_MAX;
}

// The piece that begins at `at`; region_ at the end of the round; SIZE_MAX when the workers
// were stopped, so that no piece read ahead counts any more.
std::size_t cls_ParallelData::PieceAt(const char* at) const {
  if (!workers_.empty() || stop_ == false) {
    if (at == pieces_[region_ - 1].End) return region_;
    const auto it = std::lower_bound(pieces_.begin(), pieces_.begin() + static_cast<std::ptrdiff_t>(region_), at,
                                     [](const st_Piece& piece, const char* p) { return piece.Begin < p; });
    if (it != pieces_.begin() + static_cast<std::ptrdiff_t>(region_) && it->Begin == at)
      return static_cast<std::size_t>(it - pieces_.begin());
  }
  return SIZE_MAX;
}

std::uint32_t cls_ParallelData::LinesAllowed(std::uint32_t line) const {
  const auto limit = static_cast<std::uint32_t>(parser_.MaxLines);
  return limit > line ? limit - line : 0;
}

std::uint8_t cls_StreamParser::ParseDataParallel() {
  for (;;) {
    nms_RowReader::st_RowSyntax syntax;
    if (!cls_ParallelData::Worthwhile(*this, syntax)) return ParseData();
    const std::uint64_t before = Position();
    std::uint8_t state = 0;
    {
      cls_ParallelData round(*this);
      if (round.Run(syntax, state)) return state;
    }
    if (Position() <= before) return ParseData();
  }
}
