#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Application/Main/CharacterPreset.h"
#include "Application/Scene/Actor/Chara/Core/CharaVisual.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualPaths.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace {

using namespace Application::Scene::Actor::Chara::CharaVisualTest;
using Application::Scene::Actor::Chara::Core::CharaVisual;
using Application::Scene::Actor::Chara::Visual::AppearanceRecord;
namespace VP = Application::Scene::Actor::Chara::Visual::Paths;

std::string F(const char* format, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The packed ids of an appearance.
std::uint32_t FaceId(std::uint32_t number, std::uint32_t variant = 0) {
  return number << 8 | variant;
}
std::uint32_t PieceId(std::uint32_t number, std::uint32_t high = 0, std::uint32_t low = 0) {
  return number << 10 | high << 5 | low;
}

// Preset 0 of the sample data: model 9, face 3, hair 2, equipment 1, 1, 16,
// 1, 8, 180 (head, top, bottom, gloves, shoes, belt-pouch), no accessories.
AppearanceRecord Preset0() {
  AppearanceRecord r;
  r.words[0] = 9;
  r.words[1] = 4;  // scale entry
  r.words[3] = FaceId(3);
  r.words[4] = PieceId(2);
  const std::uint32_t pieces[6] = {1, 1, 16, 1, 8, 180};
  for (int i = 0; i < 6; ++i) r.words[13 + static_cast<std::size_t>(i)] = PieceId(pieces[i]);
  return r;
}

// The files the sample data has for a player-race model (every file the
// visual can ask for one appearance).
std::set<std::string> SampleFiles(int number) {
  const std::string root = F("/client/chara/pc/c%03d/", number);
  std::set<std::string> files{"/client/chara/pc/cmn/0001",
                              root + "skl/0001",
                              root + "skl/9999",
                              root + "skl/9998",
                              root + "kao/f003/fac_mdl/0001",
                              root + "kao/f003/fac_mdl/9999",
                              root + "kao/f003/fac_mdl/9998",
                              root + "kao/h002/hir_mdl/0001",
                              root + "kao/h002/hir_mdl/9999",
                              root + "act/emp_emp/bid/base/0000"};
  const char* codes[6] = {"met", "top", "dwn", "glv", "sho", "pch"};
  const int pieces[6] = {1, 1, 16, 1, 8, 180};
  for (int i = 0; i < 6; ++i) files.insert(root + F("equ/e%03d/%s_mdl/0001", pieces[i], codes[i]));
  return files;
}

struct Fixture {
  RecordingHost host;
  RecordingOwner owner;
  CharaVisual visual{&host, &owner};
};

TEST(CharaVisualPaths, ModelCodesDecodeToKindAndNumber) {
  struct Case {
    const char* name;
    std::uint32_t code;
    VP::ModelKindNumber expected;
    const char* root;
    const char* modelCode;
  };
  const Case cases[] = {
      {"player 255", 255, {0, 255}, "/client/chara/pc/c255/", "c255"},
      {"first low monster", 256, {1, 0}, "/client/chara/mon/m000/", "m000"},
      {"first monster", 10000, {1, 0}, "/client/chara/mon/m000/", "m000"},
      {"last monster", 19999, {1, 9999}, "/client/chara/mon/m9999/", "m9999"},
      {"object", 20001, {3, 1}, "/client/chara/bgobj/b001/", "c000"},
      {"weapon", 40012, {2, 12}, "/client/chara/wep/w012/", "w012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VP::ModelKindNumber decoded = VP::DecodeModelCode(c.code);
    EXPECT_EQ(decoded, c.expected);
    EXPECT_EQ(VP::GetCharaRootPath(decoded.kind, decoded.number), c.root);
    EXPECT_EQ(VP::ModelCodeText(decoded.kind, decoded.number), c.modelCode);
  }
  EXPECT_EQ(VP::GetCharaRootPath(1, -1), "/client/chara/mon/");
  EXPECT_STREQ(VP::GetTextureSetFolder(0), "_tex1/");
  EXPECT_STREQ(VP::GetTextureSetFolder(1), "_tex2/");
}

TEST(CharaVisualPaths, RowIdsAreComputedWideAndSkippedWhenTheyDoNotFit) {
  // Monster equipment: 1000000000 + N*1000000 + M*1000 + S*100 + H*10 + L.
  EXPECT_EQ(VP::MonsterEquipRow(7, PieceId(12, 3, 4), 0), 1007012034);
  EXPECT_EQ(VP::MonsterEquipRow(7, PieceId(12, 3, 4), 2), 1007012334);
  EXPECT_EQ(VP::MonsterEquipRow(1147, PieceId(483, 4, 7), 5), 2147483647);  // the largest that fits
  EXPECT_FALSE(VP::MonsterEquipRow(1147, PieceId(483, 4, 8), 5).has_value());
  EXPECT_FALSE(VP::MonsterEquipRow(1148, PieceId(1), 0).has_value());
  EXPECT_FALSE(VP::MonsterEquipRow(9999, PieceId(1), 0).has_value());
  // Player equipment: 100010000 + M*100000 + i*10000 + H*100 + L.
  EXPECT_EQ(VP::PlayerEquipRow(PieceId(16, 2, 5), 1), 100010000 + 1600000 + 10000 + 200 + 5);
  EXPECT_EQ(VP::PlayerEquipRow(PieceId(1023, 31, 31), 5), 100010000 + 102300000 + 50000 + 3100 + 31);
  EXPECT_EQ(VP::FaceRow(9, FaceId(3, 0x45)), 200000000 + 9000000 + 3000 + 200 + 5);
  EXPECT_FALSE(VP::FaceRow(1948, FaceId(1)).has_value());
  EXPECT_EQ(VP::HairRow(9, PieceId(2, 1, 3)), 300000000 + 9000000 + 2000 + 100 + 3);
  EXPECT_EQ(VP::WeaponRow(1147, 483, 647), 2147483647);
  EXPECT_FALSE(VP::WeaponRow(1147, 483, 648).has_value());
  EXPECT_EQ(VP::ColourRow(9, 2, 17), (1000 + 9 + 2000) * 100 + 17);
}

// Preset 0 over the sample data's files and no data sheets: every phase
// completes, and the requests per phase are exactly the existing files in
// their slots.
TEST(CharaVisual, APresetWithoutSheetsRequestsExactlyItsFilesPhaseByPhase) {
  for (const bool extra : {false, true}) {
    SCOPED_TRACE(extra ? "with 9998" : "without 9998");
    Fixture f;
    f.host.files = SampleFiles(9);
    AppearanceRecord r = Preset0();
    if (extra) r.words[28] = 2;
    f.visual.SetAppearance(r);

    const std::string root = "/client/chara/pc/c009/";
    EXPECT_EQ(f.host.RequestsOf(0),
              (std::vector<CharaVisualTest::Request>{{0, 0, "/client/chara/pc/cmn/0001", 0}}));
    std::vector<CharaVisualTest::Request> models{{2, 1, root + "skl/0001", 0}, {2, 10, root + "skl/9999", 0}};
    if (extra) models.push_back({2, 13, root + "skl/9998", 0});
    models.push_back({2, 2, root + "kao/f003/fac_mdl/0001", 2});
    models.push_back({2, 11, root + "kao/f003/fac_mdl/9999", 2});
    if (extra) models.push_back({2, 14, root + "kao/f003/fac_mdl/9998", 2});
    models.push_back({2, 3, root + "kao/h002/hir_mdl/0001", 2});
    models.push_back({2, 12, root + "kao/h002/hir_mdl/9999", 2});
    const char* codes[6] = {"met", "top", "dwn", "glv", "sho", "pch"};
    const int pieces[6] = {1, 1, 16, 1, 8, 180};
    for (int i = 0; i < 6; ++i)
      models.push_back({2, 4 + i, root + F("equ/e%03d/%s_mdl/0001", pieces[i], codes[i]), 2});
    // Without a "var_equip" row set phase 0 goes straight on to the work of
    // phase 1: the models load under phase word 2.
    EXPECT_TRUE(f.host.RequestsOf(1).empty());
    EXPECT_EQ(f.host.RequestsOf(2), models);
    // No 'cibe' record: only name 0 ("base"); the element is paired, so no library.
    EXPECT_EQ(f.host.RequestsOf(3),
              (std::vector<CharaVisualTest::Request>{{3, 33, root + "act/emp_emp/bid/base/0000", 0}}));

    using Start = std::pair<std::uint8_t, std::int32_t>;
    EXPECT_EQ(f.host.started, (std::vector<Start>{{15, 0}, {15, 2}, {15, 3}}));
    EXPECT_TRUE(f.visual.IsLoaded());
    EXPECT_EQ(f.owner.dressings, 1);
    EXPECT_EQ(f.owner.readyScale, std::vector<std::uint32_t>{4});
    // Every path was asked with the extension, never with it appended.
    for (const auto& [base, extension] : f.host.resolved) {
      EXPECT_EQ(base.find(".bin"), std::string::npos) << base;
      EXPECT_TRUE(extension == ".bin" || extension == ".sri") << extension;
    }
  }
}

// The eight launcher presets, each over a file set that has every file the
// description's formats name for it: the requests of each phase word are
// exactly that table, slot by slot.
TEST(CharaVisual, EveryPresetRequestsTheFilesOfItsFormatsPhaseByPhase) {
  for (std::uint32_t p = 0; p < Application::Main::CharacterPreset::kCount; ++p) {
    SCOPED_TRACE(p);
    const Application::Main::PresetWords w =
        Application::Main::PackPreset(Application::Main::CharacterPreset::Get(p));
    AppearanceRecord r;
    r.words[0] = w.word0;
    r.words[2] = w.word2;
    r.words[3] = w.word3;
    r.words[4] = w.word4;
    r.words[5] = w.word5;
    for (int i = 0; i < 6; ++i) r.words[13 + static_cast<std::size_t>(i)] = w.gear[i];
    ASSERT_LT(w.word0, 256u) << "presets are player-race characters";
    const std::string root = F("/client/chara/pc/c%03u/", w.word0);
    const unsigned face = (w.word3 >> 8) & 63u;
    const unsigned hair = (w.word4 >> 10) & 1023u;
    std::vector<Request> models{{2, 1, root + "skl/0001", 0}, {2, 10, root + "skl/9999", 0}};
    if (w.word3 != 0) {
      models.push_back({2, 2, root + F("kao/f%03u/fac_mdl/0001", face), 2});
      models.push_back({2, 11, root + F("kao/f%03u/fac_mdl/9999", face), 2});
    }
    if (w.word4 != 0) {
      models.push_back({2, 3, root + F("kao/h%03u/hir_mdl/0001", hair), 2});
      models.push_back({2, 12, root + F("kao/h%03u/hir_mdl/9999", hair), 2});
    }
    const char* codes[6] = {"met", "top", "dwn", "glv", "sho", "pch"};
    for (int i = 0; i < 6; ++i) {
      if (w.gear[i] == 0) continue;
      models.push_back({2, 4 + i, root + F("equ/e%03u/%s_mdl/0001", (w.gear[i] >> 10) & 1023u, codes[i]), 2});
    }
    const std::vector<Request> actions{{3, 33, root + "act/emp_emp/bid/base/0000", 0},
                                       {3, 38, root + "act/emp_emp/cid/base/0000", 0},
                                       {3, 43, root + "act/emp_emp/pid/base/0000", 0}};
    Fixture f;
    f.host.files.insert("/client/chara/pc/cmn/0001");
    for (const Request& q : models) f.host.files.insert(q.path);
    for (const Request& q : actions) f.host.files.insert(q.path);
    f.visual.SetAppearance(r);
    EXPECT_EQ(f.host.RequestsOf(0), (std::vector<Request>{{0, 0, "/client/chara/pc/cmn/0001", 0}}));
    EXPECT_EQ(f.host.RequestsOf(2), models);
    EXPECT_EQ(f.host.RequestsOf(3), actions);
    EXPECT_TRUE(f.visual.IsLoaded());
    EXPECT_EQ(f.owner.readyScale.size(), 1u);
  }
}

TEST(CharaVisual, PhasesWaitForOutstandingFilesAndCompleteAtOnceWithoutThem) {
  Fixture f;
  f.host.holdFiles = true;
  f.host.files = SampleFiles(9);
  f.visual.SetAppearance(Preset0());
  // Phase 0's common data is outstanding: nothing further happens.
  EXPECT_EQ(f.host.started.size(), 1u);
  f.host.Complete();
  EXPECT_EQ(f.host.started.size(), 2u);
  EXPECT_EQ(f.visual.GetPhase(), 2);
  f.host.Complete();  // models
  f.host.Complete();  // action data
  EXPECT_TRUE(f.visual.IsLoaded());
  EXPECT_EQ(f.owner.readyScale.size(), 1u);

  // Without any file every phase completes inside SetAppearance.
  Fixture empty;
  empty.host.holdFiles = true;
  empty.visual.SetAppearance(Preset0());
  EXPECT_TRUE(empty.visual.IsLoaded());
  EXPECT_TRUE(empty.host.requests.empty());
  EXPECT_EQ(empty.host.started.size(), 3u);
}

TEST(CharaVisual, AFaceOfZeroAsksNoFaceModelAndNoFaceRow) {
  Fixture f;
  f.host.files = SampleFiles(9);
  AppearanceRecord r = Preset0();
  r.words[3] = 0;
  f.visual.SetAppearance(r);
  for (const Request& q : f.host.requests) {
    EXPECT_NE(q.slot, 2);
    EXPECT_NE(q.slot, 11);
  }
  EXPECT_EQ(f.host.rowIds.count({0, 6}), 0u);
  EXPECT_EQ(f.host.rowIds.count({0, 7}), 1u);
}

TEST(CharaVisual, RowsOfPhaseZeroByKind) {
  {
    SCOPED_TRACE("player");
    Fixture f;
    AppearanceRecord r = Preset0();
    r.words[2] = 5u | 7u << 20 | 9u << 10;  // colour rows C0 5, C1 7, C2 9
    f.visual.SetAppearance(r);
    // Entries 0..5: top, bottom, gloves, shoes, belt-pouch (row 0), head.
    EXPECT_EQ(f.host.rowIds.at({0, 0}), 100010000 + 1 * 100000 + 0 * 10000);
    EXPECT_EQ(f.host.rowIds.at({0, 1}), 100010000 + 16 * 100000 + 1 * 10000);
    EXPECT_EQ(f.host.rowIds.at({0, 3}), 100010000 + 8 * 100000 + 3 * 10000);
    EXPECT_EQ(f.host.rowIds.at({0, 4}), 0);
    EXPECT_EQ(f.host.rowIds.at({0, 5}), 100010000 + 1 * 100000 + 5 * 10000);
    EXPECT_EQ(f.host.rowIds.at({0, 6}), 200000000 + 9000000 + 3000);
    EXPECT_EQ(f.host.rowIds.at({0, 7}), 300000000 + 9000000 + 2000);
    EXPECT_EQ(f.host.rowIds.at({0, 8}), 100900 + 5);
    EXPECT_EQ(f.host.rowIds.at({0, 9}), 200900 + 7);
    EXPECT_EQ(f.host.rowIds.at({0, 10}), 300900 + 9);
  }
  {
    SCOPED_TRACE("monster beyond the row range");
    Fixture f;
    AppearanceRecord r = Preset0();
    r.words[0] = 10000 + 1148;
    f.visual.SetAppearance(r);
    EXPECT_EQ(f.host.rowIds.count({0, 0}), 0u);
    EXPECT_EQ(f.host.rowIds.at({0, 4}), 0);
    EXPECT_EQ(f.host.rowIds.at({0, 6}), 1348003000);  // face rows fit up to number 1947
    EXPECT_EQ(f.host.rowIds.at({0, 8}), (1000 + 1148) * 100);
    EXPECT_TRUE(f.visual.IsLoaded());
  }
  {
    SCOPED_TRACE("object");
    Fixture f;
    AppearanceRecord r = Preset0();
    r.words[0] = 20000 + 3;
    f.visual.SetAppearance(r);
    EXPECT_TRUE(f.host.rowIds.empty());
  }
}

// With the three sheets: categories, texture numbers chosen by rows, the
// replaced model number of "var_tex_path", the belt-pouch texture without a
// row, the top's sound data and the face and hair textures.
TEST(CharaVisual, SheetRowsChooseTexturesAndCategories) {
  Fixture f;
  for (auto& sheet : f.host.sheets) sheet.present = true;
  auto& equip = f.host.sheets[0].rows;
  equip[100010000 + 100000].Int(110, 3).Int(109, 7);  // top: category 2, texture 7
  equip[100010000 + 1600000 + 10000].Int(110, 9).Int(108, 55).Int(
      109, 2);                                                // bottom: category out of range; path row 55
  equip[100010000 + 100000 + 50000].Int(110, 1).Int(109, 4);  // head
  equip[200000000 + 9000000 + 3000].Int(109, 11);             // face texture 11
  f.host.sheets[1].rows[55].Int(8, 21);                       // column N - 1 = 8 gives model 21
  const std::string root = "/client/chara/pc/c009/";
  f.host.files = {root + "equ/e001/top_tex1//0007",
                  root + "equ/e016/dwn_tex1//0002",
                  "/client/chara/pc/c021/equ/e016/dwn_tex1//0002",
                  root + "equ/e180/pch_tex1//0000",
                  root + "equ/e001/met_tex1//0004",
                  "/client/chara/pc/c001/equ/e001/top_snd/0000",
                  root + "kao/f003/fac_tex1/0011"};
  f.visual.SetAppearance(Preset0());

  EXPECT_EQ(f.host.rowIds.at({1, 1}), 55);
  EXPECT_EQ(f.visual.GetEquipmentCategories(), (std::array<std::uint8_t, 6>{0, 2, 6, 6, 6, 6}));
  EXPECT_EQ(f.visual.GetDominantEquipmentCategory(), 2);
  EXPECT_EQ(f.host.RequestsOf(2), (std::vector<CharaVisualTest::Request>{
                                      {2, 18, root + "equ/e001/top_tex1//0007", 0},
                                      {2, 19, "/client/chara/pc/c021/equ/e016/dwn_tex1//0002", 0},
                                      {2, 22, root + "equ/e180/pch_tex1//0000", 0},
                                      {2, 17, root + "equ/e001/met_tex1//0004", 0},
                                      {2, 15, root + "kao/f003/fac_tex1/0011", 0},
                                  }));
  EXPECT_EQ(f.owner.sounds, (std::vector<std::pair<std::int32_t, std::string>>{
                                {1, "/client/chara/pc/c001/equ/e001/top_snd/0000"}}));
}

TEST(CharaVisual, DominantCategoryWeighsThePiecesAndTheLowestWinsATie) {
  struct Case {
    const char* name;
    std::array<std::int32_t, 6> column110;  // head, top, bottom, gloves, shoes, belt-pouch
    std::int32_t expected;
  };
  const Case cases[] = {
      {"top alone", {1, 2, 1, 1, 1, 1}, 0},                           // 0: 11+18+21+16+23 = 89 against 32
      {"four pieces outweigh top and pouch", {5, 2, 5, 5, 5, 2}, 4},  // 4: 66 against 55 for 1
      {"a tie goes to the lower", {4, 3, 0, 4, 0, 0}, 2},             // 2: 32, 3: 11+21 = 32, 6: 57
      {"missing rows collect in 6", {0, 0, 0, 0, 0, 3}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.sheets[0].present = true;
    const std::int32_t entryOfPiece[6] = {5, 0, 1, 2, 3, 4};
    const int pieces[6] = {1, 1, 16, 1, 8, 180};
    for (int p = 0; p < 6; ++p) {
      const std::int32_t entry = entryOfPiece[p];
      const std::int32_t id = entry == 4 ? 0 : 100010000 + pieces[p] * 100000 + entry * 10000;
      f.host.sheets[0].rows[id].Int(110, c.column110[static_cast<std::size_t>(p)]);
    }
    f.visual.SetAppearance(Preset0());
    EXPECT_EQ(f.visual.GetDominantEquipmentCategory(), c.expected);
  }
}

TEST(CharaVisual, ActionNamesFromCibeAndPartCodesFromCibp) {
  Fixture f;
  f.owner.groupId = CharaVisual::kUnpairedGroup;
  const std::string root = "/client/chara/pc/c009/";
  f.host.files = SampleFiles(9);
  f.host.files.insert(root + "act/cmn/lib/base/0001");
  f.host.files.insert(root + "act/swd_shd/bid/kaoa/0000");
  f.host.files.insert(root + "act/sw2_sw2/cid/base/0000");
  f.host.actionCodes[2] = "kaoa";
  // Weapon slot 0: model 3 (part codes), equipment number 1; slot 1: model 4.
  AppearanceRecord r = Preset0();
  r.words[6] = 3u << 20 | 1u << 10;
  r.words[7] = 4u << 20 | 1u << 10;
  f.owner.partCodes[3] = {PartCode{"a0"}, PartCode{"swd"}, PartCode{"sw2"}, PartCode{"emp"}};
  f.owner.partCodes[4] = {PartCode{"a1"}, PartCode{"shd"}, PartCode{"emp"}, PartCode{"emp"}};
  f.visual.SetAppearance(r);
  EXPECT_EQ(f.visual.GetBName(), "swd_shd");
  EXPECT_EQ(f.visual.GetCName(), "sw2_sw2");
  EXPECT_EQ(f.visual.GetDName(), "emp_emp");
  EXPECT_STREQ(f.visual.GetActionName1(), "kaoa");
  EXPECT_EQ(f.host.RequestsOf(3),
            (std::vector<CharaVisualTest::Request>{{3, 32, root + "act/cmn/lib/base/0001", 0},
                                                   {3, 38, root + "act/sw2_sw2/cid/base/0000", 0},
                                                   {3, 34, root + "act/swd_shd/bid/kaoa/0000", 0}}));
}

TEST(CharaVisual, ActionSetsLoadAfterTheFirstLoadAndSelectorSevenReleases) {
  Fixture f;
  const std::string root = "/client/chara/pc/c009/";
  f.host.files = SampleFiles(9);
  f.host.files.insert(root + "act/cmn/fid/base/0012");
  f.host.files.insert(root + "act/cmn/sid/base/0001");
  // Before the first load nothing happens.
  EXPECT_TRUE(f.visual.RequestActionSet(0));
  f.visual.ApplyActionSet();
  EXPECT_TRUE(f.host.released.empty());

  f.visual.SetActionNumber(12);
  f.visual.SetAppearance(Preset0());
  f.visual.ApplyActionSet();
  EXPECT_EQ(f.host.released, std::vector<std::int32_t>{49});
  EXPECT_EQ(f.host.RequestsOf(4),
            (std::vector<CharaVisualTest::Request>{{4, 49, root + "act/cmn/fid/base/0012", 0}}));
  EXPECT_EQ(f.owner.actionSetChanges, 1);
  EXPECT_EQ(f.visual.GetLoadedActionSet(), 0);

  // The loaded selector again: false, and nothing is done.
  EXPECT_FALSE(f.visual.RequestActionSet(0));
  f.visual.ApplyActionSet();
  EXPECT_EQ(f.host.released.size(), 1u);

  EXPECT_TRUE(f.visual.RequestActionSet(4));
  f.visual.ApplyActionSet();
  EXPECT_EQ(f.host.slots.at(49), root + "act/cmn/sid/base/0001");

  // Selector 7 releases the action-set slots and loads nothing.
  const std::size_t before = f.host.requests.size();
  EXPECT_TRUE(f.visual.RequestActionSet(7));
  f.visual.ApplyActionSet();
  EXPECT_EQ(f.host.released.back(), 49);
  EXPECT_EQ(f.host.slots.count(49), 0u);
  EXPECT_EQ(f.host.requests.size(), before);
  EXPECT_EQ(f.owner.actionSetChanges, 2);
}

TEST(CharaVisual, TheSamePathIntoASlotIsNotRequestedTwice) {
  Fixture f;
  f.host.files = SampleFiles(9);
  f.visual.SetAppearance(Preset0());
  const std::size_t first = f.host.requests.size();
  f.visual.SetAppearance(Preset0());
  EXPECT_EQ(f.host.requests.size(), first);
  EXPECT_EQ(f.owner.readyScale.size(), 2u);
}

TEST(CharaVisual, UnloadClearsRowsAndSlotsAndDropsTheModelOfAReadyCharacter) {
  Fixture f;
  f.host.files = SampleFiles(9);
  f.visual.SetAppearance(Preset0());
  f.owner.ready = true;
  f.visual.Unload();
  EXPECT_EQ(f.owner.drops, 1);
  EXPECT_TRUE(f.host.slots.empty());
  for (const auto& [key, id] : f.host.rowIds) EXPECT_EQ(id, -1);
  EXPECT_EQ(f.host.rowIds.size(), 18u);
  EXPECT_FALSE(f.visual.IsLoaded());
  EXPECT_STREQ(f.visual.GetActionName(0), "base");
  EXPECT_EQ(f.visual.GetBName(), "emp_emp");
}

TEST(CharaVisual, AppearanceValuesAttributesAndClasses) {
  Fixture f;
  AppearanceRecord r = Preset0();
  r.words[3] = 0x5u << 27 | 1u << 26 | 6u << 23 | 3u << 20 | 2u << 18 | 1u << 16 | 3u << 14 | 3u << 8 | 0xA5u;
  r.words[2] = 5u | 7u << 20 | 9u << 10;
  f.visual.SetAppearance(r);
  EXPECT_EQ(f.visual.GetAppearanceValue(2, 5), PieceId(180));
  EXPECT_EQ(f.visual.GetAppearanceValue(0, 6), 0xFFFFFFFFu);
  EXPECT_EQ(f.visual.GetAppearanceValue(1, 9), 0xFFFFFFFFu);
  f.visual.SetAppearanceValue(1, 8, 77);
  EXPECT_EQ(f.visual.GetAppearanceValue(1, 8), 77u);
  f.visual.SetAppearanceValue(3, 9, 1);  // out of range: nothing
  struct Case {
    std::int32_t attribute;
    std::uint32_t expected;
  };
  const Case cases[] = {{6, 9},
                        {8, 2},
                        {11, 3},
                        {12, 5},
                        {13, 5},
                        {14, 5},
                        {15, 1},
                        {16, 6},
                        {17, 3},
                        {18, 2},
                        {19, 1},
                        {20, 3},
                        {21, 9},
                        {22, 5},
                        {23, 7},
                        {33, PieceId(1)},
                        {37, PieceId(180)},
                        {47, 0xFFFFFFFFu},
                        {5, 0xFFFFFFFFu}};
  for (const Case& c : cases)
    EXPECT_EQ(f.visual.GetAppearanceAttribute(c.attribute), c.expected) << c.attribute;
  EXPECT_EQ(f.visual.GetBodyCategory(), 3);
  EXPECT_EQ(f.visual.GetBodyClass(), 1);
  EXPECT_EQ(f.visual.GetModelGroupIndex(), 11);
  EXPECT_EQ(f.visual.GetModelCode(), "c009");
  // Pack-list substitution: "\c" model code, "\f" face folder, "\h" hair folder.
  EXPECT_EQ(f.visual.GetValueAttribute(6), 9u);
  EXPECT_EQ(f.visual.GetTextAttribute(1), "f003");
  EXPECT_EQ(f.visual.GetTextAttribute(2), "h002");
  EXPECT_EQ(f.visual.GetTextAttribute(3), "");
}

TEST(CharaVisual, AppearanceAttributesMapToTheirIdAndBits) {
  using Application::Scene::Actor::Chara::Core::MapAppearanceAttribute;
  struct Case {
    std::int32_t attribute;
    std::int32_t category, index;
    std::uint32_t first, count;
  };
  // The attribute table: whole ids (32 bits from 0), hair, face and colour
  // fields of category 0's ids 4, 3 and 2.
  const Case cases[] = {
      {6, 0, 0, 0, 32},   {7, 0, 1, 0, 32},  {8, 0, 4, 10, 10},  {9, 0, 4, 0, 5},   {10, 0, 4, 5, 5},
      {11, 0, 3, 8, 6},   {12, 0, 3, 0, 5},  {13, 0, 3, 5, 3},   {14, 0, 3, 27, 3}, {15, 0, 3, 26, 1},
      {16, 0, 3, 23, 3},  {17, 0, 3, 20, 3}, {18, 0, 3, 18, 2},  {19, 0, 3, 16, 2}, {20, 0, 3, 14, 2},
      {21, 0, 2, 10, 10}, {22, 0, 2, 0, 10}, {23, 0, 2, 20, 10}, {24, 0, 5, 0, 32}, {25, 1, 0, 0, 32},
      {31, 1, 6, 0, 32},  {32, 2, 0, 0, 32}, {37, 2, 5, 0, 32},  {38, 3, 0, 0, 32}, {46, 3, 8, 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const auto field = MapAppearanceAttribute(c.attribute);
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(field->category, c.category);
    EXPECT_EQ(field->index, c.index);
    EXPECT_EQ(field->first, c.first);
    EXPECT_EQ(field->count, c.count);
  }
  for (std::int32_t none : {-1, 0, 5, 47, 1000})
    EXPECT_FALSE(MapAppearanceAttribute(none).has_value()) << none;
}

}  // namespace
