#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Visual/CharaDressRules.h"
#include "Application/Scene/Actor/Chara/Visual/EquipParam.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"
#include "tools/CharaData/EquipParamFile.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Visual::DressInput;
using Chara::Visual::DressLists;
using Chara::Visual::EquipParamTable;
using CharaDataFiles::EquipParamDescription;
namespace Controllers = YORB::Ulka::Engine::Fw::SceneObject::Controllers;

// A model with named objects, attributes, shapes and materials.
class Model : public Chara::Visual::CharaDressTarget {
 public:
  std::vector<std::string> GetObjectNames() const override { return objects; }
  void HideObject(std::size_t i) override { hidden.push_back(objects[i]); }
  std::vector<std::string> GetAttributeNames() const override { return attributes; }
  void SetAttributeVisible(std::size_t i, bool visible) override { shown[attributes[i]] = visible; }
  std::vector<std::string> GetShapeNames() const override { return shapes; }
  void SetShapeWeight(std::size_t i, float weight) override { weights[shapes[i]] = weight; }
  bool HasMaterial(const std::string& suffix) const override {
    return std::count(materials.begin(), materials.end(), suffix) != 0;
  }
  void SetMaterialParameter(const std::string& suffix, const char* parameter, float value) override {
    parameters[suffix + "." + parameter] = value;
  }
  std::vector<std::string> objects, attributes, shapes, materials;
  std::vector<std::string> hidden;
  std::map<std::string, bool> shown;
  std::map<std::string, float> weights;
  std::map<std::string, float> parameters;
};

class Physics : public Controllers::IPhysicsInstance {
 public:
  void SetJointProxy(Controllers::IJointObjectProxy*) override {}
  void SetMeshProxy(Controllers::IMeshProxy*) override {}
  void SetOwner(void*) override {}
  void SetUserWords(std::uint32_t, std::uint32_t) override {}
  bool GetEntryKinds(const void*, std::uint32_t, std::vector<std::uint32_t>&) const override { return false; }
  std::size_t GetEntryWorkSize(std::uint32_t) const override { return 0; }
  bool AddEntries(const void*, std::uint32_t, const void*, Controllers::SetupArena&) override {
    return false;
  }
  void ReleaseEntries() override {}
  std::int32_t GetEntryCount() const override { return static_cast<std::int32_t>(entries.size()); }
  const char* GetEntryName(std::int32_t i) const override {
    return entries[static_cast<std::size_t>(i)].c_str();
  }
  std::int32_t FindEntry(const char* name) const override {
    const auto it = std::find(entries.begin(), entries.end(), name);
    return it == entries.end() ? -1 : static_cast<std::int32_t>(it - entries.begin());
  }
  void FadeIn(std::int32_t, float, std::int32_t) override {}
  void FadeOut(std::int32_t i, float seconds, std::int32_t curve) override {
    fadedOut.push_back(entries[static_cast<std::size_t>(i)] + "@" + std::to_string(seconds) + "/" +
                       std::to_string(curve));
  }
  void SetChainParameter(float) override {}
  void SetScale(float) override {}
  float GetScale() const override { return 1.0f; }
  std::vector<std::string> entries;
  std::vector<std::string> fadedOut;
};

constexpr std::size_t kColumns = 287;

// A table of 287 one-byte columns; rows by equipment number (1-based).
struct Table {
  explicit Table(std::size_t rows, std::uint8_t kind = 2) {
    d.kind = kind;
    d.widths.assign(kColumns, 8);
    d.rows.assign(rows, std::vector<std::uint8_t>(kColumns, 0));
  }
  std::vector<std::uint8_t>& Row(std::size_t number) { return d.rows.at(number - 1); }
  EquipParamTable Parse() const { return *EquipParamTable::Parse(CharaDataFiles::WriteEquipParam(d)); }
  EquipParamDescription d;
};

std::uint32_t Piece(std::uint32_t number) {
  return number << 10;
}

bool Has(const std::vector<std::string>& list, const std::string& code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

TEST(EquipParam, RowsDecodeMostSignificantBitFirstAcrossColumns) {
  // Widths 3, 5, 8, 1, 7 and values 5, 17, 200, 1, 100:
  // 101 10001 | 11001000 | 1 1100100 -> B1 C8 E4.
  EquipParamDescription d;
  d.widths = {3, 5, 8, 1, 7};
  d.rows = {{5, 17, 200, 1, 100}, {7, 31, 255, 0, 127}};
  const std::vector<std::uint8_t> bytes = CharaDataFiles::WriteEquipParam(d);
  const std::vector<std::uint8_t> expected{2, 0, 0, 0, 0, 2, 0, 3, 0, 5, 3, 5, 8, 1, 7, 0xB1, 0xC8, 0xE4};
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
  const auto table = EquipParamTable::Parse(bytes);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->GetKind(), 2);
  EXPECT_EQ(table->RowOfNumber(1).Values(), d.rows[0]);
  EXPECT_EQ(table->RowOfNumber(2).Values(), d.rows[1]);
  EXPECT_EQ(table->RowOfNumber(0).Values(), std::vector<std::uint8_t>(5, 0));
  EXPECT_FALSE(table->RowOfNumber(3).IsPresent());
  EXPECT_FALSE(table->RowOfNumber(1).At(5).has_value());
  EXPECT_EQ(table->RowOfNumber(1).At(4), std::uint8_t{100});
}

TEST(EquipParam, TablesThatDoNotFitTheirDataAreRefused) {
  EquipParamDescription d;
  d.widths = {8, 8, 4};
  d.rows = {{1, 2, 3}, {4, 5, 6}};
  const std::vector<std::uint8_t> good = CharaDataFiles::WriteEquipParam(d);
  ASSERT_TRUE(EquipParamTable::Parse(good).has_value());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)});
  cases.push_back({"last row cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
  std::vector<std::uint8_t> wide = good;
  wide[10] = 9;  // first width above 8
  cases.push_back({"width above 8", wide});
  std::vector<std::uint8_t> narrow = good;
  narrow[7] = 2;  // row size 2 bytes for 20 bits
  cases.push_back({"rows shorter than the widths", narrow});
  std::vector<std::uint8_t> many = good;
  many[5] = 200;  // 200 rows
  cases.push_back({"more rows than data", many});
  for (const Case& c : cases) EXPECT_FALSE(EquipParamTable::Parse(c.bytes).has_value()) << c.name;
}

// A top whose column 37 is 0 makes the bottom use the top's row and hides
// the "dwn" objects.
TEST(CharaDress, ATopThatCoversTheBottomLendsItsRow) {
  Table t(20);
  t.Row(5)[4] = 1;                                 // top rules on
  t.Row(5)[38] = t.Row(5)[39] = t.Row(5)[40] = 1;  // gloves, pouch, head keep their own
  t.Row(5)[41] = t.Row(5)[42] = t.Row(5)[43] = t.Row(5)[44] = 1;
  t.Row(5)[53] = t.Row(5)[54] = t.Row(5)[55] = t.Row(5)[56] = t.Row(5)[57] = 1;
  t.Row(5)[78] = 1;  // the top's row as the bottom's: bottom rules on
  t.Row(5)[79] = 3;  // skirt kind 3
  t.Row(5)[86] = 1;  // above the top's column 13: the skirt stays
  t.Row(5)[97] = 1;  // shoes keep their own
  t.Row(9)[78] = 0;  // the bottom's own row would switch the bottom rules off
  const EquipParamTable table = t.Parse();
  DressInput in;
  in.table = &table;
  in.bodyOptionOn = true;
  in.equipment = {0, Piece(5), Piece(9), 0, 0, 0};
  const DressLists lists = Chara::Visual::CollectDressLists(in);
  EXPECT_TRUE(Has(lists.hiddenObjects, "dwn"));
  EXPECT_FALSE(Has(lists.hiddenObjects, "glv"));
  // The bottom rules read the top's row: skirt kind 3.
  EXPECT_TRUE(Has(lists.shownAttributes, "skt"));
  EXPECT_TRUE(Has(lists.activeShapes, "sso"));
  // Sleeves stay: their chains are switched off.
  EXPECT_TRUE(Has(lists.physicsOff, "b_top_sode_l"));

  Model model;
  model.objects = {"o_dwn_a", "o_dwnx", "o_top", "dwn"};
  Physics physics;
  physics.entries = {"b_top_sode", "b_top_sode_r"};
  Chara::Visual::ApplyDressLists(lists, model, &physics);
  EXPECT_EQ(model.hidden, (std::vector<std::string>{"o_dwn_a", "o_dwnx"}));
  EXPECT_EQ(physics.fadedOut, (std::vector<std::string>{"b_top_sode@0.000000/1", "b_top_sode_r@0.000000/1"}));
}

TEST(CharaDress, WithoutTheTableOrTheBodyOptionOnlyTheFaceOptionsRemain) {
  Table t(3);
  t.Row(1)[4] = 1;
  const EquipParamTable table = t.Parse();
  const std::uint8_t faceOptions[2] = {2, 3};  // "opo", "elf"
  for (const bool withTable : {false, true}) {
    SCOPED_TRACE(withTable ? "body option 0" : "no table");
    DressInput in;
    in.table = withTable ? &table : nullptr;
    in.bodyOptionOn = false;
    in.faceOptions = faceOptions;
    in.equipment = {Piece(1), Piece(1), Piece(1), Piece(1), Piece(1), Piece(1)};
    in.neckAccessory = 3;
    const DressLists lists = Chara::Visual::CollectDressLists(in);
    EXPECT_TRUE(lists.hiddenObjects.empty());
    EXPECT_TRUE(lists.shownAttributes.empty());
    EXPECT_TRUE(lists.physicsOff.empty());
    EXPECT_EQ(lists.activeShapes, (std::vector<std::string>{"opo", "elf"}));
    Model model;
    model.objects = {"o_dwn"};
    model.attributes = {"atr_cho", "atr_kod"};
    model.shapes = {"shp_opo_1", "shp_elf", "shp_kos"};
    Chara::Visual::ApplyDressLists(lists, model, nullptr);
    EXPECT_TRUE(model.hidden.empty());
    EXPECT_EQ(model.shown, (std::map<std::string, bool>{{"atr_cho", false}, {"atr_kod", false}}));
    EXPECT_EQ(model.weights,
              (std::map<std::string, float>{{"shp_opo_1", 1.0f}, {"shp_elf", 1.0f}, {"shp_kos", 0.0f}}));
  }
}

// Columns up to 286 are read: a table with fewer columns, or equipment
// numbers beyond its rows, drops the rules that would read them.
TEST(CharaDress, ShortTablesAndNumbersBeyondTheRowsDropTheirRules) {
  EquipParamDescription d;
  d.widths.assign(60, 8);
  d.rows.assign(2, std::vector<std::uint8_t>(60, 0));
  d.rows[0][4] = 1;
  const auto table = EquipParamTable::Parse(CharaDataFiles::WriteEquipParam(d));
  ASSERT_TRUE(table.has_value());
  DressInput in;
  in.table = &*table;
  in.bodyOptionOn = true;
  in.equipment = {Piece(900), Piece(1), Piece(1000), Piece(700), Piece(2), Piece(600)};
  const DressLists lists = Chara::Visual::CollectDressLists(in);
  // Columns 37..44 and 53..57 exist and are 0; the head's rules (198 on) and
  // the glove rules (113 on) are dropped.
  for (const char* code : {"dwn", "glv", "pch", "met", "inr", "nek", "wrl", "wrr"})
    EXPECT_TRUE(Has(lists.hiddenObjects, code)) << code;
  EXPECT_TRUE(Has(lists.shownAttributes, "lpd"));
  EXPECT_FALSE(Has(lists.activeShapes, "hij"));
  EXPECT_EQ(std::count_if(lists.physicsOff.begin(), lists.physicsOff.end(),
                          [](const std::string& n) { return n.rfind("b_hir_ke_", 0) == 0; }),
            0);
}

TEST(CharaDress, HeadAndHairRules) {
  Table t(10);
  // A top that covers nothing: every piece keeps its own row (a missing top
  // is row 0, all zeros, which would lend itself to every piece).
  for (std::size_t c = 37; c <= 40; ++c) t.Row(2)[c] = 1;
  auto& head = t.Row(3);
  head[198] = 1;
  head[199] = 5;  // hides hair and face
  head[200] = 1;
  head[236] = 1;
  head[237] = 0;  // group 1 (model 1): i = 0 -> column 237 hides "eal"
  head[238] = 1;
  for (int j = 0; j < 14; ++j) head[273 + static_cast<std::size_t>(j)] = j == 4 ? 0 : 1;
  const EquipParamTable table = t.Parse();
  DressInput in;
  in.table = &table;
  in.bodyOptionOn = true;
  in.modelNumber = 1;
  in.equipment = {Piece(3), Piece(2), 0, 0, 0, 0};
  std::uint8_t cibh[20] = {};
  cibh[7] = 1;  // "eri"
  cibh[8] = 1;  // keeps "inr"
  in.hairSwitches = cibh;
  const DressLists lists = Chara::Visual::CollectDressLists(in);
  EXPECT_TRUE(Has(lists.hiddenObjects, "hir"));
  EXPECT_TRUE(Has(lists.hiddenObjects, "fac"));
  EXPECT_TRUE(Has(lists.hiddenObjects, "eal"));
  EXPECT_FALSE(Has(lists.hiddenObjects, "inr"));
  EXPECT_TRUE(Has(lists.activeShapes, "nek"));
  EXPECT_TRUE(Has(lists.activeShapes, "eri"));
  EXPECT_EQ(lists.physicsOff.back(), "b_hir_ke_si");
  EXPECT_TRUE(Has(lists.shownAttributes, "kub"));
}

TEST(CharaDress, FaceShapeGroupsTakeTheirCodeAndAnUnknownLetterOnlyClears) {
  char codes[38][4] = {};
  for (auto& code : codes) std::memcpy(code, "a10", 4);
  std::memcpy(codes[1], "b05", 4);   // brows variant 1
  std::memcpy(codes[8], "z99", 4);   // iris variant 0 (offset 36)
  std::memcpy(codes[10], "c07", 4);  // eyes variant 0 (offset 44)
  Model model;
  model.shapes = {"shp_brw_a", "shp_brw_b", "shp_irs_a", "shp_eye_c1", "shp_eye_a", "shp_nse_a", "shp_kos"};
  const std::uint32_t face = 1u << 27;  // brows 1, every other group 0
  Chara::Visual::ApplyFaceShapes(face, codes, 38, model);
  EXPECT_EQ(model.weights, (std::map<std::string, float>{{"shp_brw_a", 0.0f},
                                                         {"shp_brw_b", 0.5f},
                                                         {"shp_irs_a", 0.0f},
                                                         {"shp_eye_c1", 0.7f},
                                                         {"shp_eye_a", 0.0f},
                                                         {"shp_nse_a", 1.0f}}));
}

TEST(CharaDress, ColoursOf999AndAboveKeepTheModelsValue) {
  CharaVisualTest::FakeRow top;
  top.Float(0, 999.0f).Float(1, 998.9f).Float(2, 0.25f).Float(19 + 13, 4.0f);
  for (std::uint32_t c = 3; c < 76; ++c) {
    if (c != 19 + 13) top.Float(c, 1000.0f);
  }
  top.Int(76 + 2, 1).Float(92 + 1, 0.5f);
  Chara::Visual::CharaRowSet equip;
  equip.rows.assign(11, nullptr);
  equip.rows[0] = &top;
  Model model;
  model.materials = {"tc_a", "tc_b", "ts_a"};
  model.attributes = {"atr_tv_c", "atr_tv_a"};
  model.shapes = {"shp_tv_b", "shp_tv_c"};
  Chara::Visual::ApplyPartColours(equip, model);
  EXPECT_EQ(model.parameters, (std::map<std::string, float>{{"tc_a.diffuseColorG", 998.9f},
                                                            {"tc_a.diffuseColorB", 0.25f},
                                                            {"tc_b.shininess", 4.0f},
                                                            {"ts_a.diffuseColorG", 998.9f},
                                                            {"ts_a.diffuseColorB", 0.25f}}));
  EXPECT_EQ(model.shown, (std::map<std::string, bool>{{"atr_tv_c", true}}));
  EXPECT_EQ(model.weights, (std::map<std::string, float>{{"shp_tv_b", 0.5f}, {"shp_tv_c", 0.0f}}));
}

TEST(CharaDress, WeaponColourBlocksStepBy57AndSkipTheSwitchColumns) {
  CharaVisualTest::FakeRow row;
  for (std::uint32_t c = 0; c < 203; ++c) row.Float(c, static_cast<float>(c));
  Model model;
  model.materials = {"tc_a", "tc_d"};
  // Selector 1: "tc_a" reads from column 57 (where selector 0's "tc_d" reads).
  Chara::Visual::ApplyWeaponColourBlock(row, 1, model);
  EXPECT_EQ(model.parameters.at("tc_a.diffuseColorR"), 57.0f);
  EXPECT_EQ(model.parameters.at("tc_d.diffuseColorR"), 114.0f);
  model.parameters.clear();
  Chara::Visual::ApplyWeaponColourBlock(row, 0, model);
  EXPECT_EQ(model.parameters.at("tc_d.multiShininess"), 57.0f + 14.0f);
  // Selector 2's fourth material would read the switch columns 171..189.
  model.parameters.clear();
  Chara::Visual::ApplyWeaponColourBlock(row, 2, model);
  EXPECT_EQ(model.parameters.at("tc_a.diffuseColorR"), 114.0f);
  EXPECT_EQ(std::count_if(model.parameters.begin(), model.parameters.end(),
                          [](const auto& p) { return p.first.rfind("tc_d.", 0) == 0; }),
            0);
}

// For model kinds 1-3 neither the rules nor the face shape keys run; the
// colours still do.
TEST(CharaDress, OnlyPlayerRaceModelsGetRulesAndFaceKeysColoursGoToEveryKind) {
  char codes[38][4] = {};
  for (auto& code : codes) std::memcpy(code, "a10", 4);
  CharaVisualTest::FakeRow top;
  top.Float(0, 0.5f);
  Chara::Visual::CharaRowSet equip;
  equip.rows.assign(11, nullptr);
  equip.rows[0] = &top;
  const Chara::Visual::CharaRowSet* sets[3] = {&equip, nullptr, nullptr};
  for (const std::int32_t kind : {0, 1, 3}) {
    SCOPED_TRACE(kind);
    Model model;
    model.attributes = {"atr_kod"};
    model.shapes = {"shp_nse_a", "shp_kos"};
    model.materials = {"tc_a"};
    Chara::Visual::DressCharacterInput in;
    in.modelKind = kind;
    in.faceCodes = codes;
    in.faceCodeCount = 38;
    Chara::Visual::DressCharacter(in, sets, 3, model, nullptr);
    EXPECT_EQ(model.parameters.at("tc_a.diffuseColorR"), 0.5f);
    if (kind == 0) {
      EXPECT_EQ(model.shown, (std::map<std::string, bool>{{"atr_kod", false}}));
      EXPECT_EQ(model.weights, (std::map<std::string, float>{{"shp_nse_a", 1.0f}, {"shp_kos", 0.0f}}));
    } else {
      EXPECT_TRUE(model.shown.empty());
      EXPECT_TRUE(model.weights.empty());
    }
  }
}

}  // namespace
