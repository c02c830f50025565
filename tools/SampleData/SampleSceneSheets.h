#pragma once

// The scene thread's sheet list of the sample data (file 0x03A70000) and the
// three sheets the character visual waits on: "var_equip" (the parts' rows:
// colours, texture folder row, texture number, category), "var_tex_path"
// (which model's textures a part uses) and "var_wep" (weapons; the presets
// carry none, so it has no rows). The rows are the ones the program's
// character visual asks for with each of the eight presets, found by
// driving that visual, so a preset never waits for a row that is not
// there. Colours keep the models' own (999), the texture rows name each
// preset's own model, and the category is the one a part without a row
// gets, so the rows change neither what is drawn nor which sounds play.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"

namespace SampleData {

inline constexpr std::uint32_t kSceneSheetListFileId = 0x03A70000u;
// The bounded row cache of the character sheets: rows are read when a
// character asks for them and each arrival wakes its waiter (a sheet that
// caches every row wakes no waiter, which would hold the character).
inline constexpr std::uint32_t kCharacterSheetCache = 64;

// One row a character waits for.
struct CharacterSheetRow {
  std::string sheet;
  std::int32_t id = 0;
  bool operator<(const CharacterSheetRow& other) const {
    return sheet != other.sheet ? sheet < other.sheet : id < other.id;
  }
  bool operator==(const CharacterSheetRow& other) const { return sheet == other.sheet && id == other.id; }
};

// The rows preset `preset` (0..7) waits for: the "var_equip" rows its
// appearance asks (the program's visual decides them) and the
// "var_tex_path" rows those name.
std::vector<CharacterSheetRow> CharacterSheetRows(std::uint32_t preset);

// The sheet names the scene list holds, in list order.
std::vector<std::string> SceneSheetNames();

// Appends the scene list and its sheets' files.
void AppendSceneSheetFiles(std::vector<SampleFile>* files);

// The scene list read back: it lists the three sheets with their files (as
// CheckListedSheets) and every row a preset waits for is enabled and held
// by its block's files. Each problem names the file or the row; empty when
// none.
std::string CheckSceneSheetList(const Bytes& bytes, const std::string& root);

}  // namespace SampleData
