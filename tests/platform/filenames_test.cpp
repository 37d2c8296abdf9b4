/*
 * Checks how a path splits into folder, file name, name without extension and extension, by the
 * last slash and then by the last dot of the name.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FileNames.h"

namespace {

TEST(FileNames, SplitAtTheLastSlashAndDot) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* withoutExtension;
    const char* extension;
  };
  // A path without a slash lies in "./"; a backslash or colon is an ordinary character, not a
  // separator.
  const Case cases[] = {
      {"/opt/tavrion/Tavrion.ini", "/opt/tavrion/", "Tavrion.ini", "Tavrion", ".ini"},
      {"Tavrion.ini", "./", "Tavrion.ini", "Tavrion", ".ini"},
      {"/opt/Tavrion.INI", "/opt/", "Tavrion.INI", "Tavrion", ".INI"},
      {"/tavrion", "/", "tavrion", "tavrion", ""},
      {"/opt/my.dir/tavrion", "/opt/my.dir/", "tavrion", "tavrion", ""},
      {"run.old.txt", "./", "run.old.txt", "run.old", ".txt"},
      {"/home/u/.profile", "/home/u/", ".profile", "", ".profile"},
      {"plot.", "./", "plot.", "plot", "."},
      {"/data/", "/data/", "", "", ""},
      {"a\\b:c.d", "./", "a\\b:c.d", "a\\b:c", ".d"},
      {"", "./", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOfPath(c.path), c.folder);
    EXPECT_EQ(FileNameOfPath(c.path), c.name);
    // WithoutExtension gets only the file name, so a dot in a folder such as "my.dir" never
    // counts.
    EXPECT_EQ(WithoutExtension(FileNameOfPath(c.path)), c.withoutExtension);
    EXPECT_EQ(ExtensionOf(c.path), c.extension);
  }
}

}  // namespace
