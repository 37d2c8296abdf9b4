// Version data of an executable, in place of the version resource of the original
// platform. Our own executable's items come from a table that CMake generates; other
// files have no version resource here.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TVersionResource {
  // Translation entries: language identifier and code page.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> Translations;
  // Full item paths ("\StringFileInfo\040904B0\ProductName") to their texts.
  std::map<std::string, std::string> Values;
};

class IVersionSource {
public:
  virtual ~IVersionSource() = default;
  // Size of the file's version resource in bytes; 0 when it has none.
  virtual std::size_t ResourceSize(const std::string& path) = 0;
  // Loads the resource; false when loading fails.
  virtual bool Load(const std::string& path, TVersionResource& resource) = 0;
};

// The installed source (the generated table for our own executable by default).
IVersionSource& VersionSource();
void SetVersionSource(IVersionSource* source);
