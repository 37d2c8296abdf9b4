/*
 * Supplies version data only for the running executable, taken from the generated table, through a
 * replaceable source. A path that filesystem::equivalent does not match with ApplicationExePath
 * gets size 0 and fails to load. An installed source replaces the generated one entirely.
 */
#include "platform/VersionResource.h"

#include <filesystem>
#include <system_error>

#include "platform/Application.h"
#include "platform/NumberText.h"
#include "version_table.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Empty paths and any filesystem error count as different files.
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

class GeneratedVersionSource final : public IVersionSource {
public:
  std::size_t ResourceSize(const std::string& path) override {
    if (!SameFile(path, ApplicationExePath())) return 0;
    // Each item adds both its lengths plus 2 to a base of 4, so a single item "A" with value "BC"
    // gives 9.
    std::size_t size = 4;
    for (const auto& item : tav_generated::VersionItems)
      size += std::char_traits<char>::length(item.Key) + std::char_traits<char>::length(item.Value) + 2;
    return size;
  }
  bool Load(const std::string& path, TVersionResource& resource) override {
    if (!SameFile(path, ApplicationExePath())) return false;
    resource = {};
    resource.Translations.emplace_back(tav_generated::VersionLanguage, tav_generated::VersionCodePage);
    std::string prefix = "\\StringFileInfo\\" + IntToHex(tav_generated::VersionLanguage, 4) +
                         IntToHex(tav_generated::VersionCodePage, 4) + "\\";
    for (const auto& item : tav_generated::VersionItems) resource.Values[prefix + item.Key] = item.Value;
    return true;
  }
};

IVersionSource* g_source = nullptr;

}  // namespace

IVersionSource& VersionSource() {
  static GeneratedVersionSource generated;
  return g_source ? *g_source : generated;
}

void SetVersionSource(IVersionSource* source) { g_source = source; }
