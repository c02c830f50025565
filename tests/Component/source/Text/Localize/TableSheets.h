#pragma once

// Data sheets as plain tables for the text tests: rows of typed cells, header
// parameters and a language, behind the text code's sheet view.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Text/Localize/SheetSource.h"

namespace Component::Text::Localize::Testing {

struct Cell {
  int type = kColumnNone;
  std::int64_t number = 0;
  std::string text;
};

inline Cell TextCell(const std::string& text) {
  return Cell{kColumnText, 0, text};
}
inline Cell NumberCell(int type, std::int64_t value) {
  return Cell{type, value, {}};
}

class TableRow : public SheetRow {
 public:
  TableRow(const std::vector<Cell>* cells, int* live) : cells_(cells), live_(live) { ++*live_; }
  ~TableRow() override { --*live_; }
  int GetColumnType(int column) const override {
    return column >= 0 && static_cast<std::size_t>(column) < cells_->size() ? (*cells_)[column].type
                                                                            : kColumnNone;
  }
  bool GetInteger(int column, std::int64_t* value) const override {
    const int type = GetColumnType(column);
    if (type == kColumnNone || type == kColumnText) return false;
    *value = (*cells_)[column].number;
    return true;
  }
  bool GetText(int column, Yorb::Misc::Utf8String* text) const override {
    if (GetColumnType(column) != kColumnText) return false;
    *text = Yorb::Misc::Utf8String((*cells_)[column].text);
    return true;
  }

 private:
  const std::vector<Cell>* cells_;
  int* live_;
};

class TableSheet : public Sheet {
 public:
  std::map<int, std::vector<Cell>> rows;
  std::map<std::string, std::string> params;
  std::map<int, int> columnOfId;  // empty: id = column
  int defaultColumn = 1;
  int liveRows = 0;

  std::unique_ptr<SheetRow> GetRow(int id) override {
    const auto it = rows.find(id);
    if (it == rows.end()) return nullptr;
    return std::make_unique<TableRow>(&it->second, &liveRows);
  }
  int GetColumnOfId(int id) const override {
    if (columnOfId.empty()) return id;
    const auto it = columnOfId.find(id);
    return it == columnOfId.end() ? -1 : it->second;
  }
  int GetDefaultColumn() const override { return defaultColumn; }
  bool GetParam(const char* name, Yorb::Misc::Utf8String* value) const override {
    const auto it = params.find(name);
    if (it == params.end()) return false;
    *value = Yorb::Misc::Utf8String(it->second);
    return true;
  }
  std::vector<int> GetRowIds() const override {
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(r.first);
    return ids;
  }
};

class TableSheets : public SheetSource {
 public:
  std::map<std::string, TableSheet> sheets;
  int language = 1;

  Sheet* FindSheet(const Yorb::Misc::Utf8String& name) override {
    const auto it = sheets.find(name.ToStdString());
    return it == sheets.end() ? nullptr : &it->second;
  }
  int GetLanguage() const override { return language; }
};

// A text row: column 0 the id, column 1 onwards the given texts.
inline std::vector<Cell> TextRowOf(int id, const std::vector<std::string>& texts) {
  std::vector<Cell> cells{NumberCell(kColumnInt32, id)};
  for (const std::string& t : texts) cells.push_back(TextCell(t));
  return cells;
}

// Sheets of one sword and one apple per language, and the article sheet, as
// the noun tests and the layout round trips use them.
//   "item" row 1: sword, row 2: apple. Header per language below.
//   "xtx/attributive" row 1 indefinite, row 2 definite (German: 2 is "the").
namespace Detail {

// Article row with `columns` text cells, all empty, then the given ones set.
inline std::vector<Cell> ArticleRow(int id, const std::map<int, std::string>& texts) {
  std::vector<Cell> cells(48, TextCell(""));
  cells[0] = NumberCell(kColumnInt32, id);
  for (const auto& [column, text] : texts) cells[column] = TextCell(text);
  return cells;
}

}  // namespace Detail

inline void FillNounSheets(TableSheets& sheets, int language) {
  using Detail::ArticleRow;
  sheets.language = language;
  TableSheet& item = sheets.sheets["item"];
  TableSheet& articles = sheets.sheets["xtx/attributive"];
  item = TableSheet();
  articles = TableSheet();
  switch (language) {
    case 0:
      // No header: the default column holds the noun.
      item.defaultColumn = 1;
      item.rows[1] = TextRowOf(1, {"剣"});
      item.rows[2] = TextRowOf(2, {"りんご"});
      articles.rows[1] = ArticleRow(1, {{1, ""}, {2, "[n]個の"}});
      articles.rows[2] = ArticleRow(2, {{1, ""}, {2, "[n]個の"}});
      break;
    case 1: {
      // Column 3: vowel flag.
      item.params["NOUN"] = "SGL;1/PLR;2/VOW;3/CNT;=0";
      item.rows[1] = TextRowOf(1, {"sword", "swords"});
      item.rows[1].push_back(NumberCell(kColumnInt8, 0));
      item.rows[2] = TextRowOf(2, {"apple", "apples"});
      item.rows[2].push_back(NumberCell(kColumnInt8, 1));
      articles.rows[1] = ArticleRow(1, {{4, "a "}, {5, "[n] "}, {7, "an "}, {8, "[n] "}});
      articles.rows[2] = ArticleRow(2, {{4, "the "}, {5, "the [n] "}, {7, "the "}, {8, "the [n] "}});
      break;
    }
    case 2: {
      // Columns 3: gender (0 m, 1 f, 2 n), 4: singular class, 5: plural class.
      item.params["NOUN"] = "SGL;1/PLR;2/GEN;3/SGG;4/PLG;5/DEF;=0";
      item.rows[1] = TextRowOf(1, {"Schwert", "Schwerter"});
      item.rows[1].push_back(NumberCell(kColumnInt8, 2));
      item.rows[1].push_back(NumberCell(kColumnInt8, 1));
      item.rows[1].push_back(NumberCell(kColumnInt8, 0));
      item.rows[2] = TextRowOf(2, {"Apfel", "Äpfel"});
      item.rows[2].push_back(NumberCell(kColumnInt8, 0));
      item.rows[2].push_back(NumberCell(kColumnInt8, 1));
      item.rows[2].push_back(NumberCell(kColumnInt8, 0));
      // Nominative columns 11-14, genitive 15-18 (m, f, n, plural).
      articles.rows[1] = ArticleRow(1, {{11, "ein "},
                                        {12, "eine "},
                                        {13, "ein "},
                                        {14, "[n] "},
                                        {15, "eines "},
                                        {16, "einer "},
                                        {17, "eines "},
                                        {18, "[n] "}});
      articles.rows[2] = ArticleRow(2, {{11, "der "},
                                        {12, "die "},
                                        {13, "das "},
                                        {14, "die "},
                                        {15, "des "},
                                        {16, "der "},
                                        {17, "des "},
                                        {18, "der "}});
      articles.rows[24] = ArticleRow(24, {});
      articles.rows[25] = ArticleRow(25, {});
      // Ending rows 26 + class: class 0 none, class 1 the genitive "es".
      articles.rows[26] = ArticleRow(26, {});
      articles.rows[27] = ArticleRow(27, {{15, "es"}, {17, "es"}});
      break;
    }
    default: {
      // Columns 3: vowel flag, 4: gender (0 m, 1 f).
      item.params["NOUN"] = "SGL;1/PLR;2/VOW;3/GEN;4/CNT;=1/DEF;=0";
      item.rows[1] = TextRowOf(1, {"épée", "épées"});
      item.rows[1].push_back(NumberCell(kColumnInt8, 0));
      item.rows[1].push_back(NumberCell(kColumnInt8, 1));
      item.rows[2] = TextRowOf(2, {"pomme", "pommes"});
      item.rows[2].push_back(NumberCell(kColumnInt8, 0));
      item.rows[2].push_back(NumberCell(kColumnInt8, 1));
      // Feminine, no vowel: base 36.
      articles.rows[1] = ArticleRow(1, {{36, "la "}, {37, "une "}, {38, "[n] "}, {39, "de la "}});
      articles.rows[2] = ArticleRow(2, {{36, "la "}, {37, "la "}, {38, "les [n] "}, {39, "la "}});
      break;
    }
  }
}

}  // namespace Component::Text::Localize::Testing
