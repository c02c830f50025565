#pragma once

// Dressing a character model: which mesh objects are hidden under the
// equipment worn, which mesh attributes are shown, which shape keys are on,
// which physics chains are switched off, the face shape keys, and the
// material colours the data sheets override. The rules collect name lists
// from the equipment rows; the lists are then applied to the model as a
// whole, so dressing again replaces the earlier result.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"
#include "Application/Scene/Actor/Chara/Visual/EquipParam.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {
class IPhysicsInstance;
}

namespace Application::Scene::Actor::Chara::Visual {

struct DressLists {
  std::vector<std::string> hiddenObjects;    // "o_" + code prefixes
  std::vector<std::string> shownAttributes;  // "atr_" + code prefixes
  std::vector<std::string> activeShapes;     // "shp_" + code prefixes
  std::vector<std::string> physicsOff;       // exact entry names
};

struct DressInput {
  const EquipParamTable* table = nullptr;      // null: no rules
  bool bodyOptionOn = false;                   // 'cibb' prepared with option byte 21 non-zero
  const std::uint8_t* faceOptions = nullptr;   // 'cibf' option bytes 156 and 157, or null
  const std::uint8_t* hairSwitches = nullptr;  // the 'cibh' record's first 11 bytes or more, or null
  std::array<std::uint32_t, 6> equipment{};    // head, top, bottom, gloves, shoes, belt-pouch ids
  std::uint32_t neckAccessory = 0;
  std::int32_t modelNumber = 0;
};

// Steps that collect the lists (the 'cibf' options, then the rules of the
// equipment table). A rule that reads a row or column the table does not
// have is dropped.
DressLists CollectDressLists(const DressInput& input);

// The model as the dressing sees it.
class CharaDressTarget {
 public:
  virtual ~CharaDressTarget() = default;
  virtual std::vector<std::string> GetObjectNames() const = 0;
  virtual void HideObject(std::size_t index) = 0;
  virtual std::vector<std::string> GetAttributeNames() const = 0;
  virtual void SetAttributeVisible(std::size_t index, bool visible) = 0;
  virtual std::vector<std::string> GetShapeNames() const = 0;
  virtual void SetShapeWeight(std::size_t index, float weight) = 0;
  // The material whose name ends with the suffix gets a parameter; false
  // when the model has no such material.
  virtual bool HasMaterial(const std::string& suffix) const = 0;
  virtual void SetMaterialParameter(const std::string& suffix, const char* parameter, float value) = 0;
};

using PhysicsInstance = YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance;

// Hides, shows, weighs and switches off what the lists name.
void ApplyDressLists(const DressLists& lists, CharaDressTarget& target, PhysicsInstance* physics);

// The seven face shape-key groups from the face id and the 'cibf' codes
// (38 entries of a letter and two digits, NUL-ended).
void ApplyFaceShapes(std::uint32_t faceId, const char (*codes)[4], std::size_t codeCount,
                     CharaDressTarget& target);

// Material colours from "var_equip" rows (eight parts) and from the first
// "var_wep" row. Values of 999.0 or more keep the model's own.
void ApplyPartColours(const CharaRowSet& equip, CharaDressTarget& target);
void ApplyWeaponColours(const CharaRowSet& weapon, CharaDressTarget& target);
// The weapon visual's colour block: material i ("tc_a".."tc_d") from column
// 57 * selector + 19 * i. Selector 2's fourth material would read the
// attribute switches and shape weights (columns 171..189): it is left as the
// model has it.
void ApplyWeaponColourBlock(const CharaSheetRow& row, std::int32_t selector, CharaDressTarget& target);
// The "var_wep" attribute switches (columns 171..186) and shape weights
// (187..202) of the names "atr_tv_a".."atr_tv_p" and "shp_tv_a".."shp_tv_p".
void ApplyWeaponSwitches(const CharaSheetRow& row, CharaDressTarget& target);

// The whole dressing of phase 3: for a player-race model the rules, their
// application and the face shape keys; for a weapon model the "var_wep"
// colours; with "var_equip" rows the part colours. `sets` holds the row sets
// of "var_equip", "var_tex_path" and "var_wep" (null entries allowed).
struct DressCharacterInput {
  std::int32_t modelKind = 0;
  DressInput rules;
  std::uint32_t faceId = 0;
  const char (*faceCodes)[4] = nullptr;
  std::size_t faceCodeCount = 0;
};
void DressCharacter(const DressCharacterInput& input, const CharaRowSet* const* sets, std::int32_t sheetCount,
                    CharaDressTarget& target, PhysicsInstance* physics);

}  // namespace Application::Scene::Actor::Chara::Visual
