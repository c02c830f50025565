#include "tools/PackList/PackListWriter.h"

namespace Tools::PackList {

namespace {

constexpr char kQuote = '"';
constexpr char kFieldSeparator = ',';
constexpr char kLineEnd = '\n';

class ListText {
 public:
  ListText(std::string* out, std::string* error) : out_(out), error_(error) {}

  // A keyword begins a line; its values follow it on that line.
  void Keyword(const char* keyword) {
    if (!out_->empty()) out_->push_back(kLineEnd);
    out_->append(keyword);
  }
  // The reader ends a plain field at a comma or a line end and skips spaces,
  // tabs and commas before it: such a value goes inside quotes.
  bool Value(const std::string& value, const char* what) {
    if (value.empty()) return Fail(std::string("empty ") + what);
    if (value.find(kQuote) != std::string::npos) return Fail(std::string("double quote in ") + what);
    out_->push_back(kFieldSeparator);
    const bool quoted =
        value.find_first_of(",\r\n") != std::string::npos || value.front() == ' ' || value.front() == '\t';
    if (quoted) out_->push_back(kQuote);
    out_->append(value);
    if (quoted) out_->push_back(kQuote);
    return true;
  }
  bool Fail(const std::string& message) {
    if (error_ != nullptr) *error_ = message;
    return false;
  }

 private:
  std::string* out_;
  std::string* error_;
};

}  // namespace

bool WritePackList(const PackListSource& source, std::string* out, std::string* error) {
  std::string text;
  ListText list(&text, error);
  if (!source.rootPaths.empty()) {
    list.Keyword("#pathList");
    for (const std::string& root : source.rootPaths) {
      list.Keyword("#rootPath");
      if (!list.Value(root, "root path")) return false;
    }
    list.Keyword("#end");
  }
  for (const PackListSet& set : source.sets) {
    list.Keyword("#fileSet");
    // An empty field would be skipped and the next keyword read as its value.
    const std::pair<const char*, const std::string*> fields[] = {
        {"#name", &set.name}, {"#parentId", &set.parentId}, {"#parentType", &set.parentType}};
    for (const auto& [keyword, value] : fields) {
      if (value->empty()) continue;
      list.Keyword(keyword);
      if (!list.Value(*value, keyword + 1)) return false;
    }
    for (const PackListEntry& file : set.files) {
      list.Keyword("#file");
      if (!list.Value(file.name, "file name") || !list.Value(file.type, "file type") ||
          !list.Value(file.path, "file path"))
        return false;
      if (file.target.empty()) continue;
      if (file.target.find('#') != std::string::npos) return list.Fail("\"#\" in a file's target");
      if (!list.Value(file.target, "file target")) return false;
    }
    list.Keyword("#end");
  }
  text.push_back(kLineEnd);
  *out = std::move(text);
  return true;
}

}  // namespace Tools::PackList
