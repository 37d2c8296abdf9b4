/*
 * Keeps slots as a map from slot index to resource identifier, filled only with resources
 * FindCursorImage knows. CursorService() returns the installed service or one static
 * TScreenCursors.
 */
#include "platform/Cursors.h"

#include "platform/CursorImages.h"

bool TScreenCursors::LoadFromResource(std::int16_t index, int resourceId) {
  if (FindCursorImage(resourceId) == nullptr) return false;
  slots_[index] = resourceId;
  return true;
}

int TScreenCursors::ResourceOf(std::int16_t index) const {
  auto it = slots_.find(index);
  return it == slots_.end() ? 0 : it->second;
}

namespace {
ICursorService* g_cursors = nullptr;
}

ICursorService& CursorService() {
  static TScreenCursors screen;
  return g_cursors ? *g_cursors : screen;
}

void SetCursorService(ICursorService* service) { g_cursors = service; }
