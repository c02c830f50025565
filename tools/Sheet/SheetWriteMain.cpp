// Writes a data-sheet set from a small line-based description:
//
//   root <folder>                     data root the files go under
//   list <file> [scrambled]           where the sheet list goes
//   include <file>                    an include element in the list
//   sheet <name> <cache> [type=all|list|map] [lang=xx] [mode=client|server] [param=...]
//   types <type>...                   column types, physical column order
//   index <column id>...              column id of each physical column
//   block <first id> <data file> [offsets=<file>] [enable=<file>]
//   row <value>...                    next row of the block ("-" alone: no row)
//
// A file written as a decimal number is a file id ("data/AA/BB/CC/DD.DAT"
// under the root); anything else is a path under the root. Text values may
// not hold blanks; "\s" stands for one.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/Sheet/SheetWriter.h"

namespace {

using Tools::Sheet::SheetValue;

struct PendingBlock {
  Tools::Sheet::BlockDefinition definition;
  std::vector<std::string> rows;
};

struct PendingSheet {
  Tools::Sheet::SheetDefinition definition;
  std::vector<PendingBlock> blocks;
};

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string FilePath(const std::string& root, const std::string& file) {
  if (IsNumber(file)) return Tools::Sheet::DataFilePath(root, static_cast<std::uint32_t>(std::stoul(file)));
  return root + "/" + file;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 's') {
      out.push_back(' ');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string Option(const std::vector<std::string>& words, const char* key) {
  const std::string prefix = std::string(key) + "=";
  for (const std::string& word : words) {
    if (word.rfind(prefix, 0) == 0) return Unescape(word.substr(prefix.size()));
  }
  return std::string();
}

SheetValue ParseValue(const std::string& type, const std::string& word) {
  if (type == "str" || type == "bin") return SheetValue::Bytes(Unescape(word));
  if (type == "f16" || type == "float") return SheetValue::Real(std::strtof(word.c_str(), nullptr));
  return SheetValue::Int(std::strtoll(word.c_str(), nullptr, 0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <description>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::string root = ".";
  std::string listFile;
  bool scrambled = false;
  std::vector<PendingSheet> sheets;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    const std::string& key = w[0];
    const bool inSheet = !sheets.empty() && sheets.back().definition.infoFile.empty();
    if (key == "root" && w.size() == 2) {
      root = w[1];
    } else if (key == "list" && w.size() >= 2) {
      listFile = w[1];
      scrambled = w.size() > 2 && w[2] == "scrambled";
    } else if (key == "include" && w.size() == 2) {
      PendingSheet sheet;
      sheet.definition.infoFile = w[1];
      sheets.push_back(sheet);
    } else if (key == "sheet" && w.size() >= 3) {
      PendingSheet sheet;
      sheet.definition.name = w[1];
      sheet.definition.cache = w[2];
      sheet.definition.cacheType = Option(w, "type");
      sheet.definition.lang = Option(w, "lang");
      sheet.definition.mode = Option(w, "mode");
      sheet.definition.param = Option(w, "param");
      sheets.push_back(sheet);
    } else if (key == "types" && inSheet) {
      sheets.back().definition.types.assign(w.begin() + 1, w.end());
    } else if (key == "index" && inSheet) {
      sheets.back().definition.indexes.assign(w.begin() + 1, w.end());
    } else if (key == "block" && inSheet && w.size() >= 3) {
      PendingBlock block;
      block.definition.begin = w[1];
      block.definition.data = w[2];
      block.definition.offset = Option(w, "offsets");
      block.definition.enable = Option(w, "enable");
      sheets.back().blocks.push_back(block);
    } else if (key == "row" && inSheet && !sheets.back().blocks.empty()) {
      const auto& types = sheets.back().definition.types;
      std::vector<SheetValue> values;
      const bool empty = w.size() == 2 && w[1] == "-";
      for (std::size_t i = 1; !empty && i < w.size() && i - 1 < types.size(); ++i) {
        values.push_back(ParseValue(types[i - 1], w[i]));
      }
      sheets.back().blocks.back().rows.push_back(empty ? std::string() : Tools::Sheet::EncodeRow(types, values));
    } else {
      std::fprintf(stderr, "%s:%d: not understood\n", argv[1], lineNumber);
      return 1;
    }
  }
  if (listFile.empty()) {
    std::fprintf(stderr, "no list file given\n");
    return 1;
  }

  std::vector<Tools::Sheet::SheetDefinition> definitions;
  for (PendingSheet& sheet : sheets) {
    Tools::Sheet::SheetDefinition& definition = sheet.definition;
    definition.columnCount = std::to_string(definition.types.size());
    int columnMax = 0;
    for (const std::string& index : definition.indexes) columnMax = std::max(columnMax, std::atoi(index.c_str()) + 1);
    definition.columnMax = std::to_string(columnMax);
    for (PendingBlock& block : sheet.blocks) {
      block.definition.count = std::to_string(block.rows.size());
      const Tools::Sheet::BlockFiles files = Tools::Sheet::BuildBlock(block.rows);
      bool ok = Tools::Sheet::WriteFileBytes(FilePath(root, block.definition.data), files.data);
      if (!block.definition.offset.empty()) {
        ok = ok && Tools::Sheet::WriteFileBytes(FilePath(root, block.definition.offset), files.offsets);
      }
      if (!block.definition.enable.empty()) {
        const std::uint32_t first = static_cast<std::uint32_t>(std::stoul(block.definition.begin));
        ok = ok && Tools::Sheet::WriteFileBytes(FilePath(root, block.definition.enable),
                                                Tools::Sheet::BuildEnable({{first, static_cast<std::uint32_t>(block.rows.size())}}));
      }
      if (!ok) {
        std::fprintf(stderr, "cannot write the files of block %s\n", block.definition.data.c_str());
        return 1;
      }
      definition.blocks.push_back(block.definition);
    }
    definitions.push_back(definition);
  }
  std::string list = Tools::Sheet::BuildSheetList(definitions);
  if (scrambled) list = Tools::Sheet::ScrambleSheetList(list);
  if (!Tools::Sheet::WriteFileBytes(FilePath(root, listFile), list)) {
    std::fprintf(stderr, "cannot write %s\n", listFile.c_str());
    return 1;
  }
  return 0;
}
