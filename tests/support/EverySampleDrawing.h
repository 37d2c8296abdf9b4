// Test helper: a sampled track drawn the straightforward way, one fill line, bar, stroke and
// mark per visible sample in order, with no reduction of any kind: the reference the track's
// own drawing must equal pixel for pixel. Header only; needs the plot engine.
#pragma once
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"
#include "plot/Unt_tracks_draw.h"

namespace tavtest {

// Draws the track's visible samples (from the one before the view's start to the first at
// or past its end) on the foil's canvas, prepared as the track's own draw prepares it. Two
// departures from a literal drawing, both what a figure per sample is meant to show:
// - a fill line paints only the rows of its column that no earlier fill line of the track
//   painted, so each pixel of the area is not-xor-ed once (fill lines painted over each
//   other in not-xor would cancel);
// - under a pen mode in which a pixel painted twice differs from one painted once (xor and
//   its kin), a position already marked is not marked again.
inline void DrawEverySample(cls_DataFnTrack& track, cls_Foil& foil) {
  const bool marks = track.MarkPoints, stroke = track.StrokeLines, fills = track.FillAreas,
             bars = track.DrawHistograms;
  track.MarkPoints = track.StrokeLines = track.FillAreas = track.DrawHistograms = false;
  track.DrawOnFoil(foil);  // the tools only: no style is on
  track.MarkPoints = marks;
  track.StrokeLines = stroke;
  track.FillAreas = fills;
  track.DrawHistograms = bars;
  const cls_Frame& frame = *track.Frame;
  TCanvas& canvas = *foil.Canvas;
  const std::vector<double>& xs = track.XValues();
  const std::vector<double>& ys = track.YValues();
  const double start = std::min(frame.XStart, frame.XStart + frame.XSpan);
  const double stop = std::max(frame.XStart, frame.XStart + frame.XSpan);
  auto first = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), start) - xs.begin());
  if (first == xs.size()) return;
  if (first > 0) --first;
  const auto last = static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), stop) - xs.begin());
  const std::size_t end = last == xs.size() ? last : last + 1;
  const int zero = frame.ZeroRow(), width = canvas.Pen.Width;
  const int half = nms_TrackDrawing::HistogramHalfWidth(frame, track.MinStep(), track.LineWeight);
  const bool markOnce = track.PenMode == pmXor || track.PenMode == pmNotXor || track.PenMode == pmNot ||
                        track.PenMode == pmMergePenNot || track.PenMode == pmMaskPenNot ||
                        track.PenMode == pmNotMerge || track.PenMode == pmNotMask;
  std::set<std::pair<int, int>> marked;
  std::map<int, std::pair<int, int>> filled;  // per column: the rows its area has
  canvas.MoveTo(frame.XToCol(xs[first]), frame.YToRow(ys[first]));
  for (std::size_t i = first; i < end; ++i) {
    const int px = frame.XToCol(xs[i]), py = frame.YToRow(ys[i]);
    if (fills) {
      const TPoint from = canvas.PenPos();
      canvas.Pen = {track.AreaColor, 1, track.LineStyle, pmNotXor};
      // The line from the zero row to one line weight below the sample, that end excluded,
      // and the rows its column's area already has: both run through the zero row.
      const int end = py + track.LineWeight;
      const std::pair<int, int> rows = end > zero ? std::pair{zero, end - 1} : std::pair{end + 1, zero};
      const auto paint = [&](int top, int bottom) {
        if (top > bottom) return;
        canvas.MoveTo(px, top);
        canvas.LineTo(px, bottom + 1);
      };
      if (end != zero) {
        const auto known = filled.find(px);
        if (known == filled.end()) {
          paint(rows.first, rows.second);
          filled[px] = rows;
        } else {
          paint(rows.first, known->second.first - 1);
          paint(known->second.second + 1, rows.second);
          known->second = {std::min(rows.first, known->second.first), std::max(rows.second, known->second.second)};
        }
      }
      canvas.Pen = {track.LineColor, width, track.LineStyle, track.PenMode};
      canvas.MoveTo(from.X, from.Y);
    }
    if (bars) canvas.Rectangle(px - half, py, px + std::max(half, 1), zero);
    if (stroke) canvas.LineTo(px, py);
    else canvas.MoveTo(px, py);
    if (marks && (!markOnce || marked.insert({px, py}).second)) track.DrawPointMark(px, py);
  }
}

}  // namespace tavtest
