// The program's raw-data resources, built into the executable (the build generates the
// byte arrays).
#include "shell/services/Unt_resources.h"

#include <cstddef>

extern const unsigned char tav_help_file[];
extern const std::size_t tav_help_file_size;

bool LoadRawResource(int id, std::string_view& bytes) {
  if (id == resHelpFile) {
    bytes = std::string_view(reinterpret_cast<const char*>(tav_help_file), tav_help_file_size);
    return true;
  }
  bytes = {};
  return false;
}
