// A list of text lines that a view can observe (the log writes into one; the log memo
// shows it). Indexing past the end raises EListError.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

class IStringsObserver {
public:
  virtual ~IStringsObserver() = default;
  virtual void LineAdded(std::size_t index, const std::string& line) = 0;
  virtual void LineDeleted(std::size_t index) = 0;
  virtual void Cleared() = 0;
};

class TStrings {
public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  virtual ~TStrings() = default;

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  const std::string& operator[](std::size_t index) const;
  const std::string& Get(std::size_t index) const { return (*this)[index]; }
  void Set(std::size_t index, const std::string& line);

  std::size_t Add(const std::string& line);
  void Insert(std::size_t index, const std::string& line);
  void Delete(std::size_t index);
  void Clear();

  // All lines, each followed by `lineBreak`.
  std::string Text(const char* lineBreak = "\n") const;
  // Replaces the lines by the lines of the text (CR LF, LF and CR all end a line).
  void SetText(const std::string& text);
  // Writes every line followed by LF through the safe writer (WriteFileSafely): raises
  // EInOutError when the file cannot be written, and a failure leaves the old file as it was.
  void SaveToFile(const std::string& path) const;

  const std::vector<std::string>& Lines() const { return items_; }

  // At most one observer; not owned.
  void SetObserver(IStringsObserver* observer) { observer_ = observer; }

private:
  std::vector<std::string> items_;
  IStringsObserver* observer_ = nullptr;
};

using TStringList = TStrings;
