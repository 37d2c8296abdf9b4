// The string items of a file's version resource (file version, description, product
// name, ...).
#pragma once
#include <string>

#include "platform/VersionResource.h"

class cls_ThisExeFile;

// Each item holds its text, "??" when the version resource lacks it, or "" when the file
// has no version resource at all.
class cls_FileMetaData {
public:
  // All texts empty, then filled from the version resource of the identity's path.
  explicit cls_FileMetaData(const cls_ThisExeFile& identity);

  // The text of the item at `itemPath` of the loaded resource, "??" when it has none.
  static std::string QueryValue(const std::string& itemPath, const TVersionResource& resource);

  const std::string& GetFileVersion() const { return FileVersion; }
  const std::string& GetFileDescription() const { return FileDescription; }
  const std::string& GetInternalName() const { return InternalName; }
  const std::string& GetOriginalFilename() const { return OriginalFilename; }
  const std::string& GetProductName() const { return ProductName; }
  const std::string& GetProductVersion() const { return ProductVersion; }
  const std::string& GetLegalCopyright() const { return LegalCopyright; }
  const std::string& GetCompanyName() const { return CompanyName; }
  const std::string& GetComments() const { return Comments; }

private:
  friend class cls_ThisExeFile;

  std::string Path;
  std::string FileVersion;
  std::string FileDescription;
  std::string InternalName;
  std::string OriginalFilename;
  std::string ProductName;
  std::string ProductVersion;
  std::string LegalCopyright;
  std::string LegalTrademarks;
  std::string CompanyName;
  std::string Comments;
};
