// The frame's track list: adding with unique names and automatic colours, finding,
// removing, handing over, moving, rotating and selecting tracks, and the step that ends
// every change of the list and tells the plot control.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Unt_colors.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/StringList.h"
#include "plot/Unt_frames.h"
#include "plot/Unt_tracks.h"

namespace {

// The hue step between automatic colours, in degrees: successive tracks get colours far
// apart on the colour wheel, returning near the start only after many tracks.
constexpr double AutoColorHueStep = 82.944;
// How much lighter than its line colour a track's area is filled, in percent.
constexpr std::int16_t AutoAreaLightening = -15;

}  // namespace

std::string TextBeforeLastDelimiter(const std::string& text, const std::string& delimiters) {
  const std::size_t position = text.find_last_of(delimiters);
  return position == std::string::npos ? std::string() : text.substr(0, position);
}

std::string TextBefore(const std::string& text, int n) {
  if (n < 2) return std::string();
  return text.substr(0, static_cast<std::size_t>(n - 1));
}

// ---- Adding ----------------------------------------------------------------------------

namespace {

// The number n of a name "base n" with n >= 3 written as std::to_string writes it (no sign,
// no leading zero), from what follows the base: a blank and the digits; 0 for anything
// else. A number beyond `limit` counts as none.
std::size_t ClashNumber(std::string_view rest, std::size_t limit) {
  if (rest.size() < 2 || rest.size() > 10 || rest[0] != ' ' || rest[1] == '0') return 0;
  std::size_t n = 0;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    if (rest[i] < '0' || rest[i] > '9') return 0;
    n = n * 10 + static_cast<std::size_t>(rest[i] - '0');
  }
  return n >= 3 && n <= limit ? n : 0;
}

}  // namespace

std::string cls_Frame::UniqueTrackName(const std::string& name) const {
  // The names tried are name, name (2), name 3, name 4, ... (each retry cuts the text after
  // the last blank and appends the next number): the first one that no track has wins.
  // One walk notes which of them are taken, so that the cost grows with the list, not with
  // the list times the tries. Of n tracks at most n names are taken, so name (n + 3) is
  // free at the latest. The names are read as they are now (a listed track may have been
  // renamed since it was added, the list not told), hence a walk and no index of names; a
  // name is compared in full only when its length and first byte let it begin with `name`.
  const std::size_t limit = Tracks.size() + 3;
  bool nameTaken = false, secondTaken = false;
  std::vector<bool> taken(limit + 1, false);
  for (const cls_Track* track : Tracks) {
    const std::string& other = track->Name;
    if (other.size() < name.size() || (!name.empty() && other[0] != name[0]) ||
        other.compare(0, name.size(), name) != 0)
      continue;
    const std::string_view rest = std::string_view(other).substr(name.size());
    if (rest.empty()) {
      nameTaken = true;
    } else if (rest == " (2)") {
      secondTaken = true;
    } else if (const std::size_t n = ClashNumber(rest, limit); n != 0) {
      taken[n] = true;
    }
  }
  if (!nameTaken) return name;
  if (!secondTaken) return name + " (2)";
  std::size_t n = 3;
  while (taken[n]) ++n;
  return name + " " + std::to_string(n);
}

bool cls_Frame::AddTrack(cls_Track* track) {
  if (track == nullptr) return true;
  track->Name = UniqueTrackName(track->Name);
  track->Frame = this;
  track->SetFont(*Font);
  if (track->LineColor == cls_Track::TrackLineColorSeed) {
    track->LineColor = NextTrackColor();
    track->AreaColor = ChangeLightness(track->LineColor, AutoAreaLightening);
  }
  Tracks.push_back(track);
  CurrentTrack = std::prev(Tracks.end());
  // The end of this change without a walk: the list was tidy before and the new track is
  // the current one, so only the longest name can change, and only to the new name (the
  // first of the greatest length stays).
  TrackListVersion = ++TrackListVersions;
  if (track->Name.size() > LongestName.size()) LongestName = track->Name;
  if (Owner != nullptr) Owner->FireLayoutChanged();
  return true;
}

TColor cls_Frame::NextTrackColor() {
  const TColor color = AutoColor.Color;
  AutoColor.H = std::fmod(AutoColor.H + AutoColorHueStep, 360.0);
  std::uint8_t red = 0, green = 0, blue = 0;
  HSLToRGB(AutoColor.H, AutoColor.S, AutoColor.L, red, green, blue);
  AutoColor.Color = RGBColor(red, green, blue);
  return color;
}

// ---- Finding ---------------------------------------------------------------------------

cls_Frame::TrackList::iterator cls_Frame::FindTrack(const cls_Track* track) {
  return std::find(Tracks.begin(), Tracks.end(), track);
}

cls_Frame::TrackList::iterator cls_Frame::FindTrackByName(const std::string& name) {
  return std::find_if(Tracks.begin(), Tracks.end(), [&](const cls_Track* t) { return t->Name == name; });
}

cls_Frame::TrackList::iterator cls_Frame::FindTrackAt(const TPoint& p) {
  return std::find_if(Tracks.begin(), Tracks.end(), [&](cls_Track* t) { return t->IsOver(p); });
}

cls_Track* cls_Frame::GetCurrentTrack() const { return CurrentTrack == Tracks.end() ? nullptr : *CurrentTrack; }

cls_Frame::TrackList::iterator cls_Frame::TrackAt(std::int64_t n) {
  TrackCursor = Tracks.begin();
  if (n < 0) TrackCursor = Tracks.end();
  for (; n > 0 && TrackCursor != Tracks.end(); --n) ++TrackCursor;
  return TrackCursor;
}

// ---- Removing and handing over ---------------------------------------------------------

void cls_Frame::RemoveTrack(TrackList::iterator position) {
  const bool removing = position != Tracks.end();
  if (removing) {
    // Unlisted before it is announced and deleted.
    std::unique_ptr<cls_Track> track(*position);
    if (TrackCursor == position) TrackCursor = Tracks.end();
    CurrentTrack = Tracks.erase(position);
    if (Owner != nullptr) Owner->ObjectDeleted(track.get());
  }
  // The track that followed, or the first one when the last was removed (or none was).
  if (!removing || CurrentTrack == Tracks.end()) CurrentTrack = Tracks.begin();
  TracksChanged();
}

void cls_Frame::DeleteTracks() {
  // Unlisted first: whatever hears of a deletion finds the list empty already.
  TrackList gone;
  gone.splice(gone.end(), Tracks);
  TrackListVersion = ++TrackListVersions;
  CurrentTrack = Tracks.end();
  TrackCursor = Tracks.end();
  while (!gone.empty()) {
    std::unique_ptr<cls_Track> track(gone.front());
    gone.pop_front();
    if (Owner != nullptr) Owner->ObjectDeleted(track.get());
  }
}

void cls_Frame::ClearTracks() {
  DeleteTracks();
  TracksChanged();
}

void cls_Frame::TransferTrack(TrackList::iterator position, cls_Frame* other) {
  if (position == Tracks.end() || other == this || other == nullptr) return;
  // Out of this list before the other frame lists it, so that the layout event of the
  // addition finds the track in one frame only.
  cls_Track* track = *position;
  if (TrackCursor == position) TrackCursor = Tracks.end();
  CurrentTrack = Tracks.erase(position);
  TidyTrackList();
  try {
    other->AddTrack(track);
  } catch (...) {
    // Not taken over (the layout handler may raise after the addition): kept here.
    if (other->FindTrack(track) == other->Tracks.end()) {
      track->Frame = this;
      Tracks.push_back(track);
      TidyTrackList();
    }
    throw;
  }
  if (Owner != other->Owner && Owner != nullptr) Owner->FireLayoutChanged();
}

void cls_Frame::TransferAllTracks(cls_Frame* other) {
  if (other == this || other == nullptr) return;
  for (auto it = Tracks.begin(); it != Tracks.end();) {
    const auto next = std::next(it);
    TransferTrack(it, other);
    it = next;
  }
}

// ---- Reordering ------------------------------------------------------------------------

void cls_Frame::MoveTrack(TrackList::iterator position, TrackList::iterator before) {
  if (position == Tracks.end() || before == Tracks.end()) return;
  // The node itself moves, so `position` still holds the track afterwards.
  Tracks.splice(before, Tracks, position);
  CurrentTrack = position;
  TracksChanged();
}

void cls_Frame::RotateTracks() {
  if (Tracks.size() < 2) return;
  std::rotate(Tracks.begin(), std::next(Tracks.begin()), Tracks.end());
}

void cls_Frame::RotateToCurrent() {
  if (const cls_Track* current = GetCurrentTrack()) {
    for (std::size_t turns = Tracks.size(); turns > 0 && Tracks.front() != current; --turns) RotateTracks();
    CurrentTrack = Tracks.begin();
  }
  TracksChanged();
}

// ---- Selecting -------------------------------------------------------------------------

void cls_Frame::SelectFirstTrack() { CurrentTrack = Tracks.begin(); }

void cls_Frame::SelectLastTrack() { CurrentTrack = Tracks.empty() ? Tracks.end() : std::prev(Tracks.end()); }

void cls_Frame::SelectNextTrack(bool fit) {
  if (Tracks.empty())
    CurrentTrack = Tracks.end();
  else if (CurrentTrack == Tracks.end() || ++CurrentTrack == Tracks.end())
    CurrentTrack = Tracks.begin();
  if (fit) FitToTrack(GetCurrentTrack());
}

void cls_Frame::SelectPrevTrack(bool fit) {
  if (Tracks.empty())
    CurrentTrack = Tracks.end();
  else if (CurrentTrack == Tracks.end() || CurrentTrack == Tracks.begin())
    CurrentTrack = std::prev(Tracks.end());
  else
    --CurrentTrack;
  if (fit) FitToTrack(GetCurrentTrack());
}

// ---- Whole list ------------------------------------------------------------------------

void cls_Frame::CropTracks(double x1, double x2) {
  for (cls_Track* track : Tracks) {
    double a = x1, b = x2;
    track->Crop(a, b);
  }
}

void cls_Frame::ListTracks(TStrings& names, std::vector<cls_Track*>& tracks) const {
  for (cls_Track* track : Tracks) {
    names.Add(track->Name);
    tracks.push_back(track);
  }
}

void cls_Frame::ShowTrackStatistics() {
  const cls_Track* current = GetCurrentTrack();
  if (current == nullptr) return;
  const cls_Track& track = *current;
  const std::string text = "Overall statistics of track " + track.Name + "\n\n" + track.SummaryText();
  if (Owner != nullptr) {
    Owner->ShowMessageBox(text, ApplicationTitle(), TMsgKind::Information, TMsgButtons::Ok, mrOk);
    return;
  }
  MessageService().Beep(TMsgKind::Information);
  MessageService().MessageBox(text, ApplicationTitle(), TMsgKind::Information, TMsgButtons::Ok, mrOk);
}

void cls_Frame::TracksChanged() {
  TidyTrackList();
  if (Owner != nullptr) Owner->FireLayoutChanged();
}

void cls_Frame::TidyTrackList() {
  TrackListVersion = ++TrackListVersions;
  LongestName.clear();
  bool currentFound = false;
  for (auto it = Tracks.begin(); it != Tracks.end(); ++it) {
    if ((*it)->Name.size() > LongestName.size()) LongestName = (*it)->Name;
    if (it == CurrentTrack) currentFound = true;
  }
  if (Tracks.empty()) {
    AutoColor.Color = cls_Track::TrackLineColorSeed;
    AutoColor.Hue();
  }
  if (!currentFound) SelectPrevTrack(false);
}
