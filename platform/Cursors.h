// The screen's cursor slots, in place of the platform's cursor table: a slot index names a
// cursor that the plot control shows; a slot is filled from one of the program's cursor
// resources (identifiers 1000 to 1014, the plot cursors). The shell's window layer reads
// the slots to show real cursors; tests replace the service.
#pragma once
#include <cstdint>
#include <map>

class ICursorService {
public:
  virtual ~ICursorService() = default;
  // Installs cursor resource `resourceId` in slot `index`; false (slot unchanged) when the
  // program has no such cursor resource.
  virtual bool LoadFromResource(std::int16_t index, int resourceId) = 0;
};

// The default service: knows the program's cursor resources and keeps the slots.
class TScreenCursors : public ICursorService {
public:
  static constexpr int FirstCursorResource = 1000;
  static constexpr int LastCursorResource = 1014;

  bool LoadFromResource(std::int16_t index, int resourceId) override;
  // The resource installed in a slot; 0 when the slot was never filled.
  int ResourceOf(std::int16_t index) const;

private:
  std::map<std::int16_t, int> slots_;
};

ICursorService& CursorService();
void SetCursorService(ICursorService* service);
