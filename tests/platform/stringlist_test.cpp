#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/StringList.h"

TEST(StringList, SetTextAcceptsEveryLineEnding) {
  TStrings s;
  s.SetText("a\r\nb\nc\rd");
  ASSERT_EQ(s.Count(), 4u);
  EXPECT_EQ(s[0], "a");
  EXPECT_EQ(s[3], "d");
}

TEST(StringList, IndexPastTheEndRaisesListError) {
  TStrings s;
  s.Add("x");
  EXPECT_THROW(s[1], EListError);
  EXPECT_THROW(s.Delete(1), EListError);
}
