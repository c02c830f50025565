#include "tools/SampleData/SampleSceneSheets.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

#include "Application/Main/CharacterPreset.h"
#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Visual/AppearanceRecord.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"
#include "tools/SampleData/SampleCharacters.h"
#include "tools/SampleData/SampleSheets.h"
#include "tools/Sheet/SheetWriter.h"

namespace SampleData {

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Core::CharaVisual;
using Tools::Sheet::SheetValue;

constexpr char kEquipSheet[] = "var_equip";
constexpr char kTexPathSheet[] = "var_tex_path";
constexpr char kWeaponSheet[] = "var_wep";

// "var_equip": four colour groups of 19 values, 16 attribute switches, 16
// shape weights, then the texture folder row (108), the texture number
// (109) and the category plus one (110).
constexpr std::size_t kColourColumns = 76;
constexpr std::size_t kSwitchColumns = 16;
constexpr std::size_t kShapeColumns = 16;
// At or above this a colour keeps the model's own.
constexpr float kKeepColour = 999.0f;
// Category 0 plus one: the category every part has when a character has no
// rows.
constexpr std::int64_t kSameCategory = 1;
// The texture number the parts' rows name (no such file in the set: the
// parts' textures travel in their packages, and a missing file is skipped).
constexpr std::int64_t kTextureNumber = 1;
// "var_tex_path": column n - 1 names the model whose textures model n's part
// uses; player model numbers go up to 22.
constexpr std::size_t kTexPathColumns = 22;
// "var_wep": three colour blocks of 57, 16 switches, 16 shape weights, the
// texture number (203).
constexpr std::size_t kWeaponColourColumns = 171;
// The parts' entries (top, bottom, gloves, shoes, head) name a texture
// folder row; the pouch (4), face (6), hair (7) and colour rows (8-10) none.
constexpr std::array<std::int32_t, 5> kTexturedEntries{0, 1, 2, 3, 5};

// Records the rows the visual asks for; files never exist and phases never
// complete, so only the appearance's requests are seen.
class RowRecorder : public Chara::Visual::CharaVisualHost {
 public:
  void SetListener(Chara::Visual::CharaVisualPhaseListener*) override {}
  bool ResolvePath(const std::string&, const char*, std::string&) override { return false; }
  void SetResource(std::int32_t, const std::string&, std::int32_t) override {}
  void SetRow(std::int32_t sheet, std::int32_t entry, std::int32_t rowId) override {
    if (rowId == Chara::Visual::Paths::kNoRow)
      rows.erase({sheet, entry});
    else
      rows[{sheet, entry}] = rowId;
  }
  void StartLoad(std::uint8_t, std::int32_t) override {}
  void ReleaseFrom(std::int32_t) override {}
  bool HasResource(std::int32_t) const override { return false; }
  bool ReadActionCode(std::int32_t, std::string&) const override { return false; }

  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> rows;
};

class QuietOwner : public Chara::Visual::CharaVisualOwner {
 public:
  bool FindPartCodes(std::uint32_t, std::array<Chara::Visual::PartCode, 4>&) const override { return false; }
  std::uint32_t GetVisualGroupId() const override { return 0; }
  void SetSoundData(std::int32_t, const std::string&) override {}
  void OnVisualReady(std::uint32_t) override {}
  void OnVisualActionSetChanged() override {}
  bool IsVisualOwnerReady() const override { return false; }
  void DropModelAndSchedule() override {}
  void DressModel(const Chara::Visual::CharaRowSet* const*, std::int32_t) override {}
};

// The appearance the benchmark element gives a preset's character.
Chara::Visual::AppearanceRecord PresetAppearance(std::uint32_t preset) {
  using Application::Main::CharacterPreset;
  const Application::Main::PresetWords words = Application::Main::PackPreset(CharacterPreset::Get(preset));
  Chara::Visual::AppearanceRecord record;
  record.words[0] = words.word0;
  record.words[2] = words.word2;
  record.words[3] = words.word3;
  record.words[4] = words.word4;
  record.words[5] = words.word5;
  for (int g = 0; g < CharacterPreset::kGearCount; ++g)
    record.words[static_cast<std::size_t>(CharacterPreset::kFirstGearWord + g)] = words.gear[g];
  record.words[Chara::Visual::AppearanceRecord::kFlagsWord] = Chara::Visual::AppearanceRecord::kFlagPhysics;
  return record;
}

// (entry, row id) of the "var_equip" rows preset `preset` asks for.
std::map<std::int32_t, std::int32_t> EquipRowsOf(std::uint32_t preset) {
  RowRecorder host;
  QuietOwner owner;
  CharaVisual visual(&host, &owner);
  visual.SetAppearance(PresetAppearance(preset));
  std::map<std::int32_t, std::int32_t> rows;
  for (const auto& [key, id] : host.rows)
    if (key.first == CharaVisual::kSheetEquip) rows[key.second] = id;
  return rows;
}

bool IsTextured(std::int32_t entry) {
  return std::find(kTexturedEntries.begin(), kTexturedEntries.end(), entry) != kTexturedEntries.end();
}

std::vector<std::string> EquipTypes() {
  std::vector<std::string> types(kColourColumns, "float");
  types.insert(types.end(), kSwitchColumns, "u8");
  types.insert(types.end(), kShapeColumns, "float");
  types.insert(types.end(), {"s32", "u16", "u8"});
  return types;
}

std::vector<std::string> WeaponTypes() {
  std::vector<std::string> types(kWeaponColourColumns, "float");
  types.insert(types.end(), kSwitchColumns, "u8");
  types.insert(types.end(), kShapeColumns, "float");
  types.emplace_back("u16");
  return types;
}

std::string EquipRow(std::int32_t texPathRow) {
  std::vector<SheetValue> values(kColourColumns, SheetValue::Real(kKeepColour));
  values.insert(values.end(), kSwitchColumns, SheetValue::Int(0));
  values.insert(values.end(), kShapeColumns, SheetValue::Real(0.0f));
  values.push_back(SheetValue::Int(texPathRow));
  values.push_back(SheetValue::Int(kTextureNumber));
  values.push_back(SheetValue::Int(kSameCategory));
  return Tools::Sheet::EncodeRow(EquipTypes(), values);
}

std::string TexPathRow() {
  std::vector<SheetValue> values;
  for (std::size_t column = 0; column < kTexPathColumns; ++column)
    values.push_back(SheetValue::Int(static_cast<std::int64_t>(column) + 1));
  return Tools::Sheet::EncodeRow(std::vector<std::string>(kTexPathColumns, "u16"), values);
}

// Rows by id into blocks of consecutive ids.
std::vector<SampleSheetBlock> BlocksOf(const std::map<std::int32_t, std::string>& rows) {
  std::vector<SampleSheetBlock> blocks;
  std::int64_t last = 0;
  for (const auto& [id, row] : rows) {
    if (blocks.empty() || id != last + 1)
      blocks.push_back(SampleSheetBlock{static_cast<std::uint32_t>(id), {}});
    blocks.back().rows.push_back(row);
    last = id;
  }
  return blocks;
}

std::vector<SheetMade> MakeSceneSheets() {
  std::map<std::int32_t, std::string> equip;
  std::map<std::int32_t, std::string> texPaths;
  for (std::uint32_t preset = 0; preset < kCharacterPresets; ++preset) {
    for (const auto& [entry, id] : EquipRowsOf(preset)) {
      // A part's folder row is its own row id in "var_tex_path".
      const bool textured = IsTextured(entry);
      equip.emplace(id, EquipRow(textured ? id : 0));
      if (textured) texPaths.emplace(id, TexPathRow());
    }
  }
  std::vector<SheetMade> sheets;
  sheets.push_back(MakeSampleSheet(kEquipSheet, EquipTypes(), BlocksOf(equip), kCharacterSheetCache,
                                   SheetLayout::kFixedRowsOneEnable));
  sheets.push_back(MakeSampleSheet(kTexPathSheet, std::vector<std::string>(kTexPathColumns, "u16"),
                                   BlocksOf(texPaths), kCharacterSheetCache,
                                   SheetLayout::kFixedRowsOneEnable));
  // No preset carries a weapon: the sheet is listed with no rows.
  sheets.push_back(MakeSampleSheet(kWeaponSheet, WeaponTypes(), {SampleSheetBlock{}}, kCharacterSheetCache,
                                   SheetLayout::kFixedRowsOneEnable));
  return sheets;
}

std::size_t RowSizeOf(const std::string& sheet) {
  return sheet == kEquipSheet ? EquipRow(0).size() : TexPathRow().size();
}

std::uint32_t ReadU32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
  return value;
}

// Where a row lies in its block's files: "" when it is there, else what is
// wrong.
std::string FindRow(const std::vector<ListedBlock>& blocks, const std::string& root,
                    const CharacterSheetRow& row, std::size_t rowSize) {
  bool enabled = false;
  const ListedBlock* holder = nullptr;
  for (const ListedBlock& block : blocks) {
    if (block.sheet != row.sheet) continue;
    std::string ranges;
    if (block.enable.empty() || !ReadListedFile(root, block.enable, &ranges)) ranges.clear();
    for (std::size_t at = 0; at + 8 <= ranges.size(); at += 8) {
      const std::int64_t first = ReadU32(ranges, at);
      if (row.id >= first && row.id < first + ReadU32(ranges, at + 4)) enabled = true;
    }
    if (holder == nullptr && row.id >= block.begin && row.id < block.begin + block.count) holder = &block;
  }
  if (!enabled) return "is not enabled";
  if (holder == nullptr) return "lies in no block";
  std::string data;
  if (!ReadListedFile(root, holder->data, &data)) return "has no data file " + holder->data.substr(1);
  // Rows of one size, one after the other: an enabled row without its bytes
  // never arrives, and its waiter would wait on.
  const auto index = static_cast<std::size_t>(row.id - holder->begin);
  if (data.size() % rowSize != 0 || (index + 1) * rowSize > data.size())
    return "has no data in " + holder->data.substr(1);
  return std::string();
}

}  // namespace

std::vector<CharacterSheetRow> CharacterSheetRows(std::uint32_t preset) {
  std::vector<CharacterSheetRow> rows;
  for (const auto& [entry, id] : EquipRowsOf(preset)) {
    rows.push_back(CharacterSheetRow{kEquipSheet, id});
    if (IsTextured(entry)) rows.push_back(CharacterSheetRow{kTexPathSheet, id});
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::vector<std::string> SceneSheetNames() {
  return {kEquipSheet, kTexPathSheet, kWeaponSheet};
}

void AppendSceneSheetFiles(std::vector<SampleFile>* files) {
  AppendSheetListFiles(kSceneSheetListFileId, MakeSceneSheets(), files);
}

std::string CheckSceneSheetList(const Bytes& bytes, const std::string& root) {
  std::string problem = CheckListedSheets(bytes, root, SceneSheetNames());
  if (!problem.empty()) return problem;
  std::vector<ListedBlock> blocks;
  if (!ListedBlocksOf(bytes, &blocks)) return "does not parse as a sheet list";
  for (std::uint32_t preset = 0; preset < kCharacterPresets; ++preset) {
    for (const CharacterSheetRow& row : CharacterSheetRows(preset)) {
      problem = FindRow(blocks, root, row, RowSizeOf(row.sheet));
      if (!problem.empty())
        return "sheet " + row.sheet + ": row " + std::to_string(row.id) + " of preset " +
               std::to_string(preset) + " " + problem;
    }
  }
  return std::string();
}

}  // namespace SampleData
