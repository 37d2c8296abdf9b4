// The identity of the running executable: its path, folder, file name, and the program
// name, version text and company from its version data.
#pragma once
#include <string>

#include "common/Unt_filemetadata.h"

class cls_ThisExeFile {
public:
  // Reads the path from the application object and the items from the version source.
  // Never fails: without version data the program name is the file name cut before its
  // last "." (the whole name when it has none), the version " ()" and the company "??".
  cls_ThisExeFile();

  // Fills `metadata` from the version resource of the identity's executable path. Without
  // a file or a resource it leaves the items as they are; a resource that cannot be loaded
  // or lacks a translation table shows a message box and leaves them as they are.
  static void RetrieveMetaData(cls_FileMetaData& metadata, const cls_ThisExeFile& identity);

  std::string ExePath;
  std::string Folder;    // with a trailing "/"
  std::string FileName;  // with extension
  std::string ProgramName;
  std::string Version;         // ProductVersion + " (" + FileVersion + ")"
  std::string Company;         // CompanyName, or "??"
  std::string Year;            // set by the main window from string resource 2000
  std::string ContactAddress;  // "??" until set from string resource 2002
  std::string WebPage;         // "??" until set from string resource 2003
  cls_FileMetaData MetaData;
};
