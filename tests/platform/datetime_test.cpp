/*
 * Checks that FormatDateTime turns one fixed set of date and time parts into the texts of the
 * program's patterns, with quoted literals and the short one-letter forms.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"

TEST(DateTime, FormatDateTimePatternsOfTheProgram) {
  TDateTimeParts t{2003, 11, 24, 17, 5, 9, 381};
  struct Case {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"yyyy'.'mm'.'dd'-'hh'.'nn'.'ss'.'zzz'_'", "2003.11.24-17.05.09.381_"},
      {"hh':'nn':'ss'.'zzz", "17:05:09.381"},
      {"dd.mm.yyyy", "24.11.2003"},
      {"hh.nn dd.mm.yyyy", "17.05 24.11.2003"},
      {"yy", "03"},
      {"hh:mm", "17:05"},  // "mm" right after an hour means minutes
      {"d.m.yyyy h:n:s.z", "24.11.2003 17:5:9.381"},
      {"\"Log\" yyyy", "Log 2003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatDateTime(c.pattern, t), c.text);
  }
}

TEST(DateTime, MillisecondsKeepThreeDigits) {
  TDateTimeParts t{2026, 1, 2, 9, 5, 3, 42};
  // 42 ms gives "042", and hours, minutes and seconds keep two digits.
  EXPECT_EQ(FormatDateTime("hh':'nn':'ss'.'zzz", t), "09:05:03.042");
}
