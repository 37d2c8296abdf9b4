#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/Unt_filemetadata.h"
#include "common/Unt_thisexefile.h"
#include "platform/Application.h"
#include "platform/VersionResource.h"
#include "tests/support/TestSupport.h"

namespace {

// This key prefix matches the block the metadata builds from the default Resource's only
// translation, so values stored through Item are found.
const std::string Prefix = "\\StringFileInfo\\040904B0\\";
// These are the exact texts posted through the message service when the resource cannot be loaded
// or has no translation table.
const std::string LoadFailed = "cls_ThisExeFile::RetrieveMetaData Failed to query file version information.";
const std::string NoLocale = "cls_ThisExeFile::RetrieveMetaData Failed to query locale information.";

// Records each path whose resource size is asked for, and copies Resource out only when
// LoadSucceeds. The default nonzero Size makes loading go ahead.
class ScriptedVersionSource : public IVersionSource {
public:
  std::size_t Size = 100;
  bool LoadSucceeds = true;
  TVersionResource Resource{{{0x0409, 0x04B0}}, {}};
  std::vector<std::string> Asked;

  std::size_t ResourceSize(const std::string& path) override {
    Asked.push_back(path);
    return Size;
  }
  bool Load(const std::string&, TVersionResource& resource) override {
    if (LoadSucceeds) resource = Resource;
    return LoadSucceeds;
  }
  void Item(const std::string& name, const std::string& value) { Resource.Values[Prefix + name] = value; }
};

// An executable "tool.exe" in a temporary folder, with a scripted version source and
// message service.
class ThisExeFileTest : public testing::Test {
protected:
  // The executable is written first so the identity finds an existing file. TearDown clears both
  // globals so later tests never reach this fixture's destroyed members.
  void SetUp() override {
    exe = dir.Write("tool.exe", "binary");
    SetApplicationExePath(exe);
    SetVersionSource(&source);
  }
  void TearDown() override {
    SetVersionSource(nullptr);
    SetApplicationExePath("");
  }

  tavtest::TempDir dir;
  std::string exe;
  ScriptedVersionSource source;
  tavtest::ScriptedMessageService messages;
  // Members are built in declaration order, so messages exists before it is installed here and
  // outlives its installation.
  tavtest::ScopedMessageService installed{messages};
};

TEST_F(ThisExeFileTest, PathFolderAndFileName) {
  const cls_ThisExeFile id;
  EXPECT_EQ(id.ExePath, exe);
  EXPECT_EQ(id.Folder, dir.Path() + "/");
  EXPECT_EQ(id.FileName, "tool.exe");
  EXPECT_EQ(id.Year, "");
  EXPECT_EQ(id.ContactAddress, "??");
  EXPECT_EQ(id.WebPage, "??");
}

TEST_F(ThisExeFileTest, ProgramNameCompanyAndVersionFollowTheItems) {
  struct Case {
    const char* Name;
    std::map<std::string, std::string> Items;
    const char* ProgramName;
    const char* Company;
    const char* Version;
  };
  const Case cases[] = {
      {"all items",
       {{"ProductName", "Prod"}, {"InternalName", "Int"}, {"OriginalFilename", "orig.exe"},
        {"CompanyName", "ACME"}, {"ProductVersion", "2.1"}, {"FileVersion", "2.1.0.7"}},
       "Prod", "ACME", "2.1 (2.1.0.7)"},
      {"empty product name", {{"ProductName", ""}, {"InternalName", "Int"}, {"CompanyName", "ACME"}}, "Int",
       "ACME", "?\? (?\?)"},
      {"only the original file name", {{"OriginalFilename", "orig.exe"}}, "orig.exe", "??", "?\? (?\?)"},
      {"names empty", {{"ProductName", ""}, {"InternalName", ""}, {"OriginalFilename", ""}}, "tool", "??",
       "?\? (?\?)"},
      {"empty company", {{"ProductName", "P"}, {"CompanyName", ""}}, "P", "??", "?\? (?\?)"},
      {"company named ??", {{"ProductName", "P"}, {"CompanyName", "??"}}, "P", "??", "?\? (?\?)"},
      {"empty versions", {{"ProductVersion", ""}, {"FileVersion", ""}}, "tool", "??", " ()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Values are cleared for each case so items never carry over. A fresh identity is built
    // because items are read only at construction.
    source.Resource.Values.clear();
    for (const auto& [k, v] : c.Items) source.Item(k, v);
    const cls_ThisExeFile id;
    EXPECT_EQ(id.ProgramName, c.ProgramName);
    EXPECT_EQ(id.Company, c.Company);
    EXPECT_EQ(id.Version, c.Version);
  }
  EXPECT_TRUE(messages.Messages.empty());
}

TEST_F(ThisExeFileTest, GettersReturnTheirItems) {
  const char* items[] = {"FileVersion",    "FileDescription", "InternalName",    "OriginalFilename",
                         "ProductName",    "ProductVersion",  "LegalCopyright",  "LegalTrademarks",
                         "CompanyName",    "Comments"};
  for (const char* item : items) source.Item(item, std::string("<") + item + ">");
  const cls_ThisExeFile id;
  const cls_FileMetaData& m = id.MetaData;
  EXPECT_EQ(m.GetFileVersion(), "<FileVersion>");
  EXPECT_EQ(m.GetFileDescription(), "<FileDescription>");
  EXPECT_EQ(m.GetInternalName(), "<InternalName>");
  EXPECT_EQ(m.GetOriginalFilename(), "<OriginalFilename>");
  EXPECT_EQ(m.GetProductName(), "<ProductName>");
  EXPECT_EQ(m.GetProductVersion(), "<ProductVersion>");
  EXPECT_EQ(m.GetLegalCopyright(), "<LegalCopyright>");
  EXPECT_EQ(m.GetCompanyName(), "<CompanyName>");
  EXPECT_EQ(m.GetComments(), "<Comments>");
}

TEST_F(ThisExeFileTest, FailuresFallBackWithOrWithoutAMessage) {
  struct Case {
    const char* Name;
    std::size_t Size;
    bool LoadSucceeds;
    bool Translations;
    std::vector<std::string> Messages;
    const char* Item;  // the text an item then holds
  };
  const Case cases[] = {
      {"no version resource", 0, true, true, {}, ""},
      {"resource cannot be loaded", 100, false, true, {LoadFailed}, ""},
      {"no translation table", 100, true, false, {NoLocale}, ""},
      {"items missing", 100, true, true, {}, "??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    messages.Messages.clear();
    source.Size = c.Size;
    source.LoadSucceeds = c.LoadSucceeds;
    // Translations are reset with the rest and put back only for cases that want a table.
    source.Resource = {};
    if (c.Translations) source.Resource.Translations = {{0x0409, 0x04B0}};
    const cls_ThisExeFile id;
    EXPECT_EQ(messages.Messages, c.Messages);
    EXPECT_EQ(id.MetaData.GetProductName(), c.Item);
    EXPECT_EQ(id.MetaData.GetComments(), c.Item);
    EXPECT_EQ(id.ProgramName, "tool");
    EXPECT_EQ(id.Company, "??");
    EXPECT_EQ(id.Version, std::string(c.Item) + " (" + c.Item + ")");
  }
}

// For a missing file the source is not asked at all and no message is posted. The name falls back
// to "gone", and the empty versions give " ()".
TEST_F(ThisExeFileTest, MissingFileAsksNothingAndShowsNothing) {
  SetApplicationExePath(dir.File("gone.bin"));
  source.Item("ProductName", "Prod");
  const cls_ThisExeFile id;
  EXPECT_TRUE(source.Asked.empty());
  EXPECT_TRUE(messages.Messages.empty());
  EXPECT_EQ(id.ProgramName, "gone");
  EXPECT_EQ(id.Version, " ()");
}

TEST_F(ThisExeFileTest, ItemsAreQueriedUnderTheFirstTranslation) {
  source.Resource.Translations = {{0x0C0A, 0x04E4}, {0x0409, 0x04B0}};
  source.Resource.Values["\\StringFileInfo\\0C0A04E4\\ProductName"] = "Primero";
  source.Item("ProductName", "Second");
  const cls_ThisExeFile id;
  EXPECT_EQ(id.ProgramName, "Primero");
  EXPECT_EQ(id.MetaData.GetInternalName(), "??");
}

TEST_F(ThisExeFileTest, ProgramNameOfAFileNameFallback) {
  struct Case {
    const char* File;
    const char* ProgramName;
  };
  const Case cases[] = {{"tool.exe", "tool"}, {"tavrion", "tavrion"}, {"my.tool.bin", "my.tool"}};
  // A size of 0 leaves all names empty, forcing the file-name fallback, which cuts only the last
  // extension: "my.tool.bin" gives "my.tool".
  source.Size = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    SetApplicationExePath(dir.Write(c.File, "x"));
    EXPECT_EQ(cls_ThisExeFile().ProgramName, c.ProgramName);
  }
}

// RetrieveMetaData reloads the given metadata from the identity's own ExePath, so it picks up the
// changed resource.
TEST_F(ThisExeFileTest, RetrieveMetaDataReadsTheIdentitysPath) {
  source.Item("ProductName", "Prod");
  cls_ThisExeFile id;
  source.Resource.Values.clear();
  source.Item("ProductName", "Other");
  cls_ThisExeFile::RetrieveMetaData(id.MetaData, id);
  EXPECT_EQ(id.MetaData.GetProductName(), "Other");
  EXPECT_EQ(source.Asked.back(), exe);
}

TEST(FileMetaData, QueryValueGivesQuestionMarksForAMissingItem) {
  TVersionResource r;
  r.Values["\\a"] = "A";
  r.Values["\\empty"] = "";
  EXPECT_EQ(cls_FileMetaData::QueryValue("\\a", r), "A");
  EXPECT_EQ(cls_FileMetaData::QueryValue("\\empty", r), "");
  EXPECT_EQ(cls_FileMetaData::QueryValue("\\b", r), "??");
}

// With no scripted source, this reads the test executable's real version table, so the name,
// versions and file name come from the build.
TEST(ThisExeFile, OwnExecutableReadsTheGeneratedVersionTable) {
  tavtest::ScriptedMessageService messages;
  tavtest::ScopedMessageService installed{messages};
  const cls_ThisExeFile id;
  EXPECT_EQ(id.ProgramName, "Tavrion");
  EXPECT_NE(id.Company, "??");
  EXPECT_EQ(id.Version, id.MetaData.GetProductVersion() + " (" + id.MetaData.GetFileVersion() + ")");
  EXPECT_NE(id.MetaData.GetFileVersion(), "??");
  EXPECT_EQ(id.FileName, "tav_common_tests");
  EXPECT_TRUE(messages.Messages.empty());
}

}  // namespace
