#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Visual/CharaDressRules.h"
#include "Application/Scene/Actor/Chara/Weapon/WeaponVisual.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace {

namespace Chara = Application::Scene::Actor::Chara;
using Chara::Weapon::WeaponVisual;
using CharaVisualTest::FakeRow;
using CharaVisualTest::RecordingHost;

class Material : public Chara::Visual::CharaDressTarget {
 public:
  std::vector<std::string> GetObjectNames() const override { return {}; }
  void HideObject(std::size_t) override {}
  std::vector<std::string> GetAttributeNames() const override { return {"atr_tv_a", "atr_tv_b"}; }
  void SetAttributeVisible(std::size_t i, bool v) override { shown[i] = v; }
  std::vector<std::string> GetShapeNames() const override { return {"shp_tv_c"}; }
  void SetShapeWeight(std::size_t, float w) override { shape = w; }
  bool HasMaterial(const std::string& suffix) const override { return suffix == "tc_a"; }
  void SetMaterialParameter(const std::string& suffix, const char* parameter, float value) override {
    parameters[suffix + "." + parameter] = value;
  }
  std::map<std::size_t, bool> shown;
  float shape = -1.0f;
  std::map<std::string, float> parameters;
};

class Owner : public Chara::Weapon::WeaponVisualOwner {
 public:
  bool IsWeaponActive() const override { return active; }
  void DropModelAndSchedule() override { calls.push_back("drop"); }
  void TakeLoadedNodes() override { calls.push_back("nodes"); }
  Chara::Visual::CharaDressTarget* GetDressTarget() override { return withModel ? &model : nullptr; }
  void RefreshDrawable() override { calls.push_back("refresh"); }
  void OnModelRebuilt() override { calls.push_back("rebuilt"); }
  void SetWeaponSoundData(const std::string& path) override { sounds.push_back(path); }
  bool active = false;
  bool withModel = true;
  Material model;
  std::vector<std::string> calls;
  std::vector<std::string> sounds;
};

constexpr std::uint32_t kWeapon = 12u << 20 | 3u << 10 | 5u;  // model 12, equipment 3, variant 5
constexpr std::int32_t kRow = 1000000000 + 12 * 1000000 + 3 * 1000 + 5;

TEST(WeaponVisual, LoadsSkeletonsModelTextureThenAppliesRowAndColours) {
  RecordingHost host(1);
  host.sheets[0].present = true;
  FakeRow& row = host.sheets[0].rows[kRow];
  row.Int(203, 7).Int(171 + 1, 1).Float(187 + 2, 0.75f).Float(0, 0.5f).Float(57, 0.25f);
  for (std::uint32_t c = 1; c < 57; ++c) row.Float(c, 1000.0f);
  for (std::uint32_t c = 58; c < 171; ++c) row.Float(c, 1000.0f);
  const std::string root = "/client/chara/wep/w012/";
  host.files = {"/client/chara/wep/cmn/0001", root + "skl/0001", root + "equ/e003/top_mdl/0001",
                root + "equ/e003/top_tex2/0007"};
  Owner owner;
  WeaponVisual visual(&host, &owner);
  visual.SetAppearance(kWeapon, 1);
  EXPECT_EQ(host.rowIds.at({0, 0}), kRow);
  EXPECT_EQ(host.requests,
            (std::vector<CharaVisualTest::Request>{{1, 0, "/client/chara/wep/cmn/0001", 0},
                                                   {0, 1, root + "skl/0001", 0},
                                                   {0, 3, root + "equ/e003/top_mdl/0001", 2},
                                                   {0, 4, root + "equ/e003/top_tex2/0007", 0}}));
  // A weapon without a sound file still loads its texture.
  EXPECT_TRUE(owner.sounds.empty());
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"nodes", "refresh", "rebuilt"}));
  EXPECT_EQ(owner.model.shown, (std::map<std::size_t, bool>{{1, true}}));
  EXPECT_EQ(owner.model.shape, 0.75f);
  EXPECT_EQ(owner.model.parameters, (std::map<std::string, float>{{"tc_a.diffuseColorR", 0.5f}}));
  using Start = std::pair<std::uint8_t, std::int32_t>;
  EXPECT_EQ(host.started, (std::vector<Start>{{3, 1}, {3, 0}, {3, 2}}));

  // Selector 1 reads "tc_a" from column 57; an unchanged selector reapplies.
  owner.model.parameters.clear();
  visual.ChangeColourBlock(1);
  EXPECT_EQ(owner.model.parameters, (std::map<std::string, float>{{"tc_a.diffuseColorR", 0.25f}}));
  owner.model.parameters.clear();
  visual.ChangeColourBlock(1);
  EXPECT_EQ(owner.model.parameters.size(), 1u);
  EXPECT_EQ(visual.GetColourBlock(), 1);
}

TEST(WeaponVisual, ZeroModelOrEquipmentLoadsNothingAndUnloadResets) {
  RecordingHost host(1);
  Owner owner;
  WeaponVisual visual(&host, &owner);
  visual.SetAppearance(12u << 20, 0);
  visual.SetAppearance(3u << 10, 0);
  EXPECT_TRUE(host.started.empty());
  EXPECT_TRUE(host.resolved.empty());
  host.files = {"/client/chara/wep/w012/equ/e003/top_snd/0000"};
  host.sheets[0].present = true;
  host.sheets[0].rows[kRow].Int(203, 1);
  visual.SetAppearance(kWeapon, 0);
  EXPECT_EQ(owner.sounds, std::vector<std::string>{"/client/chara/wep/w012/equ/e003/top_snd/0000"});
  EXPECT_TRUE(visual.IsWeaponId(kWeapon));
  owner.active = true;
  visual.Unload();
  EXPECT_EQ(owner.calls.back(), "drop");
  EXPECT_EQ(host.rowIds.at({0, 0}), -1);
  EXPECT_EQ(visual.GetWeaponId(), 0u);
  EXPECT_EQ(host.released, std::vector<std::int32_t>{0});
}

}  // namespace
