// The string items of a file's version resource.
#include "common/Unt_filemetadata.h"

#include "common/Unt_thisexefile.h"

namespace {
// The text of an item that the version resource lacks.
const std::string Unknown = "??";
}  // namespace

cls_FileMetaData::cls_FileMetaData(const cls_ThisExeFile& identity) {
  cls_ThisExeFile::RetrieveMetaData(*this, identity);
}

std::string cls_FileMetaData::QueryValue(const std::string& itemPath, const TVersionResource& resource) {
  const auto it = resource.Values.find(itemPath);
  return it == resource.Values.end() ? Unknown : it->second;
}
