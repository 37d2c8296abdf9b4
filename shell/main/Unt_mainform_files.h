// The data-file road: reads the command line's arguments, opens files and folders (option
// files as options, everything else as text data through the parser into a frame), offers
// the editor at a parse error and retries, and keeps the plot free of half-filled and empty
// frames whatever the parse or the load raises. Plain C++: the main window is reached
// through IDataFileHost, the person through IParseErrorEditor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Graphics.h"

class cls_Frame;
class cls_Track;
class cls_Log;
class cls_OptionsSet;
class cls_Tavrion;

// The editor offered at a parse error of a data file.
class IParseErrorEditor {
public:
  virtual ~IParseErrorEditor() = default;
  // Shows the file with the message at its line and character (from 1); each line of the
  // message (the error, then its hint when it has one) is a line of the message area.
  // True when the person applied: the file then holds exactly the edited text (written
  // through the safe writer; a failed save leaves it as it was and answers false). False
  // for Discard.
  virtual bool Edit(const std::string& path, const std::string& message, std::uint32_t line,
                    std::uint32_t character) = 0;
};

// What the road needs of the main window.
class IDataFileHost {
public:
  virtual ~IDataFileHost() = default;
  virtual cls_Log& HostLog() = 0;
  virtual cls_OptionsSet& HostOptions() = 0;
  virtual cls_Tavrion& HostPlot() = 0;
  // The counted busy state.
  virtual void SetBusy(bool on) = 0;
  virtual void OnProgress(int percent, bool& abort) = 0;
  // True (and the request cleared) when an abort was asked for.
  virtual bool TakeAbortRequest() = 0;
  virtual void ShowHelpTopic(std::uint32_t context) = 0;
  virtual void SetStayOnTop(bool on) = 0;
  // The drop point in the plot control's client coordinates; a point outside the control
  // when there is none.
  virtual TPoint DropPointInPlot() const = 0;
  virtual void ResetDropPoint() = 0;
  virtual IParseErrorEditor& ParseErrorEditor() = 0;
};

class cls_DataFileRoad {
public:
  explicit cls_DataFileRoad(IDataFileHost& host) : host_(host) {}

  // The arguments in order: "+text" a line in front of the next data file, "-?" or "-H"
  // help, "-F" later files into the current frame, "-T" stay on top, a leading "@" is
  // dropped once, anything else is a path (a missing path or a folder is an error). Every
  // step is logged under "Args".
  void ProcessArgs(const std::vector<std::string>& arguments);
  // A folder (every file in it and its subfolders, each in a new frame, links into a folder
  // already seen not followed), an ".ini" file (read as options) or a regular data file
  // (parsed into the frame chosen for it). Special files (FIFO, device, socket) and
  // missing paths are refused with a log line. Never raises: a failure of the read or the
  // load is logged with the file's path and the tracks it added are taken back. The chosen
  // frame is removed whenever it is left without tracks.
  void ProcessFiles(const std::string& path, const std::string& addedLines, bool intoCurrentFrame);
  // Dropped paths, after the entry "Dropped" with the count and the point; each file in
  // order, the same drop point for all.
  void ProcessDropped(const std::vector<std::string>& paths, const TPoint& point);

private:
  void ProcessFolder(const std::string& path, const std::string& addedLines);
  void ProcessDataFile(const std::string& path, const std::string& addedLines, bool intoCurrentFrame);
  cls_Frame* ChooseFrame(bool intoCurrentFrame);
  // One reading attempt into `frame`: true when the columns were loaded. The tracks the
  // load appends are added to `added`, also when it raises. Raises the parse error, and
  // whatever the read or the load raises.
  bool ReadInto(const std::string& path, const std::string& addedLines, cls_Frame& frame,
                std::vector<const cls_Track*>& added);
  void PrepareTracks(const cls_Frame* frame, std::size_t count);
  void ArgumentPath(const std::string& path, const std::string& addedLines, bool intoCurrentFrame);
  void ArgumentOption(const std::string& option, std::size_t index, bool& intoCurrentFrame);
  bool StopOnAbort();

  IDataFileHost& host_;
};

// The kind of what a path names, links followed: 0 nothing, 1 a folder, 2 a regular file,
// 3 anything else (FIFO, device, socket).
int PathKind(const std::string& path);
