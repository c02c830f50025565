#include "tools/SampleData/SampleSheets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tools/SampleData/SampleSceneSheets.h"
#include "tools/Sheet/KeyConfigSheet.h"
#include "tools/Sheet/SheetWriter.h"

namespace SampleData {

namespace {

using Tools::Sheet::BlockDefinition;
using Tools::Sheet::SheetDefinition;
using Tools::Sheet::SheetValue;

constexpr std::uint32_t kTextUiFirstId = 1;
constexpr std::uint32_t kKeyConfigFirstId = 0;
constexpr int kLanguages = 4;
// "xtx/_text_error": its language columns start here.
constexpr int kFirstErrorTextColumn = 3;

// The interface texts by row, one column per language (the string table
// reads the column of the run's language).
struct UiTextRow {
  const char* texts[kLanguages];
};
constexpr UiTextRow kUiTexts[] = {
    {{"\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x89\xE4\xB8\xAD...", "Now Loading...", "Wird geladen...",
      "Chargement..."}},
    {{"OK", "OK", "OK", "OK"}},
    {{"\xE3\x81\xAF\xE3\x81\x84", "Yes", "Ja", "Oui"}},
    {{"\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88", "No", "Nein", "Non"}},
};

// One block of every row from `firstId` on, all rows cached: the waiters
// read their rows at once.
SheetMade MakeSheet(const std::string& name, const std::vector<std::string>& types, std::uint32_t firstId,
                    const std::vector<std::string>& rows) {
  return MakeSampleSheet(name, types, {SampleSheetBlock{firstId, rows}}, 0, SheetLayout::kBlocksWithOffsets);
}

std::vector<SheetMade> MakeSheets() {
  std::vector<SheetMade> sheets;
  {
    const std::vector<std::string> types(kLanguages, "str");
    std::vector<std::string> rows;
    for (const UiTextRow& row : kUiTexts) {
      std::vector<SheetValue> values;
      for (const char* text : row.texts) values.push_back(SheetValue::Bytes(text));
      rows.push_back(Tools::Sheet::EncodeRow(types, values));
    }
    sheets.push_back(MakeSheet("xtx/_text_ui", types, kTextUiFirstId, rows));
  }
  // The error sheets hold one block each from the first code on; codes in
  // between are empty rows.
  const std::vector<SampleErrorRow>& errors = SampleErrorRows();
  const std::uint32_t firstCode = errors.front().code;
  {
    // The kind, then the action's high and low byte.
    const std::vector<std::string> types{"u8", "u8", "u8"};
    std::vector<std::string> rows(errors.back().code - firstCode + 1);
    for (const SampleErrorRow& row : errors)
      rows[row.code - firstCode] =
          Tools::Sheet::EncodeRow(types, {SheetValue::Int(row.kind), SheetValue::Int(0), SheetValue::Int(0)});
    sheets.push_back(MakeSheet("_text_error_type", types, firstCode, rows));
  }
  {
    // The kind and the action's bytes again, then the language columns.
    std::vector<std::string> types(kFirstErrorTextColumn, "u8");
    for (int language = 0; language < kLanguages; ++language) types.push_back("str");
    std::vector<std::string> rows(errors.back().code - firstCode + 1);
    for (const SampleErrorRow& row : errors) {
      std::vector<SheetValue> values{SheetValue::Int(row.kind), SheetValue::Int(0), SheetValue::Int(0)};
      for (const char* text : row.texts) values.push_back(SheetValue::Bytes(text));
      rows[row.code - firstCode] = Tools::Sheet::EncodeRow(types, values);
    }
    sheets.push_back(MakeSheet("xtx/_text_error", types, firstCode, rows));
  }
  {
    // No bindings of its own: the benchmark's keys are the element's.
    const Tools::Sheet::KeyConfigSheetFiles keys = Tools::Sheet::BuildKeyConfigSheet(
        {}, {}, kKeyConfigFirstId, std::string(kSheetFolder) + "/key_config");
    SheetMade made;
    made.definition = keys.definition;
    made.files.emplace_back(std::string(kSheetFolder) + "/key_config.enable", keys.enable);
    sheets.push_back(std::move(made));
  }
  return sheets;
}

std::string ListAttribute(const Component::Xml::DOM_Node& node, const char* name) {
  return node.GetAttribute(Yorb::Misc::Utf8String(name)).ToStdString();
}

std::vector<const Component::Xml::DOM_Node*> ElementsOf(const Component::Xml::DOM_Node& node,
                                                        const char* tag) {
  std::vector<const Component::Xml::DOM_Node*> found;
  for (const Component::Xml::DOM_Node* child : node.GetChildren())
    if (child->IsElement() && child->GetName().Equals(tag)) found.push_back(child);
  return found;
}

// The file a block attribute names ("/data/sheet/..."), read whole; false
// when it is not there.
bool ReadListed(const std::string& root, const std::string& named, std::string* bytes) {
  std::string relative = named;
  while (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) relative.erase(0, 1);
  std::ifstream in(std::filesystem::path(root) / relative, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string Unslashed(const std::string& named) {
  return !named.empty() && named.front() == '/' ? named.substr(1) : named;
}

}  // namespace

SheetMade MakeSampleSheet(const std::string& name, const std::vector<std::string>& types,
                          const std::vector<SampleSheetBlock>& blocks, std::uint32_t cacheSize,
                          SheetLayout layout) {
  SheetMade made;
  SheetDefinition& sheet = made.definition;
  sheet.name = name;
  sheet.types = types;
  for (std::size_t column = 0; column < types.size(); ++column)
    sheet.indexes.push_back(std::to_string(column));
  sheet.columnCount = std::to_string(types.size());
  sheet.columnMax = std::to_string(types.size());
  sheet.cache = std::to_string(cacheSize);
  const std::string base = std::string(kSheetFolder) + "/" + name;
  const bool compact = layout == SheetLayout::kFixedRowsOneEnable;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sheetRanges;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // One block keeps the sheet's own name; more are numbered.
    const std::string stem = blocks.size() == 1 ? base : base + "_" + std::to_string(b);
    const SampleSheetBlock& rows = blocks[b];
    const Tools::Sheet::BlockFiles block = Tools::Sheet::BuildBlock(rows.rows);
    const auto count = static_cast<std::uint32_t>(rows.rows.size());
    // Only the ids that have a row are enabled: an enabled id without one
    // would keep its waiter waiting.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (rows.rows[i].empty()) continue;
      if (!ranges.empty() && ranges.back().first + ranges.back().second == rows.firstId + i)
        ++ranges.back().second;
      else
        ranges.emplace_back(rows.firstId + i, 1);
    }
    // A block without rows still says so, or the list counts as loading.
    if (ranges.empty()) ranges.emplace_back(rows.firstId, 0);
    // Fixed-size rows without gaps are found without an offsets file; the
    // first block then carries every block's ranges.
    const std::string offsets = count == 0 || compact ? std::string() : "/" + stem + ".off";
    const std::string enable = compact && b > 0 ? std::string() : "/" + stem + ".enable";
    sheet.blocks.push_back(BlockDefinition{"/" + stem + ".dat", std::to_string(rows.firstId),
                                           std::to_string(count), offsets, enable});
    if (count != 0) made.files.emplace_back(stem + ".dat", block.data);
    if (!offsets.empty()) made.files.emplace_back(stem + ".off", block.offsets);
    if (compact)
      sheetRanges.insert(sheetRanges.end(), ranges.begin(), ranges.end());
    else
      made.files.emplace_back(stem + ".enable", Tools::Sheet::BuildEnable(ranges));
  }
  if (compact && !blocks.empty())
    made.files.emplace_back(base + (blocks.size() == 1 ? "" : "_0") + ".enable",
                            Tools::Sheet::BuildEnable(sheetRanges));
  return made;
}

void AppendSheetListFiles(std::uint32_t listFileId, const std::vector<SheetMade>& sheets,
                          std::vector<SampleFile>* files) {
  std::vector<SheetDefinition> definitions;
  for (const SheetMade& sheet : sheets) {
    definitions.push_back(sheet.definition);
    for (const auto& [path, bytes] : sheet.files) {
      SampleFile file;
      file.path = path;
      file.kind = FileKind::kSheetBlock;
      file.bytes.assign(bytes.begin(), bytes.end());
      files->push_back(std::move(file));
    }
  }
  SampleFile list;
  list.path = DataFilePath(listFileId);
  list.kind = FileKind::kSheetList;
  const std::string text = Tools::Sheet::BuildSheetList(definitions);
  list.bytes.assign(text.begin(), text.end());
  files->push_back(std::move(list));
}

const std::vector<SampleErrorRow>& SampleErrorRows() {
  static const std::vector<SampleErrorRow> rows = {
      {1000,
       1,
       {"\xE3\x82\xB5\xE3\x83\xB3\xE3\x83\x97\xE3\x83\xAB\xE3\x81\xAE\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC\xE3"
        "\x81"
        "\xA7\xE3\x81\x99\xE3\x80\x82",
        "A sample error.", "Ein Beispielfehler.", "Une erreur d'exemple."}},
      {1001,
       2,
       {"\xE7\xB6\x9A\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\xEF\xBC\x9F", "Go on?", "Weiter?",
        "Continuer ?"}},
  };
  return rows;
}

std::vector<std::string> SampleSheetNames() {
  std::vector<std::string> names;
  for (const SheetMade& sheet : MakeSheets()) names.push_back(sheet.definition.name);
  return names;
}

void AppendSheetFiles(std::vector<SampleFile>* files) {
  AppendSheetListFiles(kMainSheetListFileId, MakeSheets(), files);
}

bool KindOfSheetPath(const std::string& path, FileKind* kind) {
  if (path == DataFilePath(kMainSheetListFileId) || path == DataFilePath(kSceneSheetListFileId)) {
    *kind = FileKind::kSheetList;
    return true;
  }
  if (path.rfind(std::string(kSheetFolder) + "/", 0) == 0) {
    *kind = FileKind::kSheetBlock;
    return true;
  }
  return false;
}

bool ListedBlocksOf(const Bytes& bytes, std::vector<ListedBlock>* out) {
  out->clear();
  Component::Xml::DOMParser parser;
  if (parser.Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<std::int32_t>(bytes.size())) !=
      Component::Xml::DOMParser::kOk)
    return false;
  const Component::Xml::DOM_Node* list = parser.GetDocument()->GetFirstChild();
  while (list != nullptr && !(list->IsElement() && list->GetName().Equals("sheets")))
    list = list->GetNextSibling();
  if (list == nullptr) return false;
  for (const Component::Xml::DOM_Node* sheet : ElementsOf(*list, "sheet"))
    for (const Component::Xml::DOM_Node* group : ElementsOf(*sheet, "block"))
      for (const Component::Xml::DOM_Node* block : ElementsOf(*group, "b"))
        out->push_back(ListedBlock{
            ListAttribute(*sheet, "name"), std::strtoll(ListAttribute(*block, "begin").c_str(), nullptr, 10),
            std::strtoll(ListAttribute(*block, "count").c_str(), nullptr, 10), block->GetText().ToStdString(),
            ListAttribute(*block, "offset"), ListAttribute(*block, "enable")});
  return true;
}

bool ReadListedFile(const std::string& root, const std::string& named, std::string* bytes) {
  return ReadListed(root, named, bytes);
}

std::string CheckSheetList(const Bytes& bytes, const std::string& root) {
  return CheckListedSheets(bytes, root, SampleSheetNames());
}

std::string CheckListedSheets(const Bytes& bytes, const std::string& root,
                              const std::vector<std::string>& names) {
  Component::Xml::DOMParser parser;
  if (parser.Parse(reinterpret_cast<const char*>(bytes.data()), static_cast<std::int32_t>(bytes.size())) !=
      Component::Xml::DOMParser::kOk)
    return "does not parse as XML";
  const Component::Xml::DOM_Node* list = parser.GetDocument()->GetFirstChild();
  while (list != nullptr && !(list->IsElement() && list->GetName().Equals("sheets")))
    list = list->GetNextSibling();
  if (list == nullptr) return "has no sheets element";
  std::vector<std::string> listed;
  for (const Component::Xml::DOM_Node* sheet : ElementsOf(*list, "sheet")) {
    const std::string name = ListAttribute(*sheet, "name");
    listed.push_back(name);
    std::size_t blocks = 0;
    std::size_t enables = 0;
    for (const Component::Xml::DOM_Node* group : ElementsOf(*sheet, "block")) {
      for (const Component::Xml::DOM_Node* block : ElementsOf(*group, "b")) {
        ++blocks;
        const std::string enable = ListAttribute(*block, "enable");
        std::string content;
        // Without an enable file of at least one range the module counts
        // the list as loading for ever; a sheet's ranges may all come with
        // one of its blocks.
        if (!enable.empty()) {
          ++enables;
          if (!ReadListed(root, enable, &content))
            return "sheet " + name + ": " + Unslashed(enable) + " is missing";
          if (content.size() < 8) return "sheet " + name + ": " + Unslashed(enable) + " holds no range";
        }
        if (std::strtol(ListAttribute(*block, "count").c_str(), nullptr, 10) == 0) continue;
        const std::string offsets = ListAttribute(*block, "offset");
        const std::string data = block->GetText().ToStdString();
        if (!offsets.empty() && !ReadListed(root, offsets, &content))
          return "sheet " + name + ": " + Unslashed(offsets) + " is missing";
        if (!ReadListed(root, data, &content))
          return "sheet " + name + ": " + Unslashed(data) + " is missing";
      }
    }
    if (blocks == 0) return "sheet " + name + " has no block";
    if (enables == 0) return "sheet " + name + " has no enable file";
  }
  if (listed != names) return "does not list the sample sheets";
  return std::string();
}

}  // namespace SampleData
