/*
 * Looks up string resources in a fixed table by linear search over ids, copying out the first
 * matching text.
 */
#include "platform/Resources.h"

namespace {
struct Row {
  int Id;
  const char* Text;
};
constexpr Row kStrings[] = {
    {resYear, "2026"},
    {resContactAddress, "tavrion-dev@localhost"},
    {resWebPage, "https://tavrion.invalid/"},
};
}  // namespace

bool LoadStringResource(int id, std::string& text) {
  for (const Row& r : kStrings) {
    if (r.Id == id) {
      text = r.Text;
      // An empty entry reports false, like a missing id.
      return !text.empty();
    }
  }
  text.clear();
  return false;
}
