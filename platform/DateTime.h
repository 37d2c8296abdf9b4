// Dates and times of day, and their texts.
#pragma once
#include <string>

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Formats with the patterns the program uses: "yyyy", "yy", "mm" (month, or minutes right
// after "hh" or "h"), "dd", "d", "hh", "h", "nn", "n", "ss", "s", "zzz", "z", literal text in
// single or double quotes, and any other character copied as it is.
// Examples: "yyyy'.'mm'.'dd'-'hh'.'nn'.'ss'.'zzz'_'", "hh':'nn':'ss'.'zzz", "dd.mm.yyyy",
// "hh.nn dd.mm.yyyy".
std::string FormatDateTime(const std::string& pattern, const TDateTimeParts& when);

// The current local date and time, from the clock service.
TDateTimeParts Now();
