// The program's cursor resources: the fifteen plot cursors exist, are well formed, and only
// they can be installed.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/CursorImages.h"
#include "platform/Cursors.h"

namespace {

TEST(CursorImages, FifteenWellFormedPlotCursors) {
  std::set<std::string> distinct;
  // The plot cursors take the fifteen resource numbers 1000 to 1014; the neighbours 999 and 1015
  // find nothing.
  for (int id = 1000; id <= 1014; ++id) {
    SCOPED_TRACE(id);
    const TCursorImage* image = FindCursorImage(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ResourceId, id);
    EXPECT_GE(image->HotX, 0);
    EXPECT_LT(image->HotX, TCursorImage::Size);
    EXPECT_GE(image->HotY, 0);
    EXPECT_LT(image->HotY, TCursorImage::Size);
    std::string art;
    int ink = 0;
    // Each row must be exactly Size characters of '#', '+' and '.'; the rows are joined so that
    // two cursors with the same picture would collapse into one entry of the set.
    for (const char* row : image->Rows) {
      ASSERT_NE(row, nullptr);
      ASSERT_EQ(std::strlen(row), static_cast<std::size_t>(TCursorImage::Size));
      for (const char* c = row; *c != '\0'; ++c) {
        EXPECT_NE(std::strchr("#+.", *c), nullptr) << "character " << *c;
        ink += *c == '#' ? 1 : 0;
      }
      art += row;
    }
    // More than ten '#' characters rule out an almost empty picture.
    EXPECT_GT(ink, 10);
    distinct.insert(art);
  }
  EXPECT_EQ(distinct.size(), 15u);
  EXPECT_EQ(FindCursorImage(999), nullptr);
  EXPECT_EQ(FindCursorImage(1015), nullptr);
}

TEST(CursorImages, OnlyCursorResourcesInstall) {
  TScreenCursors cursors;
  EXPECT_TRUE(cursors.LoadFromResource(3, 1002));
  EXPECT_EQ(cursors.ResourceOf(3), 1002);
  // A failed load leaves the slot's earlier resource in place, and a slot never loaded reports 0.
  EXPECT_FALSE(cursors.LoadFromResource(3, 1015));
  EXPECT_FALSE(cursors.LoadFromResource(4, 2000));
  EXPECT_EQ(cursors.ResourceOf(3), 1002);
  EXPECT_EQ(cursors.ResourceOf(4), 0);
}

}  // namespace
