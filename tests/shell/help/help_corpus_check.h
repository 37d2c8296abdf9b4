// Every request the help viewer makes of a help file, asked of one file given as bytes;
// shared by the help-reader fuzz target and the replay of its corpus in the shell tests.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/help/Unt_chmfile.h"

namespace helptest {

// What the requests answered, for a replay to pin: whether the file opened, how many
// objects it names and how many of them could be read.
struct st_HelpAnswers {
  bool Opened = false;
  std::size_t Objects = 0;
  std::size_t Read = 0;
};

inline st_HelpAnswers AskEveryRequest(std::string_view bytes) {
  st_HelpAnswers answers;
  const std::unique_ptr<cls_ChmFile> file = cls_ChmFile::OpenBytes(bytes, "fuzz.chm");
  if (!file) return answers;
  answers.Opened = true;
  const std::vector<std::string> objects = file->Objects();
  answers.Objects = objects.size();
  std::string content;
  // Every object by its own name and by the names the viewer makes of links.
  std::size_t asked = 0;
  for (const std::string& object : objects) {
    if (++asked > 64) break;
    if (file->Read(object, content)) ++answers.Read;
    file->Resolve("./" + object.substr(object.empty() ? 0 : 1));
    file->Resolve("C:\\help\\source" + object);
  }
  std::vector<std::uint32_t> contexts = file->Contexts();
  if (contexts.size() > 64) contexts.resize(64);
  for (std::uint32_t context : {1000u, 4000u, 4006u, 5004u, 0u, 0xFFFFFFFFu}) contexts.push_back(context);
  for (std::uint32_t context : contexts) {
    file->TopicOfContext(context);
    file->PopupText("Popups.txt", context, content);
  }
  file->DefaultTopic();
  return answers;
}

}  // namespace helptest
