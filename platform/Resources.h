// The program's string resources: a fixed table of our own in place of the executable's
// string table.
#pragma once
#include <string>

// Resource identifiers the program uses.
enum : int {
  resYear = 2000,
  resContactAddress = 2002,
  resWebPage = 2003,
};

// The text of string resource `id`; false (and `text` emptied) when there is none.
bool LoadStringResource(int id, std::string& text);
