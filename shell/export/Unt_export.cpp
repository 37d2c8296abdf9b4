// Export by extension: the routing table.
#include "shell/export/Unt_export.h"

#include "platform/AsciiText.h"
#include "platform/FileNames.h"

namespace nms_Export {

std::string ExtensionOf(const std::string& path) {
  // Normalised so that, for example, "Plot.GIF " gives ".gif".
  std::string extension = LowerAscii(::ExtensionOf(path));
  // Trimmed: blanks and control characters after it go (never its dot).
  while (!extension.empty() && IsControlOrSpace(extension.back())) extension.pop_back();
  return extension;
}

te_ExportKind ExportKindOf(const std::string& path) {
  struct Route {
    const char* Extension;
    te_ExportKind Kind;
  };
  // Looked up by exact match after the extension is normalised; each extension appears once.
  static constexpr Route kRoutes[] = {
      {".tvl", te_ExportKind::TextColumns}, {".tvlz", te_ExportKind::TextColumns}, {".txt", te_ExportKind::TextTable},
      {".m", te_ExportKind::Matlab},        {".bmp", te_ExportKind::Picture},      {".gif", te_ExportKind::Picture},
      {".emf", te_ExportKind::Metafile},    {".svg", te_ExportKind::Svg},
  };
  const std::string extension = ExtensionOf(path);
  for (const Route& route : kRoutes)
    if (extension == route.Extension) return route.Kind;
  // No match, the empty extension included, gives Unsupported.
  return te_ExportKind::Unsupported;
}

}  // namespace nms_Export
