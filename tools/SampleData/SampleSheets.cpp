#include "tools/SampleData/SampleSheets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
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

struct SheetMade {
  SheetDefinition definition;
  // (path inside the data set, bytes) of each block file.
  std::vector<std::pair<std::string, std::string>> files;
};

// The block's files under the sheet folder, named after the sheet.
SheetMade MakeSheet(const std::string& name, const std::vector<std::string>& types, std::uint32_t firstId,
                    const std::vector<std::string>& rows) {
  SheetMade made;
  SheetDefinition& sheet = made.definition;
  sheet.name = name;
  sheet.types = types;
  for (std::size_t column = 0; column < types.size(); ++column)
    sheet.indexes.push_back(std::to_string(column));
  sheet.columnCount = std::to_string(types.size());
  sheet.columnMax = std::to_string(types.size());
  // Every row cached: the waiters read their rows at once.
  sheet.cache = "0";
  const std::string base = std::string(kSheetFolder) + "/" + name;
  const Tools::Sheet::BlockFiles block = Tools::Sheet::BuildBlock(rows);
  const auto count = static_cast<std::uint32_t>(rows.size());
  sheet.blocks.push_back(BlockDefinition{"/" + base + ".dat", std::to_string(firstId), std::to_string(count),
                                         "/" + base + ".off", "/" + base + ".enable"});
  made.files.emplace_back(base + ".dat", block.data);
  made.files.emplace_back(base + ".off", block.offsets);
  made.files.emplace_back(base + ".enable", Tools::Sheet::BuildEnable({{firstId, count}}));
  return made;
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
  const std::vector<SheetMade> sheets = MakeSheets();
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
  list.path = DataFilePath(kMainSheetListFileId);
  list.kind = FileKind::kSheetList;
  const std::string text = Tools::Sheet::BuildSheetList(definitions);
  list.bytes.assign(text.begin(), text.end());
  files->push_back(std::move(list));
}

bool KindOfSheetPath(const std::string& path, FileKind* kind) {
  if (path == DataFilePath(kMainSheetListFileId)) {
    *kind = FileKind::kSheetList;
    return true;
  }
  if (path.rfind(std::string(kSheetFolder) + "/", 0) == 0) {
    *kind = FileKind::kSheetBlock;
    return true;
  }
  return false;
}

std::string CheckSheetList(const Bytes& bytes, const std::string& root) {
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
    for (const Component::Xml::DOM_Node* group : ElementsOf(*sheet, "block")) {
      for (const Component::Xml::DOM_Node* block : ElementsOf(*group, "b")) {
        ++blocks;
        const std::string enable = ListAttribute(*block, "enable");
        std::string content;
        // Without an enable file of at least one range the module counts
        // the list as loading for ever.
        if (enable.empty()) return "sheet " + name + " has a block without an enable file";
        if (!ReadListed(root, enable, &content))
          return "sheet " + name + ": " + Unslashed(enable) + " is missing";
        if (content.size() < 8) return "sheet " + name + ": " + Unslashed(enable) + " holds no range";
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
  }
  if (listed != SampleSheetNames()) return "does not list the sample sheets";
  return std::string();
}

}  // namespace SampleData
