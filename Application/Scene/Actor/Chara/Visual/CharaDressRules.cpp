#include "Application/Scene/Actor/Chara/Visual/CharaDressRules.h"

#include <cstring>
#include <optional>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"

namespace Application::Scene::Actor::Chara::Visual {

namespace {

constexpr std::uint8_t kTopRuleKind = 2;
constexpr std::int32_t kLinearCurve = 1;
constexpr float kColourKeep = 999.0f;
constexpr std::uint32_t kGroupStride = 19;
constexpr std::uint32_t kWeaponBlockStride = 57;
// The first "var_wep" column that is not a colour (attribute switches).
constexpr std::uint32_t kWeaponAttributeColumn = 171;
constexpr std::uint32_t kWeaponShapeColumn = 187;
constexpr std::uint32_t kEquipAttributeColumn = 76;
constexpr std::uint32_t kEquipShapeColumn = 92;
constexpr std::int32_t kSwitchCount = 16;

// A column test that holds only when the row and the column exist.
bool Is(const EquipRow& row, std::size_t column, std::uint8_t value) {
  const auto v = row.At(column);
  return v && *v == value;
}
bool Zero(const EquipRow& row, std::size_t column) {
  return Is(row, column, 0);
}
bool NonZero(const EquipRow& row, std::size_t column) {
  const auto v = row.At(column);
  return v && *v != 0;
}
bool AtLeast(const EquipRow& a, std::size_t ca, const EquipRow& b, std::size_t cb) {
  const auto x = a.At(ca);
  const auto y = b.At(cb);
  return x && y && *x >= *y;
}

std::int32_t BodyGroup(std::int32_t model) {
  constexpr std::array<std::int32_t, 12> kGroups{1, 1, 2, 2, 2, 2, 1, 3, 1, 1, 3, 1};
  return model >= 1 && model <= 12 ? kGroups[static_cast<std::size_t>(model - 1)] : 1;
}

struct Collector {
  DressLists lists;
  void Hide(const char* code) { lists.hiddenObjects.emplace_back(code); }
  void Show(const char* code) { lists.shownAttributes.emplace_back(code); }
  void Shape(const char* code) { lists.activeShapes.emplace_back(code); }
  void Off(const std::string& name) { lists.physicsOff.push_back(name); }
};

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The 21 material parameters and their column within a group of 19.
struct Parameter {
  const char* name;
  std::uint32_t column;
};
constexpr std::array<Parameter, 21> kParameters{
    {{"diffuseColorR", 0},        {"diffuseColorG", 1},        {"diffuseColorB", 2},
     {"multiDiffuseColorR", 3},   {"multiDiffuseColorG", 4},   {"multiDiffuseColorB", 5},
     {"multiDiffuseColorA", 6},   {"specularColorR", 7},       {"specularColorG", 8},
     {"specularColorB", 9},       {"reflectivityR", 7},        {"reflectivityG", 8},
     {"reflectivityB", 9},        {"multiSpecularColorR", 10}, {"multiSpecularColorG", 11},
     {"multiSpecularColorB", 12}, {"multiReflectivityR", 10},  {"multiReflectivityG", 11},
     {"multiReflectivityB", 12},  {"shininess", 13},           {"multiShininess", 14}}};

void SetColour(CharaDressTarget& target, const std::string& suffix, const char* parameter, float value) {
  if (value < kColourKeep) target.SetMaterialParameter(suffix, parameter, value);
}

void ApplyGroup(const CharaSheetRow& row, std::uint32_t first, const std::string& suffix,
                CharaDressTarget& target, std::uint32_t columnLimit) {
  if (!target.HasMaterial(suffix)) return;
  for (const Parameter& p : kParameters) {
    const std::uint32_t column = first + p.column;
    if (column >= columnLimit) continue;
    SetColour(target, suffix, p.name, row.GetFloat(column));
  }
}

void ApplySwitches(const CharaSheetRow& row, const std::string& letter, std::uint32_t attributes,
                   std::uint32_t shapes, CharaDressTarget& target) {
  const std::vector<std::string> attributeNames = target.GetAttributeNames();
  const std::vector<std::string> shapeNames = target.GetShapeNames();
  for (std::int32_t m = 0; m < kSwitchCount; ++m) {
    const std::string suffix = letter + "v_" + static_cast<char>('a' + m);
    if (row.GetInt(attributes + static_cast<std::uint32_t>(m)) == 1) {
      for (std::size_t i = 0; i < attributeNames.size(); ++i) {
        if (attributeNames[i] == "atr_" + suffix) target.SetAttributeVisible(i, true);
      }
    }
    const float weight = row.GetFloat(shapes + static_cast<std::uint32_t>(m));
    for (std::size_t i = 0; i < shapeNames.size(); ++i) {
      if (shapeNames[i] == "shp_" + suffix) target.SetShapeWeight(i, weight);
    }
  }
}

}  // namespace

DressLists CollectDressLists(const DressInput& in) {
  Collector out;
  if (in.faceOptions != nullptr) {
    const std::uint8_t a = in.faceOptions[0];
    const std::uint8_t b = in.faceOptions[1];
    if (a == 1) out.Shape("opi");
    if (a == 2) out.Shape("opo");
    if (b == 1) out.Shape("huf");
    if (b == 2) out.Shape("elm");
    if (b == 3) out.Shape("elf");
  }
  if (in.table == nullptr || !in.bodyOptionOn) return out.lists;
  const EquipParamTable& table = *in.table;
  const std::int32_t g = BodyGroup(in.modelNumber);

  enum { kHead, kTop, kBottom, kGloves, kShoes, kPouch };
  std::array<std::uint32_t, 6> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = Visual::Paths::ModelNumberOf(in.equipment[i]);

  // Row choice: pieces the top covers take the top's number.
  const EquipRow t = table.RowOfNumber(numbers[kTop]);
  const bool bareBottom = Zero(table.RowOfNumber(numbers[kBottom]), 97);
  if (Zero(t, 37)) numbers[kBottom] = numbers[kTop];
  if (Zero(t, 38)) numbers[kGloves] = numbers[kTop];
  if (Zero(t, 39)) numbers[kPouch] = numbers[kTop];
  if (Zero(t, 40)) numbers[kHead] = numbers[kTop];
  const EquipRow b = table.RowOfNumber(numbers[kBottom]);
  if (Zero(b, 97)) numbers[kShoes] = numbers[kTop];
  const EquipRow gl = table.RowOfNumber(numbers[kGloves]);
  const EquipRow s = table.RowOfNumber(numbers[kShoes]);
  const EquipRow p = table.RowOfNumber(numbers[kPouch]);
  const EquipRow h = table.RowOfNumber(numbers[kHead]);

  if (in.neckAccessory != 0) out.Show("cho");
  bool sleeves = true;
  bool gloves = true;
  bool necklace = true;
  bool skirt = true;

  if (NonZero(t, 4) && table.GetKind() == kTopRuleKind) {
    if (NonZero(gl, 113) && NonZero(gl, 114) && AtLeast(t, 8u + *gl.At(114), gl, 118)) {
      out.Show("arm");
      out.Shape("arm");
      sleeves = false;
      gloves = false;
    }
    if (NonZero(h, 198) && NonZero(h, 199) && AtLeast(t, 12, h, 203)) {
      out.Show("inr");
      out.Shape("inr");
      necklace = false;
    }
    if (NonZero(b, 78) && NonZero(b, 79) && AtLeast(t, 13, b, 86)) {
      out.Show("skd");
      skirt = false;
    }
    constexpr std::array<const char*, 3> kPockets{"pcb", "pcr", "pcl"};
    for (std::size_t k = 0; k < kPockets.size(); ++k) {
      if (NonZero(t, 19 + k)) out.Shape(kPockets[k]);
    }
    if (NonZero(t, 22) && NonZero(b, 92)) out.Shape("blt");
    constexpr std::array<const char*, 8> kCovered{"dwn", "glv", "pch", "met", "inr", "nek", "wrl", "wrr"};
    for (std::size_t k = 0; k < kCovered.size(); ++k) {
      if (Zero(t, 37 + k)) out.Hide(kCovered[k]);
    }
    constexpr std::array<const char*, 5> kParts{"lpd", "pcb", "pcr", "pcl", "blt"};
    for (std::size_t k = 0; k < kParts.size(); ++k) {
      if (Zero(t, 53 + k)) out.Show(kParts[k]);
    }
    if (Is(t, 5, 1) || Is(t, 5, 2)) {
      out.Shape("kos");
      out.Show("kod");
    } else if (Is(t, 5, 3)) {
      out.Shape("kos");
      out.Shape("mom");
      out.Shape("sho");
      out.Show("kod");
    }
  }
  if (sleeves) {
    out.Off("b_top_sode");
    out.Off("b_top_sode_l");
    out.Off("b_top_sode_r");
  }
  bool legs = true;

  if (NonZero(b, 78)) {
    if (NonZero(s, 146) && s.At(147)) {
      const std::uint8_t z = *s.At(147) == 4 ? 3 : *s.At(147);
      if (AtLeast(b, 82u + z, s, 151)) {
        out.Show("leg");
        out.Show("lpd");
        out.Shape("leg");
        legs = false;
      }
    }
    if (bareBottom || Zero(b, 97)) out.Hide("sho");
    if ((Is(b, 79, 1) || Is(b, 79, 2)) && skirt) {
      out.Show("skt");
      out.Shape("sso");
    } else if (Is(b, 79, 3) && skirt) {
      out.Show("skt");
      out.Show("lpd");
      out.Shape("sso");
      out.Shape("mom");
      out.Shape("sho");
    }
  }

  if (NonZero(gl, 113)) {
    if (gloves) {
      if (Zero(gl, 127)) out.Hide("wrl");
      if (Zero(gl, 128)) out.Hide("wrr");
    }
    constexpr std::array<const char*, 4> kFingers{"idl", "idr", "ril", "rir"};
    for (std::size_t k = 0; k < kFingers.size(); ++k) {
      if (Zero(gl, 129 + k)) out.Hide(kFingers[k]);
    }
    if (gloves) {
      if (Zero(gl, 141)) out.Off("b_top_sode_l");
      if (Zero(gl, 142)) out.Off("b_top_sode_r");
      if (Is(gl, 114, 1)) {
        out.Shape("hij");
      } else if (Is(gl, 114, 2)) {
        out.Show("hij");
        out.Shape("ude");
      } else if (Is(gl, 114, 3)) {
        out.Show("hij");
        out.Show("ude");
        out.Shape("kat");
      }
    }
  }

  if (NonZero(s, 146) && legs) {
    if (Is(s, 147, 1)) {
      out.Shape("sne");
    } else if (Is(s, 147, 2)) {
      out.Show("sne");
      out.Shape("hiz");
    } else if (Is(s, 147, 3)) {
      out.Show("sne");
      out.Show("hiz");
      out.Shape("mom");
    } else if (Is(s, 147, 4)) {
      out.Show("sne");
      out.Show("hiz");
      out.Show("mom");
      out.Shape("mom");
    }
  }

  if (NonZero(p, 175) && Is(p, 176, 1)) {
    out.Shape("skd");
    out.Shape("sso");
    out.Shape("kos");
    out.Show("kos");
    out.Show("kod");
  }

  if (NonZero(h, 198)) {
    if (NonZero(h, 209)) out.Shape("eri");
    if (NonZero(h, 200) && necklace) out.Shape("nek");
    if (Zero(h, 236)) out.Hide("nek");
    if (Zero(h, 235 + 2 * static_cast<std::size_t>(g))) out.Hide("eal");
    if (Zero(h, 236 + 2 * static_cast<std::size_t>(g))) out.Hide("ear");
    if (NonZero(h, 200)) {
      if (necklace) out.Show("nek");
      out.Show("cho");
      out.Show("kub");
    }
    if (Zero(h, 260) && g == 2) out.Show("mim");
    if (Zero(h, 261) && g == 3) out.Show("top");
    constexpr std::array<const char*, 14> kHair{"uf", "ul", "ur", "ub", "si", "cf", "cl",
                                                "cr", "cb", "of", "ol", "or", "ob", "up"};
    for (std::size_t j = 0; j < kHair.size(); ++j) {
      if (Zero(h, 273 + j)) out.Off(std::string("b_hir_ke_") + kHair[j]);
    }
    if (Is(h, 199, 1)) {
      out.Shape("hia");
    } else if (Is(h, 199, 2)) {
      out.Show("kam");
      out.Shape("hib");
    } else if (Is(h, 199, 3)) {
      out.Show("kam");
      out.Show("lng");
      out.Shape("hic");
    } else if (Is(h, 199, 4)) {
      if (in.modelNumber == 8) {
        out.Show("sta");
        out.Show("kam");
      } else {
        out.Hide("hir");
      }
    } else if (Is(h, 199, 5)) {
      out.Hide("hir");
      out.Hide("fac");
    }
  }

  if (in.hairSwitches != nullptr) {
    const std::uint8_t* bytes = in.hairSwitches;
    if (Is(h, 199, 1)) {
      if (bytes[4] != 0) {
        out.Shape("hia");
        out.Shape("hib");
      }
      if (bytes[5] != 0) out.Shape("met");
    }
    if (Is(h, 199, 2) && bytes[6] != 0) out.Shape("met");
    if (bytes[7] != 0) out.Shape("eri");
    constexpr std::array<const char*, 3> kHidden{"inr", "eal", "ear"};
    for (std::size_t i = 0; i < kHidden.size(); ++i) {
      if (bytes[8 + i] == 0) out.Hide(kHidden[i]);
    }
  }
  return out.lists;
}

void ApplyDressLists(const DressLists& lists, CharaDressTarget& target, PhysicsInstance* physics) {
  const std::vector<std::string> objects = target.GetObjectNames();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (const std::string& code : lists.hiddenObjects) {
      if (StartsWith(objects[i], "o_" + code)) {
        target.HideObject(i);
        break;
      }
    }
  }
  const std::vector<std::string> attributes = target.GetAttributeNames();
  for (std::size_t i = 0; i < attributes.size(); ++i) target.SetAttributeVisible(i, false);
  for (const std::string& code : lists.shownAttributes) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      if (StartsWith(attributes[i], "atr_" + code)) target.SetAttributeVisible(i, true);
    }
  }
  const std::vector<std::string> shapes = target.GetShapeNames();
  for (std::size_t i = 0; i < shapes.size(); ++i) target.SetShapeWeight(i, 0.0f);
  for (const std::string& code : lists.activeShapes) {
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (StartsWith(shapes[i], "shp_" + code)) target.SetShapeWeight(i, 1.0f);
    }
  }
  if (physics == nullptr) return;
  for (const std::string& name : lists.physicsOff) {
    const std::int32_t entry = physics->FindEntry(name.c_str());
    if (entry >= 0) physics->FadeOut(entry, 0.0f, kLinearCurve);
  }
}

void ApplyFaceShapes(std::uint32_t faceId, const char (*codes)[4], std::size_t codeCount,
                     CharaDressTarget& target) {
  struct Group {
    const char* prefix;
    std::uint32_t firstEntry;  // byte offset in the 'cibf' image
    std::uint32_t bit;
    std::uint32_t bits;
  };
  constexpr std::array<Group, 7> kGroups{{{"shp_brw_", 4, 27, 2},
                                          {"shp_irs_", 36, 26, 1},
                                          {"shp_eye_", 44, 23, 3},
                                          {"shp_nse_", 76, 20, 3},
                                          {"shp_chk_", 108, 18, 2},
                                          {"shp_mth_", 124, 16, 2},
                                          {"shp_etc_", 140, 14, 2}}};
  constexpr std::uint32_t kImageHeader = 4;
  constexpr std::uint32_t kEntrySize = 4;
  constexpr float kWeightScale = 10.0f;
  const std::vector<std::string> shapes = target.GetShapeNames();
  for (const Group& group : kGroups) {
    const std::uint32_t variant = Visual::Paths::Bits(faceId, group.bit, group.bits);
    const std::uint32_t entry = (group.firstEntry - kImageHeader) / kEntrySize + variant;
    if (entry >= codeCount) continue;
    const char* code = codes[entry];
    const char letter = code[0];
    int number = 0;
    for (std::size_t d = 1; d < 4 && code[d] >= '0' && code[d] <= '9'; ++d)
      number = number * 10 + (code[d] - '0');
    const float weight = static_cast<float>(number) / kWeightScale;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i].find(group.prefix) != std::string::npos) target.SetShapeWeight(i, 0.0f);
    }
    if (letter < 'a' || letter > 'e') continue;
    const std::string keyed = std::string(group.prefix) + letter;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i].find(keyed) != std::string::npos) target.SetShapeWeight(i, weight);
    }
  }
}

void ApplyPartColours(const CharaRowSet& equip, CharaDressTarget& target) {
  struct Part {
    char letter;
    std::int32_t row;
  };
  constexpr std::array<Part, 8> kParts{
      {{'m', 5}, {'t', 0}, {'d', 1}, {'g', 2}, {'s', 3}, {'p', 4}, {'f', 6}, {'h', 7}}};
  constexpr std::array<const char*, 12> kMaterials{"c_a", "c_b", "c_c", "c_d", "s_a", "s_b",
                                                   "s_c", "s_d", "h_a", "h_b", "h_c", "h_d"};
  constexpr std::array<const char*, 12> kTints{"s_a", "s_b", "s_c", "s_d", "i_a", "i_b",
                                               "i_c", "i_d", "h_a", "h_b", "h_c", "h_d"};
  constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;
  for (const Part& part : kParts) {
    const CharaSheetRow* row = equip.Row(part.row);
    const std::string letter(1, part.letter);
    if (part.letter != 'p' && row != nullptr) {
      for (std::size_t k = 0; k < kMaterials.size(); ++k)
        ApplyGroup(*row, kGroupStride * static_cast<std::uint32_t>(k % 4), letter + kMaterials[k], target,
                   kNoLimit);
    }
    {
      for (std::size_t k = 0; k < kTints.size(); ++k) {
        const std::size_t r = k / 4;
        const CharaSheetRow* colour = equip.Row(8 + static_cast<std::int32_t>(r));
        const std::string suffix = letter + kTints[k];
        if (colour == nullptr || !target.HasMaterial(suffix)) continue;
        // Diffuse always; multi-diffuse for the second row, specular for the third.
        for (std::uint32_t c = 0; c < 3; ++c)
          SetColour(target, suffix, kParameters[c].name, colour->GetFloat(c));
        for (std::uint32_t c = 0; c < 3; ++c) {
          if (r == 1) SetColour(target, suffix, kParameters[3 + c].name, colour->GetFloat(3 + c));
          if (r == 2) SetColour(target, suffix, kParameters[7 + c].name, colour->GetFloat(7 + c));
        }
      }
    }
    if (row != nullptr) ApplySwitches(*row, letter, kEquipAttributeColumn, kEquipShapeColumn, target);
  }
}

void ApplyWeaponColours(const CharaRowSet& weapon, CharaDressTarget& target) {
  const CharaSheetRow* row = weapon.Row(0);
  if (row == nullptr) return;
  constexpr std::array<const char*, 4> kMaterials{"tc_a", "tc_b", "tc_c", "tc_d"};
  for (std::uint32_t g = 0; g < kMaterials.size(); ++g)
    ApplyGroup(*row, kGroupStride * g, kMaterials[g], target, kWeaponAttributeColumn);
  ApplySwitches(*row, "t", kWeaponAttributeColumn, kWeaponShapeColumn, target);
}

void ApplyWeaponSwitches(const CharaSheetRow& row, CharaDressTarget& target) {
  ApplySwitches(row, "t", kWeaponAttributeColumn, kWeaponShapeColumn, target);
}

void ApplyWeaponColourBlock(const CharaSheetRow& row, std::int32_t selector, CharaDressTarget& target) {
  if (selector < 0) return;
  constexpr std::array<const char*, 4> kMaterials{"tc_a", "tc_b", "tc_c", "tc_d"};
  for (std::uint32_t i = 0; i < kMaterials.size(); ++i) {
    const std::uint32_t first = kWeaponBlockStride * static_cast<std::uint32_t>(selector) + kGroupStride * i;
    // A group that starts among the switch columns is no colour group.
    if (first + kParameters.back().column >= kWeaponAttributeColumn) continue;
    ApplyGroup(row, first, kMaterials[i], target, kWeaponAttributeColumn);
  }
}

}  // namespace Application::Scene::Actor::Chara::Visual

namespace Application::Scene::Actor::Chara::Visual {

void DressCharacter(const DressCharacterInput& in, const CharaRowSet* const* sets, std::int32_t sheetCount,
                    CharaDressTarget& target, PhysicsInstance* physics) {
  if (in.modelKind == 0) {
    ApplyDressLists(CollectDressLists(in.rules), target, physics);
    if (in.faceCodes != nullptr) ApplyFaceShapes(in.faceId, in.faceCodes, in.faceCodeCount, target);
  }
  const CharaRowSet* equip = sets != nullptr && sheetCount > 0 ? sets[0] : nullptr;
  const CharaRowSet* weapon = sets != nullptr && sheetCount > 2 ? sets[2] : nullptr;
  if (in.modelKind == 2 && weapon != nullptr) ApplyWeaponColours(*weapon, target);
  if (equip != nullptr) ApplyPartColours(*equip, target);
}

}  // namespace Application::Scene::Actor::Chara::Visual
