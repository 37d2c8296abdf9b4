// The program's cursor resources: the fifteen plot cursors (identifiers 1000 to 1014) as
// small images of our own with their hotspots. Plain data; the window layer turns them into
// real cursors.
#pragma once

struct TCursorImage {
  static constexpr int Size = 16;
  int ResourceId;
  // The pixel that points, from the top-left corner.
  int HotX, HotY;
  // Size rows of Size characters: '#' black, '+' white, '.' transparent.
  const char* Rows[Size];
};

// The image of a cursor resource; null when the program has no such resource.
const TCursorImage* FindCursorImage(int resourceId);
