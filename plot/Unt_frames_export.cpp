// The frame's side of the data hand-over, both ways. Its jobs:
// - loading: parsed columns become the frame's title and axis labels (where it has none),
//   its markers and one sampled track per ordinate column that gives a sample, the samples
//   moved rather than copied when the columns are given up; a frame that was empty is fitted;
// - building columns from tracks: the track list copied; columns made from tracks with the
//   title, the labels and the markers that have a value, a uniform step as an indexed
//   abscissa, an abscissa shared by tracks held once, and every column name free;
// - the text data file export, through the safe writer, with the host's progress (a track
//   without samples has no column there, and the log says so);
// - the MATLAB export: a function m-file (named after its file) that returns the columns as
//   a struct of valid, distinct identifiers and plots them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/Unt_log.h"
#include "common/Unt_quantities.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_importexport.h"
#include "platform/AsciiText.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/StringList.h"
#include "platform/VectorState.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrionclasses_objects.h"
#include "plot/Unt_tracks.h"

using nms_ImportExport::ctIndependent;
using nms_ImportExport::ctOrdinate;
using nms_ImportExport::ctRealPart;

std::string UnitText(const std::string& unit) { return unit.empty() ? std::string() : "[" + unit + "]"; }

// ---- Loading ---------------------------------------------------------------------------

namespace {

// The abscissa column an ordinate refers to, bounds-checked.
const cls_Column& AbscissaColumn(const cls_Columns& columns, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= columns.size() || columns[index] == nullptr)
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return *columns[index];
}

// The bit pattern of a double, so that any double (a not-a-number too) can be part of a key.
std::uint64_t Bits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Hands the samples of parsed columns to tracks without copying them sample by sample.
// From columns that are given up (`owned`), an ordinate column's samples move into its
// track and an abscissa column moves into one array that every track against it shares;
// from columns that stay with the caller, both are copied in bulk, each abscissa column
// once. A track whose ordinate column is shorter than its abscissa column shares one copy
// of the abscissas it reaches with the other tracks of that length, and indexed tracks of
// one index map and length share the abscissas computed for them.
class cls_ColumnLoader {
public:
  cls_ColumnLoader(const cls_Frame& frame, const cls_Columns& columns, cls_Columns* owned, cls_Log* log)
      : frame_(frame), columns_(columns), owned_(owned), log_(log) {
    referenced_.assign(columns.size(), false);
    for (const cls_Column* column : columns) {
      if (column == nullptr || column->Type != ctOrdinate) continue;
      const std::int32_t abscissa = column->Abscissa.Column;
      if (abscissa >= 0 && static_cast<std::size_t>(abscissa) < columns.size()) referenced_[abscissa] = true;
    }
  }

  // The track of the ordinate column at `index`: sample i is (abscissa i, ordinate i) for
  // every i that both columns reach, or (i x index scale + index offset, ordinate i) for
  // a column plotted by index. Raises EListError for an abscissa outside the columns.
  // The track has the name the frame will give it (an unnamed column's is y, y (2), ...),
  // so that the log's warnings name it as the legend and the plot tree do. A column that
  // gives no sample (every field empty, no abscissa in any of its rows) makes no track:
  // nullptr, and the log says so.
  std::unique_ptr<cls_DataFnTrack> Track(std::size_t index) {
    const cls_Column& column = *columns_[index];
    auto track = std::make_unique<cls_DataFnTrack>(column.Name);
    track->Name = frame_.UniqueTrackName(track->Name);
    track->YQuantity.Unit = column.ValueScale.Unit;
    const st_Abscissa* x = nullptr;
    std::size_t n = Values(index).size();
    // Whether a warning said already that the column makes no track.
    bool told = false;
    if (column.Abscissa.Column < 0) {
      track->XQuantity.Unit = column.Abscissa.IndexScale.Unit;
      track->AbscissaName = column.Abscissa.Label;
      x = &IndexAbscissa(column.Abscissa.IndexScale, n);
    } else {
      const cls_Column& abscissa = AbscissaColumn(columns_, column.Abscissa.Column);
      track->XQuantity.Unit = abscissa.ValueScale.Unit;
      track->AbscissaName = abscissa.Name;
      const auto from = static_cast<std::size_t>(column.Abscissa.Column);
      const std::size_t reached = Values(from).size();
      if (reached < n) ReportShortAbscissa(track->Name, abscissa.Name, reached, n);
      told = reached == 0 && n > 0;
      n = std::min(n, reached);
      x = &ColumnAbscissa(from, n);
    }
    std::vector<double> y = Ordinates(index, n);
    // The rows are the abscissa column's when there is one: its lines are where they lie.
    const cls_Column& rows = column.Abscissa.Column < 0 ? column : AbscissaColumn(columns_, column.Abscissa.Column);
    if (x->Missing || HasMissing(y)) {
      ReportOrder(*x->Values, y, track->Name, rows);
      st_Abscissa kept = LeaveOutMissing(*x->Values, y, track->Name);
      told = told || kept.Values->empty();
      track->TakeSamples(kept.Values, kept.Scan, std::move(y));
    } else {
      if (!x->Scan.Ascending) ReportOrder(*x->Values, y, track->Name, rows);
      track->TakeSamples(x->Values, x->Scan, std::move(y));
    }
    if (track->PointsCount() > 0) return track;
    if (!told && log_ != nullptr)
      log_->Warning("Track " + track->Name + ": " +
                        (column.empty() ? "its column holds no number" : "none of its rows has an abscissa") +
                        ", so no track is made",
                    "");
    return nullptr;
  }

private:
  struct st_Abscissa {
    cls_SampleMap::SharedValues Values;
    st_AbscissaScan Scan;
    // Some abscissa is missing (an empty field).
    bool Missing = false;
  };
  static bool HasMissing(const std::vector<double>& values) {
    return std::any_of(values.begin(), values.end(), nms_ImportExport::IsMissing);
  }

  // The rows of the track without those whose abscissa or ordinate is missing (an empty
  // field of the file): the ordinates in place, the abscissas as an array of the track's
  // own. The log says how many rows were left out.
  st_Abscissa LeaveOutMissing(const std::vector<double>& x, std::vector<double>& y, const std::string& name) {
    auto kept = std::make_shared<std::vector<double>>();
    kept->reserve(y.size());
    std::size_t to = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
      if (nms_ImportExport::IsMissing(x[i]) || nms_ImportExport::IsMissing(y[i])) continue;
      kept->push_back(x[i]);
      y[to++] = y[i];
    }
    const std::size_t left = y.size() - to;
    y.resize(to);
    if (log_ != nullptr)
      log_->Warning("Track " + name + ": left out " + std::to_string(left) + " of " + std::to_string(left + to) +
                        " rows with an empty field" + (to == 0 ? ", so no track is made" : ""),
                    "");
    const st_AbscissaScan scan = ScanAbscissas(*kept);
    return st_Abscissa{std::move(kept), scan, false};
  }

  // The rows of an ordinate beyond the end of its abscissa column (a column without any
  // number, a session of other length) give no sample: the log says how many.
  void ReportShortAbscissa(const std::string& name, const std::string& abscissa, std::size_t reached,
                           std::size_t rows) const {
    if (log_ == nullptr) return;
    log_->Warning("Track " + name + ": its abscissa column " + abscissa + " has " + std::to_string(reached) +
                      " samples, so " + std::to_string(rows - reached) + " of its " + std::to_string(rows) +
                      " rows are left out" + (reached == 0 ? " and no track is made" : ""),
                  "");
  }

  // A track keeps one ordinate per abscissa in ascending order: rows that repeat an
  // abscissa are merged into it (the last ordinate stays) and rows out of order are
  // sorted. The log says so, with the first line where it happened (the row of the track
  // when the lines are not known). Rows that give no sample (an empty field, a
  // not-a-number abscissa) take no part. Where rows merged and the abscissa went back (a
  // table of several runs under one header: gnuplot's blocks, a simulator's stepped runs),
  // a line under the warning names where it first went back and how every run keeps a
  // track of its own, once for the tracks of one abscissa column.
  void ReportOrder(const std::vector<double>& x, const std::vector<double>& y, const std::string& name,
                   const cls_Column& rows) {
    if (log_ == nullptr) return;
    constexpr std::size_t None = SIZE_MAX;
    std::size_t first = None, back = None;
    std::size_t falls = 0;
    std::vector<double> kept;
    kept.reserve(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (std::isnan(x[i]) || nms_ImportExport::IsMissing(y[i])) continue;
      if (!kept.empty() && x[i] <= kept.back() && first == None) first = i;
      if (!kept.empty() && x[i] < kept.back()) {
        if (back == None) back = i;
        ++falls;
      }
      kept.push_back(x[i]);
    }
    if (first == None) return;
    std::sort(kept.begin(), kept.end());
    const auto unique = static_cast<std::size_t>(std::unique(kept.begin(), kept.end()) - kept.begin());
    const std::size_t merged = kept.size() - unique;
    std::string what;
    if (merged > 0) what = std::to_string(merged) + " rows merged into an abscissa of an earlier row";
    if (falls > 0) what += std::string(what.empty() ? "" : ", ") + "rows sorted by abscissa";
    log_->Warning("Track " + name + ": " + what + ", first at " + Where(rows, first) + " (abscissa " +
                      FormatRoundTrip(x[first]) + ")",
                  "");
    if (merged == 0 || falls == 0 || !hinted_.insert(&rows).second) return;
    log_->SubEntry("The abscissa goes back " + std::to_string(falls) + (falls == 1 ? " time" : " times") +
                       ", first at " + Where(rows, back) + " (from " + FormatRoundTrip(x[PreviousKept(x, y, back)]) +
                       " to " + FormatRoundTrip(x[back]) +
                       "): a #header line with column names of their own before each later run keeps every run "
                       "as a track of its own",
                   1);
  }

  // "line n" of a row of the column, or "row n" (from 1) when its lines are not known.
  static std::string Where(const cls_Column& rows, std::size_t row) {
    const std::uint32_t line = rows.LineOfRow(row);
    return line != 0 ? "line " + std::to_string(line) : "row " + std::to_string(row + 1);
  }

  // The row before `row` that gives a sample (there is one: `row` went back from it).
  static std::size_t PreviousKept(const std::vector<double>& x, const std::vector<double>& y, std::size_t row) {
    std::size_t i = row;
    while (i > 0) {
      --i;
      if (!std::isnan(x[i]) && !nms_ImportExport::IsMissing(y[i])) return i;
    }
    return row;
  }

  // A column and a length, or (with no column) an index map's scale and offset and a length.
  using Key = std::tuple<std::size_t, std::uint64_t, std::uint64_t, std::size_t>;
  static constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);

  // A column's samples: where they were moved to, once they are.
  const std::vector<double>& Values(std::size_t index) const {
    const auto moved = moved_.find(index);
    return moved != moved_.end() ? *moved->second : columns_[index]->Samples();
  }

  // The first `length` samples of the abscissa column `index`, shared.
  const st_Abscissa& ColumnAbscissa(std::size_t index, std::size_t length) {
    const Key key{index, 0, 0, length};
    if (const auto found = shared_.find(key); found != shared_.end()) return found->second;
    const std::vector<double>& all = Values(index);
    cls_SampleMap::SharedValues values;
    if (length < all.size()) {
      values = std::make_shared<std::vector<double>>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
    } else if (moved_.count(index) != 0) {
      values = moved_[index];
    } else if (owned_ != nullptr) {
      values = moved_[index] = std::make_shared<std::vector<double>>(std::move((*owned_)[index]->Samples()));
    } else {
      values = std::make_shared<std::vector<double>>(all);
    }
    return shared_[key] = st_Abscissa{values, ScanAbscissas(*values), HasMissing(*values)};
  }

  // The abscissas i x scale + offset for i below `length`, shared.
  const st_Abscissa& IndexAbscissa(const nms_TavCommon::cls_ScaleUnitOffset& map, std::size_t length) {
    const Key key{NoColumn, Bits(map.Scale), Bits(map.Offset), length};
    if (const auto found = shared_.find(key); found != shared_.end()) return found->second;
    auto values = std::make_shared<std::vector<double>>(length);
    for (std::size_t i = 0; i < length; ++i) (*values)[i] = nms_ImportExport::IndexedAbscissa(i, map);
    return shared_[key] = st_Abscissa{values, ScanAbscissas(*values), false};
  }

  // The first `length` samples of the ordinate column `index`: moved out of a column that
  // is given up, is not longer, and is no other ordinate's abscissa; copied otherwise.
  std::vector<double> Ordinates(std::size_t index, std::size_t length) {
    const std::vector<double>& all = Values(index);
    if (owned_ != nullptr && !referenced_[index] && moved_.count(index) == 0 && all.size() == length)
      return std::move((*owned_)[index]->Samples());
    return std::vector<double>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
  }

  const cls_Frame& frame_;
  const cls_Columns& columns_;
  cls_Columns* owned_;
  cls_Log* log_;
  // Columns that some ordinate refers to as its abscissa.
  std::vector<bool> referenced_;
  // The row columns whose runs the log told how to keep apart already.
  std::set<const cls_Column*> hinted_;
  // Whole abscissa columns moved into a shared array, by column.
  std::map<std::size_t, cls_SampleMap::SharedValues> moved_;
  std::map<Key, st_Abscissa> shared_;
};

// Markers, tracks, title and labels from the columns; `owned` is the columns themselves
// when they are given up, so that their samples can be moved.
bool LoadInto(cls_Frame& frame, const cls_Columns& columns, cls_Columns* owned) {
  ClearUpperVectorState();
  const bool wasEmpty = frame.Tracks.empty();
  if (frame.Title.empty()) frame.Title = columns.Title;
  if (frame.Axes->XLabel.empty()) frame.Axes->XLabel = columns.XLabel;
  if (frame.Axes->YLabel.empty()) frame.Axes->YLabel = columns.YLabel;
  for (const st_Marker& m : columns.Markers) {
    auto* marker = new cls_Marker(&frame);
    marker->Linked = false;
    marker->Value = m.Value;
    marker->Vertical = m.Vertical;
    frame.Markers.Add(marker);
  }
  cls_Log* log = frame.Owner != nullptr ? frame.Owner->GetLog() : nullptr;
  cls_ColumnLoader loader(frame, columns, owned, log);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const cls_Column& column = *columns[i];
    if (column.Type == ctRealPart) {
      if (log != nullptr) log->Warning("Complex tracks not yet supported, skipping", "");
    } else if (column.Type == ctOrdinate) {
      if (std::unique_ptr<cls_DataFnTrack> track = loader.Track(i)) frame.AddTrack(track.release());
    }
  }
  frame.SelectFirstTrack();
  if (wasEmpty) frame.Fit(true);
  return true;
}

}  // namespace

bool cls_Frame::LoadColumns(const cls_Columns& columns) { return LoadInto(*this, columns, nullptr); }

bool cls_Frame::LoadColumns(cls_Columns&& columns) { return LoadInto(*this, columns, &columns); }

// ---- Building columns ------------------------------------------------------------------

void cls_Frame::CopyTrackList(TrackList& target) const { target.insert(target.end(), Tracks.begin(), Tracks.end()); }

namespace {

// The first independent-variable column holding exactly the track's abscissas; -1 for none.
std::int32_t SharedAbscissa(const cls_Columns& columns, const cls_Track& track) {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i]->Type == ctIndependent && track.SameAbscissa(columns[i]->Samples()))
      return static_cast<std::int32_t>(i);
  return -1;
}

// `name`, or name_2, name_3, ... when it is taken: two columns of one name would make the
// exported file unreadable ("Two or more columns have the same name").
std::string FreeName(const std::string& name, const std::set<std::string>& taken) {
  if (taken.count(name) == 0) return name;
  for (int n = 2;; ++n) {
    const std::string candidate = name + "_" + std::to_string(n);
    if (taken.count(candidate) == 0) return candidate;
  }
}

// The column name of a track: its name as a declaration carries it (brackets escaped, what
// no name carries replaced), or "y", the name of an unnamed track, when nothing is left (a
// declaration without a name does not read).
std::string OrdinateName(const cls_Track& track) {
  const std::string name = nms_ImportExport::NameText(track.Name);
  return name.empty() ? "y" : name;
}

// The name of a new abscissa column, before it is made free: the abscissa name, or the
// track name followed by "_x" when the abscissa has no name, each as a label carries it
// (the header grammar reads a label up to the first bracket and has no escape there: a
// label "w(1)_x" would read back as a column w against 1).
std::string AbscissaColumnName(const cls_Track& track) {
  const std::string name = nms_ImportExport::LabelText(track.AbscissaName);
  return name.empty() ? nms_ImportExport::LabelText(track.Name + "_x") : name;
}

cls_Column* NewOrdinateColumn(const cls_Track& track, const std::string& name) {
  auto* column = new cls_Column;
  column->Name = name;
  column->Abscissa.Label = nms_ImportExport::LabelText(track.AbscissaName);
  column->Type = ctOrdinate;
  column->ValueScale.Unit = TrimmedUnit(track.YQuantity);
  track.GetYValues(column->Samples());
  return column;
}

cls_Column* NewAbscissaColumn(const cls_Track& track, std::set<std::string>& taken) {
  auto* column = new cls_Column;
  column->Name = FreeName(AbscissaColumnName(track), taken);
  taken.insert(column->Name);
  column->Type = ctIndependent;
  column->ValueScale.Unit = TrimmedUnit(track.XQuantity);
  track.GetXValues(column->Samples());
  return column;
}

}  // namespace

void cls_Frame::TracksToColumns(const TrackList& tracks, cls_Columns& columns) const {
  columns.reserve(2 * tracks.size());
  columns.Title = Title;
  columns.XLabel = Axes->XLabel;
  columns.YLabel = Axes->YLabel;
  // A marker without a value (a measure marker before anything was measured) has nothing to
  // write: the undefined value would read back as a marker far off every view.
  for (const cls_Marker* marker : Markers)
    if (marker->Visible && marker->CurrentValue() != nms_TavCommon::NaN)
      columns.Markers.push_back(st_Marker{marker->CurrentValue(), marker->Vertical});
  // Every ordinate name is known before any abscissa column is named after it. Tracks of one
  // name (a file loaded twice) get name_2, name_3, ...
  std::set<std::string> taken;
  std::vector<std::string> names;
  for (const cls_Track* track : tracks) {
    names.push_back(FreeName(OrdinateName(*track), taken));
    taken.insert(names.back());
  }
  auto name = names.begin();
  for (const cls_Track* track : tracks) {
    std::unique_ptr<cls_Column> ordinate(NewOrdinateColumn(*track, *name++));
    double step = 0, first = 0;
    track->UniformStep(step, first);
    const std::int32_t shared = SharedAbscissa(columns, *track);
    if (step != 0) {
      ordinate->Abscissa.Indexed = true;
      ordinate->Abscissa.Column = -1;
      ordinate->Abscissa.IndexScale = nms_TavCommon::cls_ScaleUnitOffset(step, TrimmedUnit(track->XQuantity), first);
    } else {
      ordinate->Abscissa.Indexed = false;
      if (shared < 0) columns.push_back(NewAbscissaColumn(*track, taken));
      ordinate->Abscissa.Column = shared < 0 ? static_cast<std::int32_t>(columns.size() - 1) : shared;
      ordinate->Abscissa.Label = columns[ordinate->Abscissa.Column]->Name;
    }
    columns.push_back(ordinate.release());
  }
}

// ---- Writing files ---------------------------------------------------------------------

// Both exports write through the safe writer (TStrings::SaveToFile): a failed write leaves
// whatever was at the path untouched and raises EInOutError.

namespace {

// The host's progress closure for a frame's export; none without a host.
nms_ImportExport::cls_WriteProgress::Closure WorkReporter(cls_PlotHost* host) {
  if (host == nullptr) return {};
  return [host](int percent) {
    bool abort = false;  // an export, once begun, ends with its file written
    host->WorkProgress(percent, abort);
  };
}

std::size_t ValueCount(const cls_Columns& columns) {
  std::size_t count = 0;
  for (const cls_Column* column : columns) count += column->size();
  return count;
}

}  // namespace

bool cls_Frame::ExportToText(const std::string& path, char delimiter) {
  TrackList tracks;
  CopyTrackList(tracks);
  cls_Columns columns;
  TracksToColumns(tracks, columns);
  // A track without samples has no row to be written in (the writer leaves its column
  // out): the log says so.
  cls_Log* log = Owner != nullptr ? Owner->GetLog() : nullptr;
  auto track = tracks.begin();
  for (const cls_Column* column : columns) {
    if (column->Type != ctOrdinate || track == tracks.end()) continue;
    if (column->empty() && log != nullptr)
      log->Warning("Track " + (*track)->Name + " has no sample, so the file holds no column of it", "");
    ++track;
  }
  TStringList lines;
  // From the first report on, the frame is not touched again.
  nms_ImportExport::cls_WriteProgress progress(WorkReporter(Owner), ValueCount(columns));
  columns.ToStrings(lines, delimiter, &progress);
  lines.SaveToFile(path);
  return true;
}

// ---- MATLAB m-file ---------------------------------------------------------------------

namespace {

// The struct field names of the columns: P is the column's own field, X the field of its
// abscissa (the _x field of an indexed ordinate, the abscissa column's field otherwise;
// empty for an independent variable).
struct st_MatlabFields {
  std::vector<std::string> P, X;
};

bool IndexedOrdinate(const cls_Column& column) { return column.Type == ctOrdinate && column.Abscissa.Column < 0; }

// A column name as it reads back: without the backslashes that escape its brackets (the
// frame's column names hold no other backslash).
std::string ShownName(const std::string& name) {
  std::string shown;
  for (char c : name)
    if (c != '\\') shown += c;
  return shown;
}

// The longest name MATLAB takes for a variable or a field.
constexpr std::size_t MatlabNameLength = 63;

bool IsMatlabKeyword(const std::string& word) {
  static const std::set<std::string> keywords = {
      "break",  "case",      "catch",      "classdef", "continue", "else",  "elseif",
      "end",    "for",       "function",   "global",   "if",       "otherwise", "parfor",
      "persistent", "return", "spmd",      "switch",   "try",      "while"};
  return keywords.count(word) != 0;
}

// A valid MATLAB identifier after a name: letters, digits and "_" stay, every other
// character (a UTF-8 sequence counts as one) becomes "_"; "x" goes in front when the result
// would not start with a letter or would be a keyword ("2nd run" gives x2nd_run, "end"
// xend); at most 63 characters.
std::string MatlabIdentifier(const std::string& name) {
  std::string id;
  bool inSequence = false;  // within the continuation bytes of a UTF-8 sequence
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool continuation = (byte & 0xC0) == 0x80;
    if (!(continuation && inSequence)) {
      const bool digit = c >= '0' && c <= '9';
      id += IsAsciiLetter(c) || digit || c == '_' ? c : '_';
    }
    inSequence = byte >= 0x80;
  }
  if (id.empty() || !IsAsciiLetter(id.front()) || IsMatlabKeyword(id)) id.insert(0, "x");
  if (id.size() > MatlabNameLength) id.resize(MatlabNameLength);
  return id;
}

// `base` with the suffix _n for n > 1, cut so that the whole (and the "_x" of an indexed
// ordinate, `reserve` characters) stays within MATLAB's length.
std::string NumberedIdentifier(const std::string& base, int n, std::size_t reserve) {
  const std::string suffix = n > 1 ? "_" + std::to_string(n) : std::string();
  return base.substr(0, MatlabNameLength - reserve - suffix.size()) + suffix;
}

// A field of its own for every column: names that map to one identifier get _2, _3, ...
// (an indexed ordinate also needs its _x field free).
st_MatlabFields MatlabFields(const cls_Columns& columns, const std::string& s) {
  st_MatlabFields fields;
  std::set<std::string> taken;
  for (const cls_Column* column : columns) {
    const std::string base = MatlabIdentifier(ShownName(column->Name));
    const bool indexed = IndexedOrdinate(*column);
    const std::size_t reserve = indexed ? 2 : 0;
    std::string id = NumberedIdentifier(base, 1, reserve);
    for (int n = 2; taken.count(id) != 0 || (indexed && taken.count(id + "_x") != 0); ++n)
      id = NumberedIdentifier(base, n, reserve);
    taken.insert(id);
    if (indexed) taken.insert(id + "_x");
    fields.P.push_back(s + "." + id);
  }
  for (const cls_Column* column : columns) {
    std::string x;
    if (IndexedOrdinate(*column))
      x = fields.P[fields.X.size()] + "_x";
    else if (column->Type == ctOrdinate)
      x = column->Abscissa.Column >= 0 && static_cast<std::size_t>(column->Abscissa.Column) < columns.size()
              ? fields.P[column->Abscissa.Column]
              : s + "." + MatlabIdentifier(column->Abscissa.Label);
    fields.X.push_back(x);
  }
  return fields;
}

// The text inside a MATLAB string literal: single quotes doubled.
std::string Quoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

struct st_MatlabNames {
  std::string Name, S, F, D, Title, XLabel, YLabel;
  // The fields that the usage lines show: a track and its abscissa (placeholders when the
  // frame has no track).
  std::string Field, XField, YField;
  int Serial = 0;
};

// The first track's fields, so that every usage line runs as it stands.
void SetExampleFields(st_MatlabNames& n, const cls_Columns& columns) {
  n.Field = n.S + ".zz";
  n.XField = n.S + ".xx";
  n.YField = n.S + ".yy";
  const st_MatlabFields fields = MatlabFields(columns, n.S);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i]->Type != ctOrdinate) continue;
    n.Field = n.YField = fields.P[i];
    n.XField = fields.X[i];
    return;
  }
}

void AppendMatlabHeader(TStrings& m, const st_MatlabNames& n) {
  const TDateTimeParts now = Now();
  m.Add(std::string(59, '%'));
  m.Add("%");
  m.Add("% Tavrion auto-generated m-file (" + FormatDateTime("dd.mm.yyyy", now) + " - " +
        FormatDateTime("hh':'nn':'ss'.'zzz", now) + ")");
  m.Add("% This function loads in workspace " + n.Name + " tracks data");
  if (!n.Title.empty()) m.Add("% Frame title is: " + n.Title);
  m.Add("% Input: a figure handle, put 0 to disable plot");
  m.Add("% Output: a struct containing data");
  m.Add("%");
  m.Add("% Usage:");
  m.Add("% >>" + n.S + " = " + n.F + "();");
  m.Add("% Specifying an existing figure handle for plot:");
  m.Add("% >>" + n.S + " = " + n.F + "(2);");
  m.Add("% To disable plot:");
  m.Add("% >>" + n.S + " = " + n.F + "(0);");
  m.Add("% Access data through struct syntax '" + n.S + ".fieldname'");
  m.Add("% >> myvar = " + n.Field + ";");
  m.Add("% >> plot(" + n.XField + ", " + n.YField + ");");
  m.Add("% To see actual available fields, just type:");
  m.Add("% >> " + n.S);
  m.Add("%");
  m.Add(std::string(59, '%'));
}

void AppendMatlabArguments(TStrings& m, const st_MatlabNames& n) {
  m.Add("function " + n.S + " = " + n.F + "(figID)");
  m.Add("");
  m.Add("%" + std::string(58, '-'));
  m.Add("% -- Input arguments, default values");
  m.Add("if ( nargin < 1 ) figID = " + std::to_string(n.Serial) + ";");
  m.Add("elseif ( nargin > 1 )");
  m.Add("    disp('Usage: " + n.S + " = " + n.F + "(figID)');");
  m.Add("    return");
  m.Add("end");
  m.Add("");
}

// The abscissas of a column plotted by index: the range of its index map where that gives
// back every abscissa exactly, otherwise the abscissas one by one.
std::string IndexedAbscissaVector(const cls_Column& c, nms_ImportExport::cls_WriteProgress& progress) {
  const nms_TavCommon::cls_ScaleUnitOffset& map = c.Abscissa.IndexScale;
  std::vector<double> xs(c.size());
  for (std::size_t k = 0; k < xs.size(); ++k) xs[k] = nms_ImportExport::IndexedAbscissa(k, map);
  if (nms_ImportExport::MatlabRangeGivesTheSamples(xs, map.Offset, map.Scale))
    return nms_TavCommon::RangeToStr(map.Offset, map.Scale, xs.back()) + "'";
  std::string vector;
  nms_ImportExport::ToMatlabVector(xs, vector, ';', &progress);
  return vector;
}

// One column's lines; the plot and legend arguments gain the ordinates.
void AppendMatlabColumn(TStrings& m, const cls_Column& c, const std::string& p, const std::string& x,
                        std::string& plotArgs, std::string& legendArgs, nms_ImportExport::cls_WriteProgress& progress) {
  m.Add("");
  if (IndexedOrdinate(c)) {
    m.Add("% This is the independent variable of " + p + " " + UnitText(c.Abscissa.IndexScale.Unit));
    m.Add(p + "_x" + " = " + IndexedAbscissaVector(c, progress) + ";");
  }
  if (c.Type == ctOrdinate) {
    m.Add("% This is the track " + ShownName(c.Name) + " " + UnitText(c.ValueScale.Unit) + " linked to " +
          c.Abscissa.Label);
    plotArgs += x + "," + p + ",";
    legendArgs += "'" + Quoted(ShownName(c.Name)) + "',";
  }
  if (c.Type == ctIndependent) m.Add("% This is an independent variable " + UnitText(c.ValueScale.Unit));
  std::string vector;
  nms_ImportExport::ToMatlabVector(c.Samples(), vector, ';', &progress);
  m.Add(p + " = " + vector + ";");
}

// Without columns there is nothing to plot: the struct is made empty (so the function
// has its result) and the plot and legend calls, which need data, are left out.
void AppendMatlabData(TStrings& m, const cls_Columns& columns, const st_MatlabNames& n, std::string& plotArgs,
                      std::string& legendArgs, nms_ImportExport::cls_WriteProgress& progress) {
  m.Add("%" + std::string(58, '-'));
  m.Add("% -- Data section");
  m.Add("disp('Loading Tavrion " + n.Name + " datas...')");
  if (columns.empty()) m.Add(n.S + " = struct();");
  const st_MatlabFields fields = MatlabFields(columns, n.S);
  for (std::size_t i = 0; i < columns.size(); ++i)
    AppendMatlabColumn(m, *columns[i], fields.P[i], fields.X[i], plotArgs, legendArgs, progress);
  m.Add("");
  m.Add("disp('...Done')");
  m.Add("");
}

void AppendMatlabPlot(TStrings& m, const st_MatlabNames& n, const std::string& plotArgs,
                      const std::string& legendArgs) {
  m.Add("%" + std::string(58, '-'));
  m.Add("% -- Plot section");
  m.Add("if ( figID > 0 )");
  m.Add("    disp('Preparing plots...')");
  m.Add("    figure(figID);");
  m.Add("    grid on;");
  m.Add("    hold on;");
  if (!plotArgs.empty()) {
    m.Add("    plot(" + plotArgs.substr(0, plotArgs.size() - 1) + ");");
    m.Add("    h = legend(" + legendArgs.substr(0, legendArgs.size() - 1) + ");");
    m.Add("    set(h,'Interpreter','none');");
  }
  m.Add("    h = title('" + Quoted(n.D) + "');");
  m.Add("    set(h,'Interpreter','none');");
  if (!n.XLabel.empty()) m.Add("    xlabel('" + Quoted(n.XLabel) + "');");
  if (!n.YLabel.empty()) m.Add("    ylabel('" + Quoted(n.YLabel) + "');");
  m.Add("    hold off;");
  m.Add("    disp('...Done')");
  m.Add("end");
}

// MATLAB and Octave call a function file by its file name, whatever name its function
// line gives: the function is named after the file. A file name that is no function name
// keeps `fallback`, and the log says how to call it.
std::string MatlabFunctionName(const std::string& path, const std::string& fallback, cls_Log* log) {
  const std::string name = nms_TavCommon::FileNameWithoutExtension(path);
  if (!name.empty() && MatlabIdentifier(name) == name) return name;
  if (log != nullptr)
    log->Warning("The m-file name " + name + " is not a valid function name",
                 "rename the file to " + fallback + ".m to call " + fallback + "()");
  return fallback;
}

}  // namespace

bool cls_Frame::ExportToMatlab(const std::string& path) {
  TrackList tracks;
  CopyTrackList(tracks);
  cls_Columns columns;
  TracksToColumns(tracks, columns);
  st_MatlabNames names;
  names.Name = GetName();
  names.S = nms_TavCommon::ToIdentifier(names.Name);
  names.F = MatlabFunctionName(path, "Load" + names.Name, Owner != nullptr ? Owner->GetLog() : nullptr);
  // The usage lines assign the struct to a variable: of the function's own name, the next
  // call would index that variable instead of calling the function.
  if (names.S == names.F) names.S += "_data";
  names.D = Title.empty() ? names.Name : names.Name + " (" + Title + ")";
  names.Title = Title;
  names.Serial = Serial;
  names.XLabel = Axes->XLabel;
  names.YLabel = Axes->YLabel;
  SetExampleFields(names, columns);
  TStringList m;
  AppendMatlabHeader(m, names);
  AppendMatlabArguments(m, names);
  std::string plotArgs, legendArgs;
  // From the first report on, the frame is not touched again.
  // The abscissas of a column plotted by index may be written one by one too.
  std::size_t values = ValueCount(columns);
  for (const cls_Column* column : columns)
    if (IndexedOrdinate(*column)) values += column->size();
  nms_ImportExport::cls_WriteProgress progress(WorkReporter(Owner), values);
  AppendMatlabData(m, columns, names, plotArgs, legendArgs, progress);
  AppendMatlabPlot(m, names, plotArgs, legendArgs);
  m.SaveToFile(path);
  return true;
}
