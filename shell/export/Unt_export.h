// Export by extension: which exporter a chosen path goes to.
#pragma once
#include <string>

namespace nms_Export {

// The extension of the file name itself (from its last "." on, in the last path component),
// trimmed and in lower case; "" when the name has none. A folder named "x.gif" gives
// nothing to the files in it.
std::string ExtensionOf(const std::string& path);

enum class te_ExportKind {
  TextColumns,   // ".tvl", ".tvlz": the columns one after another (delimiter NUL)
  TextTable,     // ".txt": rows with the DataDelimiter option's character
  Matlab,        // ".m"
  Picture,       // ".bmp", ".gif": the captured screen image
  Metafile,      // ".emf"
  Svg,           // ".svg": not written (the warning "Export to svg")
  Unsupported    // anything else: "Format '" + extension + "' not supported, use a valid extension"
};

te_ExportKind ExportKindOf(const std::string& path);

}  // namespace nms_Export
