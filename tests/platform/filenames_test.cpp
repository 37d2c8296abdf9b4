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
  };
  const Case cases[] = {
      {"/opt/tavrion/Tavrion.ini", "/opt/tavrion/", "Tavrion.ini", "Tavrion"},
      {"Tavrion.ini", "./", "Tavrion.ini", "Tavrion"},
      {"/tavrion", "/", "tavrion", "tavrion"},
      {"/opt/my.dir/tavrion", "/opt/my.dir/", "tavrion", "tavrion"},
      {"run.old.txt", "./", "run.old.txt", "run.old"},
      {"/home/u/.profile", "/home/u/", ".profile", ""},
      {"/data/", "/data/", "", ""},
      {"a\\b:c.d", "./", "a\\b:c.d", "a\\b:c"},
      {"", "./", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOfPath(c.path), c.folder);
    EXPECT_EQ(FileNameOfPath(c.path), c.name);
    EXPECT_EQ(WithoutExtension(FileNameOfPath(c.path)), c.withoutExtension);
  }
}

}  // namespace
