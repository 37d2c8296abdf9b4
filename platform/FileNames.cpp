/*
 * Splits paths at their last slash and names at their last dot.
 */
#include "platform/FileNames.h"

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The folder keeps its trailing slash, e.g. "/tmp/a.txt" gives "/tmp/".
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string FileNameOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOfPath(path);
  // The extension is what WithoutExtension cuts off: "a.tar.gz" gives ".gz", ".bashrc" gives
  // ".bashrc".
  return name.substr(WithoutExtension(name).size());
}
