// What frames, tracks and frame objects need of the plot control that owns them: its
// font and undersampling setting, its log, its events, its layout and its message boxes.
// The plot control implements it; tests use a scripted one. Keeping it an interface lets
// the frame model be built and tested before, and without, the control itself.
#pragma once
#include <string>

#include "platform/Dialogs.h"
#include "platform/Graphics.h"

class cls_FoilObject;
class cls_Frame;
class cls_Log;

class cls_PlotHost {
public:
  virtual ~cls_PlotHost() = default;

  // The plot font, which every frame copies when the options are applied.
  virtual const TFont& GetPlotFont() const = 0;
  // The undersampling setting (option SampPerPix) that the frames copy.
  virtual int GetSampPerPix() const = 0;
  // The log the plot writes its entries to; null when there is none.
  virtual cls_Log* GetLog() = 0;
  // The Scale of the foil the plot is being drawn on (1 on the screen): the unit of the
  // desired grid distances.
  virtual double GetFoilScale() const = 0;
  // The plot's number text ("NaN" for the undefined value): marker texts use it.
  virtual std::string FloatToText(double value) const = 0;

  // The layout-changed event (frame list, rows or a frame's track list changed); fires
  // only when the event is assigned.
  virtual void FireLayoutChanged() = 0;
  // The picture changed: the plot control repaints at the next occasion.
  virtual void InvalidatePlot() = 0;
  // Lays every frame out again on the current foil (a frame's Reset asks for it).
  virtual void ArrangeFrames() = 0;

  // Whether `frame` is the current frame, and whether the current frame is drawn marked.
  virtual bool IsCurrentFrame(const cls_Frame* frame) const = 0;
  virtual bool GetMarkCurrentFrame() const = 0;
  // True while frames must leave their background unpainted (printing).
  virtual bool GetNoBackground() const = 0;

  // The object (a track) is about to be deleted: whatever refers to it lets it go.
  virtual void ObjectDeleted(const cls_FoilObject* object) { (void)object; }

  // A frame's long work (an export) tells how far it is, 0 to 100, so that the window can
  // handle its events meanwhile. Such work touches the frame no more after its first
  // report. `abort` comes back true when the user asked to abort.
  virtual void WorkProgress(int percent, bool& abort) {
    (void)percent;
    (void)abort;
  }

  // A beep of the same kind, then a message box; returns the answer (TMsgAnswer).
  virtual int ShowMessageBox(const std::string& text, const std::string& caption, TMsgKind kind,
                             TMsgButtons buttons, int defaultButton) = 0;
};
