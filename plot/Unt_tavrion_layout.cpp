// The frames of the plot control in rows: their geometry on the current foil, the check
// of the row counts, where a point lies among the rows and which zone a drag marks there,
// and the creation, placement, reordering and removal of frames.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>

#include "common/Unt_log.h"
#include "common/Unt_tavcommon.h"
#include "platform/Exceptions.h"
#include "plot/Unt_tavrion.h"

using nms_PlotPixels::ClampToInt;

// ---- Geometry --------------------------------------------------------------------------

void cls_Tavrion::ArrangeFrames() {
  // The screen's gap is always PlotMargin, also for the layouts between paints (frames
  // created before the first paint, a changed PlotMargin).
  if (CurrentFoil == ScreenFoil) Gap = PlotMargin;
  if (Rows.empty()) return;
  const TRect r = CurrentFoil->Rect;
  // In 64 bits throughout: a gap from an option file may be as large as the int range, and
  // the places it gives are held within it.
  const std::int64_t g = Gap;
  const std::int64_t n = static_cast<std::int64_t>(Rows.size());
  // A foil smaller than its gaps gives frames of no size, never larger than the foil.
  const std::int64_t h = std::max<std::int64_t>(0, (std::int64_t{r.Bottom} - r.Top - (n + 1) * g) / n);
  auto frame = Frames.begin();
  for (std::size_t m = 0; m < Rows.size() && frame != Frames.end(); ++m) {
    const std::int64_t k = Rows[m];
    if (k == 0) continue;
    const std::int64_t w = std::max<std::int64_t>(0, (std::int64_t{r.Right} - r.Left - (k + 1) * g) / k);
    const std::int64_t top = r.Top + g + static_cast<std::int64_t>(m) * (h + g);
    for (std::int64_t j = 0; j < k && frame != Frames.end(); ++j, ++frame) {
      (*frame)->Height = ClampToInt(h);
      (*frame)->SetTop(ClampToInt(top));
      (*frame)->Width = ClampToInt(w);
      (*frame)->SetLeft(ClampToInt(r.Left + g + j * (w + g)));
      (*frame)->Row = static_cast<int>(m);
    }
  }
}

std::string cls_Tavrion::LayoutWarningText(std::size_t frames, std::uint32_t sum) const {
  std::string text = "Warning: inconsistent Layout!\nThere are " + std::to_string(frames) + " frames with Layout: | ";
  for (std::uint32_t count : Rows) text += std::to_string(count) + " | ";
  return text + "= " + std::to_string(sum);
}

void cls_Tavrion::CheckLayout() {
  Rows.erase(std::remove(Rows.begin(), Rows.end(), 0u), Rows.end());
  const std::uint32_t sum = std::accumulate(Rows.begin(), Rows.end(), 0u);
  if (sum != Frames.size()) {
    Window.Beep(TMsgKind::Warning);
    Window.MessageBox(LayoutWarningText(Frames.size(), sum), "cls_Tavrion", TMsgKind::Error, TMsgButtons::Ok, mrOk);
  }
  if (Frames.empty()) cls_Frame::RestartNumbering();
  FireLayoutChanged();
}

std::uint32_t& cls_Tavrion::RowCount(std::size_t row) {
  if (row >= Rows.size())
    throw EListError("Layout row index out of bounds (" + std::to_string(row) + ")");
  return Rows[row];
}

std::size_t cls_Tavrion::RowIndex(const cls_Frame& frame) {
  // A negative row index is as far outside the layout as any.
  return frame.Row < 0 ? Rows.size() : static_cast<std::size_t>(frame.Row);
}

// ---- Points among the rows -------------------------------------------------------------

FramePlacement cls_Tavrion::PlacementAt(const TPoint& p) {
  FramePlacement result;
  result.Target = Frames.end();
  const TRect b = BoundsRect();
  if (p.X < b.Left || p.X > b.Right || p.Y < b.Top || p.Y > b.Bottom) return result;
  auto f = Frames.begin();
  for (std::size_t i = 0;; ++i) {
    if (f == Frames.end() || i >= Rows.size()) {
      result.Kind = 5;
      result.Target = Frames.end();
      return result;
    }
    const cls_Frame& first = **f;
    if (p.Y < std::int64_t{first.GetTop()} + first.MarginY) {
      result.Kind = 2;
      result.Target = f;
      return result;
    }
    if (p.Y < std::int64_t{first.GetTop()} + first.Height - first.MarginY) {
      auto g = f;
      for (std::uint32_t j = 0;; ++j) {
        const cls_Frame& frame = **g;
        if (p.X < std::int64_t{frame.GetLeft()} + frame.MarginX) {
          result.Kind = 3;
          result.Target = g;
          return result;
        }
        if (p.X < std::int64_t{frame.GetLeft()} + frame.Width - frame.MarginX) {
          result.Kind = 1;
          result.Target = g;
          return result;
        }
        if (std::next(g) == Frames.end() || j + 1 >= Rows[i]) {
          result.Kind = 4;
          result.Target = g;
          return result;
        }
        ++g;
      }
    }
    for (std::uint32_t j = 0; j < Rows[i] && f != Frames.end(); ++j) ++f;
  }
}

TRect cls_Tavrion::InsetZone(const TRect& rect, int percent) {
  const int dx = static_cast<int>(static_cast<long long>(percent) * (rect.Right - rect.Left) / 200);
  const int dy = static_cast<int>(static_cast<long long>(percent) * (rect.Bottom - rect.Top) / 200);
  return TRect{rect.Left + dx, rect.Top + dy, rect.Right - dx, rect.Bottom - dy};
}

TRect cls_Tavrion::DropZoneAt(const TPoint& p) const {
  const TRect client = BoundsRect();
  // In 64 bits: the gap and the frame margins come from the options.
  const std::int64_t wc = client.Width(), hc = client.Height();
  const std::int64_t g = Gap;
  const std::int64_t marginX = cls_Frame::FrameMarginX, marginY = cls_Frame::FrameMarginY;
  const std::int64_t n = static_cast<std::int64_t>(Rows.size());
  if (n == 0) return TRect{};
  const auto zone = [](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    return TRect{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
  };
  // No zone where a row or a column would be narrower than a pixel.
  const std::int64_t rowPitch = (hc - g) / n;
  if (rowPitch <= 0) return TRect{};
  const std::int64_t y = std::max(p.Y, 0);
  std::int64_t rowIndex = y / rowPitch, rowOffset = y % rowPitch;
  if (rowIndex >= n) {
    rowIndex = n - 1;
    rowOffset = y - (n - 1) * rowPitch;
  }
  const std::int64_t top = rowIndex * rowPitch;
  // The same boundaries as PlacementAt: above a row while strictly inside the gap and the
  // top margin, below it from the bottom margin on.
  if (rowOffset < g + marginY) return zone(0, top, wc, top + g);
  if (rowOffset >= rowPitch - marginY) return zone(0, top + rowPitch, wc, top + rowPitch + g);
  const std::int64_t k = Rows.at(static_cast<std::size_t>(rowIndex));
  if (k <= 0) return TRect{};
  const std::int64_t columnPitch = (wc - g) / k;
  if (columnPitch <= 0) return TRect{};
  const std::int64_t x = std::max(p.X, 0);
  std::int64_t columnIndex = x / columnPitch, columnOffset = x % columnPitch;
  if (columnIndex >= k) {
    columnIndex = k - 1;
    columnOffset = x - (k - 1) * columnPitch;
  }
  const std::int64_t left = columnIndex * columnPitch;
  if (columnOffset < g + marginX) return zone(left, top + g, left + g, top + rowPitch);
  if (columnOffset >= columnPitch - marginX)
    return zone(left + columnPitch, top + g, left + columnPitch + g, top + rowPitch);
  return InsetZone(zone(left + g, top + g, left + columnPitch, top + rowPitch), 90);
}

// ---- Placing and creating frames -------------------------------------------------------

void cls_Tavrion::PlaceFrame(cls_Frame* frame, const FramePlacement& placement) {
  const std::uint8_t kind = placement.Kind;
  if (frame == nullptr || kind == 0 || kind > 5) return;
  const auto target = placement.Target;
  if (kind != 5 && target == Frames.end()) return;
  const auto old = FindFrame(frame);
  const bool listed = old != Frames.end();
  // Every row index is checked before anything changes, so a bad one leaves the layout
  // as it was. The old row is counted down before the new one is counted up, and empty
  // rows go only at the end, so the stored row indexes stay valid meanwhile.
  if (listed) RowCount(RowIndex(*frame));
  const std::size_t t = kind == 5 ? Rows.size() : RowIndex(**target);
  if (kind != 5) RowCount(t);
  if (listed) --RowCount(RowIndex(*frame));
  FrameList::iterator placed;
  switch (kind) {
    case 1:
    case 3:
      ++Rows[t];
      placed = Frames.insert(target, frame);
      break;
    case 2:
      Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(t), 1u);
      placed = Frames.insert(target, frame);
      break;
    case 4:
      ++Rows[t];
      placed = Frames.insert(std::next(target), frame);
      break;
    default:
      Rows.push_back(1u);
      placed = Frames.insert(Frames.end(), frame);
      break;
  }
  if (listed) {
    if (FrameCursor == old) FrameCursor = Frames.end();
    if (TreeCursor == old) TreeCursor = Frames.end();
    Frames.erase(old);
  }
  CurrentFrame = placed;
  LayoutBatch batch(*this);
  CheckLayout();
  ArrangeFrames();
  batch.Close();
}

void cls_Tavrion::SetFoilMargins(cls_SizedObject& object, double scale) {
  // Margins that leave no room fall back to a sixth of the size, which is measured in
  // pixels of this foil already and so is not scaled again.
  object.MarginX = nms_PlotPixels::TruncToInt(object.BaseMarginX * scale);
  if (static_cast<long long>(object.Width) - 2LL * object.MarginX < 1) object.MarginX = object.Width / 6;
  object.MarginY = nms_PlotPixels::TruncToInt(object.BaseMarginY * scale);
  if (static_cast<long long>(object.Height) - 2LL * object.MarginY < 1) object.MarginY = object.Height / 6;
}

cls_Frame* cls_Tavrion::CreateFrameAt(const FramePlacement& placement) {
  if (!Frames.empty()) {
    const cls_Frame& last = *Frames.back();
    if (last.Height - 2LL * last.MarginY <= 2LL * last.MarginY || last.Width - 2LL * last.MarginX <= 2LL * last.MarginX) {
      if (Log != nullptr) Log->Warning("I will not create a new frame: too much density", "");
      return nullptr;
    }
  }
  cls_Frame* frame = nullptr;
  try {
    frame = new cls_Frame(this);
  } catch (const std::bad_alloc&) {
    if (Log != nullptr) Log->Error("Unable to create a new Frame", "");
    return nullptr;
  }
  PlaceFrame(frame, placement);
  if (FindFrame(frame) == Frames.end()) {
    // A placement that lists nothing (kind 0) makes no frame.
    delete frame;
    return nullptr;
  }
  frame->Axes->Reset();
  SetFoilMargins(*frame, CurrentFoil->TextRoom());
  SetFoilMargins(*frame->Legend, CurrentFoil->Scale);
  frame->Legend->Reset();
  return frame;
}

cls_Frame* cls_Tavrion::AppendFrame() {
  FramePlacement placement;
  placement.Kind = 5;
  placement.Target = Frames.end();
  return CreateFrameAt(placement);
}

void cls_Tavrion::AddFrame(const TPoint& p) {
  const FramePlacement placement = PlacementAt(p);
  if (placement.Kind == 0)
    AppendFrame();
  else if (placement.Kind == 1)
    CurrentFrame = placement.Target;
  else
    CreateFrameAt(placement);
  if (Log != nullptr) {
    if (CurrentFrame != Frames.end())
      Log->Success((*CurrentFrame)->GetName() + " ready", "");
    else
      Log->Error("No available Frame: better restart program", "");
  }
  for (cls_Frame* frame : Frames) frame->Legend->Reset();
  Invalidate();
}

void cls_Tavrion::EnsureCurrentFrame() {
  if (Frames.empty()) AppendFrame();
  if (CurrentFrame == Frames.end() && !Frames.empty()) CurrentFrame = std::prev(Frames.end());
  if (Log == nullptr) return;
  if (CurrentFrame != Frames.end())
    Log->Success((*CurrentFrame)->GetName() + " ready", "");
  else
    Log->Error("Cannot create a new frame and none is available", "");
}

// ---- Removing, merging, reordering -----------------------------------------------------

void cls_Tavrion::LayoutBatch::Close() {
  if (closed_) return;
  closed_ = true;
  // Released before the handler runs, which may raise or change the plot again.
  if (--control_.LayoutHolds == 0 && control_.LayoutPending) control_.FireLayoutChanged();
}

void cls_Tavrion::RemoveFrame(FrameList::iterator position) {
  if (position == Frames.end() || *position == nullptr) {
    if (Log != nullptr) Log->Warning("RemoveFrame", "Attempt to remove a null pointer");
    return;
  }
  LayoutBatch batch(*this);
  // A bad row index raises here, before anything changed.
  --RowCount(RowIndex(**position));
  // Unlisted before it goes: the announcements of the frame and its tracks, and the layout
  // event at the end, find it nowhere.
  std::unique_ptr<cls_Frame> frame(*position);
  if (FrameCursor == position) FrameCursor = Frames.end();
  if (TreeCursor == position) TreeCursor = Frames.end();
  CurrentFrame = Frames.erase(position);
  if (CurrentFrame == Frames.end()) CurrentFrame = Frames.begin();
  ForgetSelection(frame.get());
  frame.reset();
  CheckLayout();
  ArrangeFrames();
  batch.Close();
  Invalidate();
}

void cls_Tavrion::MergeFrames(FrameList::iterator target, FrameList::iterator dragged) {
  if (target == Frames.end() || dragged == Frames.end() || target == dragged) return;
  // One layout event for the hand-over of every track and the removal.
  LayoutBatch batch(*this);
  (*dragged)->TransferAllTracks(*target);
  RemoveFrame(dragged);
  CurrentFrame = target;
  batch.Close();
}

void cls_Tavrion::SwapFrames(FrameList::iterator a, FrameList::iterator b) {
  if (a == Frames.end() || b == Frames.end()) return;
  std::iter_swap(a, b);
  LayoutBatch batch(*this);
  CheckLayout();
  ArrangeFrames();
  batch.Close();
}

void cls_Tavrion::MoveFrame(FrameList::iterator source, FrameList::iterator target) {
  if (source == Frames.end() || target == Frames.end()) return;
  // The node itself moves, so every position that designated the frame still does.
  Frames.splice(target, Frames, source);
  LayoutBatch batch(*this);
  CheckLayout();
  ArrangeFrames();
  batch.Close();
}

void cls_Tavrion::NextFrame() {
  if (Frames.empty())
    CurrentFrame = Frames.end();
  else if (CurrentFrame == Frames.end() || std::next(CurrentFrame) == Frames.end())
    CurrentFrame = Frames.begin();
  else
    ++CurrentFrame;
}

void cls_Tavrion::PrevFrame() {
  if (Frames.empty())
    CurrentFrame = Frames.end();
  else if (CurrentFrame == Frames.end() || CurrentFrame == Frames.begin())
    CurrentFrame = std::prev(Frames.end());
  else
    --CurrentFrame;
}

void cls_Tavrion::ClearAll() {
  LayoutBatch batch(*this);
  // Every frame is unlisted first, so that no handler reached from the deletions (the
  // announcements) walks into a frame already deleted; one layout event follows.
  std::vector<std::unique_ptr<cls_Frame>> gone;
  gone.reserve(Frames.size());
  for (cls_Frame* frame : Frames) gone.emplace_back(frame);
  Frames.clear();
  Rows.clear();
  CurrentFrame = FrameCursor = TreeCursor = Frames.end();
  for (std::unique_ptr<cls_Frame>& frame : gone) {
    ForgetSelection(frame.get());
    frame.reset();
  }
  CheckLayout();
  batch.Close();
  Invalidate();
}

void cls_Tavrion::ApplyOptionsToFrames() {
  for (cls_Frame* frame : Frames) frame->ApplyOptions();
}
