// The program's raw-data resources: files that travel inside the executable and are
// written out when needed.
#pragma once
#include <string_view>

enum : int {
  resHelpFile = 4000,  // the compiled HTML help file "Tavrion.chm"
};

// The bytes of raw-data resource `id`; false (and `bytes` empty) when there is none.
bool LoadRawResource(int id, std::string_view& bytes);
