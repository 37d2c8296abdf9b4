// The identity of the running executable and the retrieval of its version items.
#include "common/Unt_thisexefile.h"

#include <filesystem>
#include <system_error>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"

namespace {

// The text of an unknown item or address.
const std::string Unknown = "??";

bool Known(const std::string& text) { return !text.empty() && text != Unknown; }

// The error_code overload does not throw; a failed check counts as a missing file.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec) && !ec;
}

}  // namespace

cls_ThisExeFile::cls_ThisExeFile() : MetaData(*this) {
  // ExePath must be set before RetrieveMetaData, which reads the path from this object.
  ExePath = ApplicationExePath();
  Folder = FolderOfPath(ExePath);
  FileName = FileNameOfPath(ExePath);
  RetrieveMetaData(MetaData, *this);
  // Takes the first known of product name, internal name and original file name before falling
  // back to the file name.
  if (Known(MetaData.ProductName))
    ProgramName = MetaData.ProductName;
  else if (Known(MetaData.InternalName))
    ProgramName = MetaData.InternalName;
  else if (Known(MetaData.OriginalFilename))
    ProgramName = MetaData.OriginalFilename;
  else
    ProgramName = WithoutExtension(FileName);  // Linux executables usually have none
  Company = Known(MetaData.CompanyName) ? MetaData.CompanyName : Unknown;
  ContactAddress = Unknown;
  WebPage = Unknown;
  // Built even from empty items, giving " ()" without version data.
  Version = MetaData.ProductVersion + " (" + MetaData.FileVersion + ")";
}

void cls_ThisExeFile::RetrieveMetaData(cls_FileMetaData& metadata, const cls_ThisExeFile& identity) {
  metadata.Path = identity.ExePath;
  // A missing file or an empty resource leaves the items unchanged without a message.
  if (!FileExists(metadata.Path)) return;
  IVersionSource& source = VersionSource();
  if (source.ResourceSize(metadata.Path) == 0) return;
  TVersionResource resource;
  if (!source.Load(metadata.Path, resource)) {
    MessageService().ShowMessage("cls_ThisExeFile::RetrieveMetaData Failed to query file version information.");
    return;
  }
  if (resource.Translations.empty()) {
    MessageService().ShowMessage("cls_ThisExeFile::RetrieveMetaData Failed to query locale information.");
    return;
  }
  // Only the first translation is used. Language 0x0409 with code page 0 gives the prefix
  // "\StringFileInfo\04090000\", each number written as four hex digits.
  const auto [language, codePage] = resource.Translations.front();
  const std::string prefix = "\\StringFileInfo\\" + IntToHex(language, 4) + IntToHex(codePage, 4) + "\\";
  // Every item below is looked up under the same translation prefix.
  auto query = [&](const char* item) { return cls_FileMetaData::QueryValue(prefix + item, resource); };
  metadata.FileVersion = query("FileVersion");
  metadata.FileDescription = query("FileDescription");
  metadata.InternalName = query("InternalName");
  metadata.OriginalFilename = query("OriginalFilename");
  metadata.ProductName = query("ProductName");
  metadata.ProductVersion = query("ProductVersion");
  metadata.LegalCopyright = query("LegalCopyright");
  metadata.LegalTrademarks = query("LegalTrademarks");
  metadata.CompanyName = query("CompanyName");
  metadata.Comments = query("Comments");
}
