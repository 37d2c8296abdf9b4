// Replays the help-reader fuzz corpus (fuzz/corpus/help: crafted files that once crashed
// the reader, and the finds of later runs) through every request the help viewer makes;
// under the sanitizers any read outside a buffer fails the test. The program's own help
// file in the corpus answers every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/services/Unt_resources.h"
#include "tests/shell/help/help_corpus_check.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::filesystem::path> CorpusFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TAV_SOURCE_DIR) + "/fuzz/corpus/help"))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

TEST(HelpCorpus, EveryFileEndsInAnswersOrRefusals) {
  const auto files = CorpusFiles();
  ASSERT_GE(files.size(), 13u);
  std::size_t refused = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    const helptest::st_HelpAnswers answers = helptest::AskEveryRequest(tavtest::ReadFile(path.string()));
    EXPECT_LE(answers.Read, answers.Objects);
    if (!answers.Opened || answers.Read < answers.Objects) ++refused;
  }
  // The crafted files of the corpus are damaged where the library broke: none reads whole.
  EXPECT_GE(refused, 13u);
}

TEST(HelpCorpus, ProgramsOwnFileAnswersEveryRequest) {
  std::string_view resource;
  ASSERT_TRUE(LoadRawResource(resHelpFile, resource));
  const auto file = cls_ChmFile::OpenBytes(resource, "Tavrion.chm");
  ASSERT_NE(file, nullptr);
  std::size_t pages = 0;
  for (const std::string& object : file->Objects()) {
    if (object.rfind("::", 0) == 0 || object.back() == '/') continue;
    SCOPED_TRACE(object);
    std::string bytes;
    EXPECT_TRUE(file->Read(object, bytes));
    ++pages;
  }
  EXPECT_GE(pages, 20u);
  EXPECT_EQ(file->DefaultTopic(), "/main.html");
  EXPECT_EQ(file->TopicOfContext(5004), "/commandline.html");
  EXPECT_FALSE(file->Contexts().empty());
}
