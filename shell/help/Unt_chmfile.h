// Reads a compiled HTML help file: its pages and pictures by name, the topic of a context
// number through the file's alias map, its default topic and the texts of its popup text
// file. Damaged or crafted files end in refusals: every size and position in the file is
// checked, and no object bigger than 64 MiB is read.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class cls_LzxDecoder;

class cls_ChmFile {
public:
  // Null when the file cannot be opened, is not a regular file or is no compiled help file.
  // The file is read once, whole: later requests read that copy, whatever happens to the
  // file.
  static std::unique_ptr<cls_ChmFile> Open(const std::string& path);
  // The help file held in `bytes`; `path` is only its name (Path()).
  static std::unique_ptr<cls_ChmFile> OpenBytes(std::string_view bytes, const std::string& path);
  ~cls_ChmFile();
  cls_ChmFile(const cls_ChmFile&) = delete;
  cls_ChmFile& operator=(const cls_ChmFile&) = delete;

  // The name of the object inside the file that `name` stands for ("/page.html"): the name
  // itself, with a leading "/" added, backslashes read as "/" and "./" dropped; or, for a
  // path that the help compiler wrote with the folder of its sources in front, the longest
  // tail of it that names an object. "" when nothing matches. Names ignore letter case.
  std::string Resolve(const std::string& name) const;
  // The bytes of the object `name` (resolved as above); false when there is none.
  bool Read(const std::string& name, std::string& bytes) const;

  // The object of the topic that context number `context` maps to; "" when the alias map
  // holds no such context or its topic is not in the file.
  std::string TopicOfContext(std::uint32_t context) const;
  // Every context number of the alias map, in the file's order.
  std::vector<std::uint32_t> Contexts() const;
  // The default topic named in the file's system data; "" when none is named or found.
  std::string DefaultTopic() const;
  // The text of popup `context` in the popup text file `popupFile` (entries begin with a
  // line ".topic " + number; the text runs to the next entry, blank lines at its end
  // dropped, lines joined by "\n"). False when the file or the entry is missing.
  bool PopupText(const std::string& popupFile, std::uint32_t context, std::string& text) const;
  // The names of every object in the file (pages, pictures and the file's own data).
  std::vector<std::string> Objects() const;

  const std::string& Path() const { return path_; }

private:
  struct st_Entry {
    std::string Name;
    int Section;  // 0 stored, 1 compressed
    std::uint64_t Offset, Length;
  };
  cls_ChmFile(std::string path, std::string bytes);
  bool ReadDirectory();
  void ReadListingChunk(std::string_view chunk);
  const st_Entry* Find(const std::string& object) const;
  bool StoredView(const st_Entry& entry, std::string_view& view) const;
  cls_LzxDecoder* Decompressor() const;
  bool Exists(const std::string& object) const;
  bool ReadObject(const std::string& object, std::string& bytes) const;

  std::string path_;
  std::string bytes_;  // the whole file
  std::uint64_t content_ = 0;  // where the stored section begins
  std::vector<st_Entry> entries_;  // in the directory's order
  std::unordered_map<std::string, std::size_t> index_;  // lower-case name -> entry
  mutable std::unique_ptr<cls_LzxDecoder> lzx_;
  mutable bool lzxTried_ = false;
};
