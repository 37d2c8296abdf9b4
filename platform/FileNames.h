// Splits a path into its folder, its file name and the file name's extension. Only "/"
// delimits: a backslash or a colon is an ordinary character of a file name here.
#pragma once
#include <string>

// Up to and including the last "/"; the working folder "./" when the path has none.
std::string FolderOfPath(const std::string& path);
// The path without its folder: the text after the last "/" (the whole path when it has none).
std::string FileNameOfPath(const std::string& path);
// The name cut before its last "." (a leading "." included); the whole name when it has
// none. A "." in a folder is not an extension: pass the file name, not the path.
std::string WithoutExtension(const std::string& name);
// The extension of the path's file name: from its last "." on, the dot included, in the case
// it is written; "" when the name has none. A "." in a folder is not an extension.
std::string ExtensionOf(const std::string& path);
