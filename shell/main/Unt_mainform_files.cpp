// The data-file road: command-line arguments, files, folders and dropped paths into the plot.
#include "shell/main/Unt_mainform_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "import/Unt_bytesource.h"
#include "import/Unt_streamparser.h"
#include "options/Unt_optionsset.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tavrion.h"
#include "plot/Unt_tracks.h"
#include "shell/help/Unt_htmlhelp.h"

namespace {

// A descriptor that closes itself.
class cls_Descriptor {
public:
  explicit cls_Descriptor(int fd) : fd_(fd) {}
  ~cls_Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  cls_Descriptor(const cls_Descriptor&) = delete;
  cls_Descriptor& operator=(const cls_Descriptor&) = delete;
  int Get() const { return fd_; }

private:
  int fd_;
};

// The file opened for reading when it is a regular file. Opened without blocking, so that a
// FIFO swapped in after the kind was checked does not hang the program, and checked again
// on the open descriptor; the source then maps the very file that was checked.
std::unique_ptr<cls_ByteSource> OpenRegularFile(const std::string& path) {
  cls_Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) throw EInOutError("Cannot open file '" + path + "': " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    throw EInOutError("Cannot open file '" + path + "': not a regular file");
  try {
    return cls_ByteSource::OpenFile("/proc/self/fd/" + IntToStr(fd.Get()));
  } catch (const EInOutError&) {
    throw EInOutError("Cannot open file '" + path + "': " + std::strerror(errno));
  }
}

}  // namespace

int PathKind(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 1;
  if (S_ISREG(st.st_mode)) return 2;
  return 3;
}

// ---- Command line -----------------------------------------------------------------------

void cls_DataFileRoad::ProcessArgs(const std::vector<std::string>& arguments) {
  cls_Log& log = host_.HostLog();
  log.Entry("Args", "Reading command line arguments");
  if (arguments.empty()) {
    log.SubEntry("No arguments passed", 0);
    return;
  }
  log.SubEntry("Passed " + IntToStr(static_cast<long long>(arguments.size())) + " strings", 0);
  std::string pending;
  bool intoCurrentFrame = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    if (StopOnAbort()) return;
    std::string argument = nms_TavCommon::Trim(arguments[index]);
    // A lone "@" first is a hand-over that names no file: the desktop entry's start from the
    // menu, which passes "@" and the chosen files, if any.
    if (index == 0 && argument == "@") continue;
    if (argument.size() <= 1) {
      log.Error(argument + " is not a valid argument, check command line args", "");
      continue;
    }
    if (argument.front() == '@') argument.erase(0, 1);
    if (argument.front() == '+') {
      const std::string rest = argument.substr(1);
      log.SubEntry("A line to append: " + rest, 1);
      pending += rest + "\n";
    } else if (argument.front() == '-') {
      ArgumentOption(argument.substr(1), index, intoCurrentFrame);
    } else {
      ArgumentPath(argument, pending, intoCurrentFrame);
      pending.clear();
    }
  }
}

void cls_DataFileRoad::ArgumentOption(const std::string& option, std::size_t index, bool& intoCurrentFrame) {
  cls_Log& log = host_.HostLog();
  log.SubEntry("Option " + IntToStr(static_cast<long long>(index)) + " : " + option, 1);
  const std::string upper = UpperAscii(option);
  if (option == "?" || upper == "H") {
    host_.ShowHelpTopic(hcCommandLine);
  } else if (upper == "F") {
    intoCurrentFrame = true;
  } else if (upper == "T") {
    host_.SetStayOnTop(true);
  } else {
    log.Error("Unknown option, check command line args", "");
  }
}

void cls_DataFileRoad::ArgumentPath(const std::string& path, const std::string& addedLines, bool intoCurrentFrame) {
  cls_Log& log = host_.HostLog();
  log.SubEntry("A file path: " + path, 1);
  // Whatever exists goes the way of a dropped path: a folder opens every file in it, and
  // what is neither a folder nor a regular file is refused there.
  if (PathKind(path) != 0) {
    ProcessFiles(path, addedLines, intoCurrentFrame);
  } else {
    log.Error("Given path does not exists, check command line args", "");
  }
}

bool cls_DataFileRoad::StopOnAbort() {
  if (!host_.TakeAbortRequest()) return false;
  host_.HostLog().Warning("UserAbort", "Operation aborted by user");
  return true;
}

// ---- Files and folders ------------------------------------------------------------------

void cls_DataFileRoad::ProcessFiles(const std::string& path, const std::string& addedLines, bool intoCurrentFrame) {
  cls_Log& log = host_.HostLog();
  const int kind = PathKind(path);
  if (kind == 0) {
    log.Error("Skipping not existing file: " + path, "");
    return;
  }
  if (kind == 3) {
    log.Error("Skipping what is not a regular file: " + path, "");
    return;
  }
  host_.SetBusy(true);
  struct BusyGuard {
    IDataFileHost& host;
    ~BusyGuard() { host.SetBusy(false); }
  } guard{host_};
  if (kind == 1) {
    ProcessFolder(path, addedLines);
  } else if (LowerAscii(ExtensionOf(path)) == ".ini") {
    log.Entry("ProcessFiles", "Opening an ini file, I'll try to retrieve options from it");
    try {
      cls_OptionsSet& options = host_.HostOptions();
      options.Read(options.List, path);
    } catch (const std::exception& e) {
      log.Error("ProcessFiles", "Cannot read options from " + path + ": " + e.what());
    } catch (...) {
      log.Error("ProcessFiles", "Cannot read options from " + path);
    }
  } else {
    ProcessDataFile(path, addedLines, intoCurrentFrame);
  }
}

void cls_DataFileRoad::ProcessFolder(const std::string& path, const std::string& addedLines) {
  host_.ResetDropPoint();
  host_.HostLog().SubEntry("Processing a directory, I'll see all contained files", 0);
  std::vector<std::string> files;
  // ListFiles searches a folder reached again through a link only once.
  nms_TavCommon::ListFiles(files, path, "*", true);
  for (const std::string& file : files) {
    if (StopOnAbort()) return;
    ProcessFiles(file, addedLines, false);
  }
}

cls_Frame* cls_DataFileRoad::ChooseFrame(bool intoCurrentFrame) {
  cls_Tavrion& plot = host_.HostPlot();
  cls_Log& log = host_.HostLog();
  if (intoCurrentFrame) {
    log.SubEntry("I'll put it in an existing frame", 0);
    plot.EnsureCurrentFrame();
  } else {
    log.SubEntry("I'll put it a new frame", 0);
    plot.AddFrame(host_.DropPointInPlot());
  }
  return plot.GetCurrentFrame();
}

void cls_DataFileRoad::ProcessDataFile(const std::string& path, const std::string& addedLines,
                                       bool intoCurrentFrame) {
  cls_Log& log = host_.HostLog();
  log.Entry("ProcessFiles", "Opening a data file");
  log.SubEntry(path, 0);
  // The frame chosen for the file is kept by pointer: pending events run during the read
  // and may change the current frame.
  cls_Frame* frame = nullptr;
  // The tracks the reads of this file appended to the frame.
  std::vector<const cls_Track*> added;
  bool loaded = false;
  try {
    frame = ChooseFrame(intoCurrentFrame);
    if (frame == nullptr) {
      log.Error("ProcessFiles", "No frame for " + path);
      return;
    }
    bool retry = false;
    do {
      try {
        loaded = ReadInto(path, addedLines, *frame, added);
      } catch (const nms_TavCommon::EParsingError& e) {
        log.Error("Parser", e.Message);
        if (!e.Hint.empty()) log.SubEntry(e.Hint, 1);
        const std::string shown = e.Hint.empty() ? e.Message : e.Message + "\n" + e.Hint;
        retry = host_.ParseErrorEditor().Edit(path, shown, e.Line, e.Character);
        if (!host_.HostPlot().FrameListed(frame)) return;
      }
    } while (retry && !loaded);
  } catch (const std::exception& e) {
    log.Error("ProcessFiles", "Cannot read " + path + ": " + e.what());
    loaded = false;
  } catch (...) {
    log.Error("ProcessFiles", "Cannot read " + path);
    loaded = false;
  }
  if (!host_.HostPlot().FrameListed(frame)) return;
  cls_Tavrion& plot = host_.HostPlot();
  if (!loaded) {
    // No frame is left half-filled: what this file added goes again, each track looked up
    // in the list as it is now (events ran since).
    for (const cls_Track* track : added) {
      const auto position = frame->FindTrack(track);
      if (position != frame->Tracks.end()) frame->RemoveTrack(position);
    }
  }
  // A frame left without tracks (a failed read, or one aborted before any column) goes.
  plot.RemoveFrameIfEmpty(frame);
  plot.Invalidate();
}

bool cls_DataFileRoad::ReadInto(const std::string& path, const std::string& addedLines, cls_Frame& frame,
                                std::vector<const cls_Track*>& added) {
  std::unique_ptr<cls_ByteSource> source = OpenRegularFile(path);
  cls_StreamParser parser(&host_.HostLog());
  parser.SetDelimiters(host_.HostOptions().ExpectedDelimiters.Value);
  parser.OnProgress = [this](int percent, bool& abort) { host_.OnProgress(percent, abort); };
  // The window handles its events during a long parallel round too. It runs them at most
  // every 50 ms when it hears of progress: hearing every 25 ms keeps the pauses between two
  // event runs under 50 + 25 ms (hearing every 50 ms let them reach 100 ms).
  parser.RepeatProgressMs = 25;
  // An aborted read still loads the sessions read until then.
  parser.Parse(*source, addedLines);
  source.reset();
  if (!host_.HostPlot().FrameListed(&frame)) throw Exception("The frame of the file was removed while it was read");
  // The load appends its tracks and runs no events: they are the last of the list, also
  // when it fails half-way.
  const std::size_t before = frame.Tracks.size();
  const auto noteAdded = [&] {
    const std::size_t count = frame.Tracks.size() > before ? frame.Tracks.size() - before : 0;
    added.insert(added.end(), std::prev(frame.Tracks.end(), static_cast<std::ptrdiff_t>(count)), frame.Tracks.end());
    return count;
  };
  bool loaded = false;
  try {
    loaded = frame.LoadColumns(std::move(parser.Result));
  } catch (...) {
    noteAdded();
    throw;
  }
  PrepareTracks(&frame, noteAdded());
  return loaded;
}

// The tracks the file added (the frame's last `count`) made ready for the first paint
// (their block summaries), one after another with a progress report after each, so that the
// window answers while a large file is summarised. The tracks of earlier files are ready
// already. The reports run events: before each further track the frame is looked up again,
// and the preparing ends when the frame or its track list changed. An abort asked for
// meanwhile ends nothing: the file is read and loaded already.
void cls_DataFileRoad::PrepareTracks(const cls_Frame* frame, std::size_t count) {
  const cls_Tavrion& plot = host_.HostPlot();
  if (count == 0 || !plot.FrameListed(frame) || count > frame->Tracks.size()) return;
  const std::uint64_t version = frame->TrackListVersion;
  auto position = std::prev(frame->Tracks.end(), static_cast<std::ptrdiff_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      // The position is stepped on only while it still belongs to the list.
      if (!plot.FrameListed(frame) || frame->TrackListVersion != version) return;
      ++position;
    }
    if (const auto* data = dynamic_cast<const cls_DataFnTrack*>(*position)) data->PrepareSamples();
    bool abort = false;
    host_.OnProgress(static_cast<int>((i + 1) * 100 / count), abort);
  }
}

void cls_DataFileRoad::ProcessDropped(const std::vector<std::string>& paths, const TPoint& point) {
  cls_Log& log = host_.HostLog();
  log.Entry("Dropped", IntToStr(static_cast<long long>(paths.size())) + " files in (" + IntToStr(point.X) + "," +
                           IntToStr(point.Y) + ")");
  for (const std::string& path : paths) log.SubEntry(path, 0);
  for (const std::string& path : paths) {
    if (StopOnAbort()) break;
    ProcessFiles(path, "", false);
  }
}
