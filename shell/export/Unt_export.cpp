// Export by extension: the routing table.
#include "shell/export/Unt_export.h"

#include <cctype>

#include "platform/FileNames.h"

namespace nms_Export {

std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOfPath(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  // Trimmed: blanks and control characters after it go.
  std::size_t end = name.size();
  while (end > dot && static_cast<unsigned char>(name[end - 1]) <= 0x20) --end;
  std::string extension;
  for (std::size_t i = dot; i < end; ++i) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return extension;
}

te_ExportKind ExportKindOf(const std::string& path) {
  struct Route {
    const char* Extension;
    te_ExportKind Kind;
  };
  static constexpr Route kRoutes[] = {
      {".tvl", te_ExportKind::TextColumns}, {".tvlz", te_ExportKind::TextColumns}, {".txt", te_ExportKind::TextTable},
      {".m", te_ExportKind::Matlab},        {".bmp", te_ExportKind::Picture},      {".gif", te_ExportKind::Picture},
      {".emf", te_ExportKind::Metafile},    {".svg", te_ExportKind::Svg},
  };
  const std::string extension = ExtensionOf(path);
  for (const Route& route : kRoutes)
    if (extension == route.Extension) return route.Kind;
  return te_ExportKind::Unsupported;
}

}  // namespace nms_Export
