// The character's weapon controller over real weapon actors of its
// container: the mode table loading and removing slot models, readiness,
// the alpha fades, sound and locator routing, and the slot and locator
// edge cases.

#include "Application/Scene/Actor/Chara/CharaWeaponController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Application/Scene/Actor/Chara/WeaponActor.h"
#include "Application/Scene/Actor/Chara/WeaponVisual.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"

namespace chara_weapon_controller_test {

using namespace CharaTest;
namespace Chara = Application::Scene::Actor::Chara;
using Chara::CharaWeaponController;

// Packed weapon ids: model number, equipment 1, colour 0.
constexpr std::uint32_t kSword = CharaWeaponController::MakePackedId(12, 1);
constexpr std::uint32_t kShield = CharaWeaponController::MakePackedId(40, 1);
constexpr std::uint32_t kSheath = CharaWeaponController::MakePackedId(77, 1);

struct WeaponHarness : Harness {
  WeaponHarness() { Chara::RegisterWeaponActorCreator(container.GetFactory(), {}); }
  CharaWeaponController& Weapons() { return chara->GetWeapons(); }
  bool Holds(std::uint32_t slot, std::uint32_t id) {
    Chara::WeaponActor* weapon = Weapons().GetWeaponActor(slot);
    return weapon != nullptr && weapon->GetVisual() != nullptr && weapon->GetVisual()->IsWeaponId(id);
  }
};

TEST(CharaWeaponController, ACharacterWithoutWeaponsIsReadyAndMakesNoWeaponActor) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.Weapons().SetWeaponMode(1);
  h.Weapons().Update();
  EXPECT_TRUE(h.Weapons().AreWeaponsReady());
  for (std::uint32_t slot = 0; slot < CharaWeaponController::kSlotCount; ++slot)
    EXPECT_EQ(h.Weapons().GetWeaponActor(slot), nullptr) << slot;
}

// Mode 1 shows slots 0 and 1 and removes 7; mode 3 removes slot 1 (which
// keeps its request for a later mode) and loads slot 7.
TEST(CharaWeaponController, TheModeTableLoadsAndRemovesTheSlotsModels) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetRequestedModel(1, kShield);
  weapons.SetRequestedModel(7, kSheath);
  ASSERT_TRUE(weapons.SetWeaponMode(1));
  weapons.Update();
  EXPECT_EQ(weapons.GetWeaponMode(), 1u);
  EXPECT_TRUE(h.Holds(0, kSword));
  EXPECT_TRUE(h.Holds(1, kShield));
  EXPECT_EQ(weapons.GetAppliedModel(7), 0u);
  EXPECT_EQ(weapons.GetWeaponActor(7), nullptr) << "a removed slot makes no actor";
  EXPECT_NE(weapons.GetWeaponActor(0), weapons.GetWeaponActor(1));
  EXPECT_STREQ(weapons.GetWeaponActor(0)->GetName(), (std::string("W") + h.chara->GetName()).c_str());
  // Without files the weapons' phases complete at once: they are ready.
  EXPECT_TRUE(weapons.AreWeaponsReady());

  ASSERT_TRUE(weapons.SetWeaponMode(3));
  weapons.Update();
  EXPECT_EQ(weapons.GetAppliedModel(1), 0u);
  EXPECT_EQ(weapons.GetRequestedModel(1), kShield) << "kept for a later mode";
  EXPECT_FALSE(h.Holds(1, kShield));
  EXPECT_TRUE(h.Holds(7, kSheath));
  EXPECT_TRUE(h.Holds(0, kSword)) << "unchanged";
  EXPECT_FALSE(weapons.SetWeaponMode(5));
  EXPECT_EQ(weapons.GetRequestedWeaponMode(), 3u);
}

// A ready owner chooses the visibility of new models (fade in while drawn):
// alpha rises by a fifteenth per frame; mode 0 hides at once, mode 3 fades out.
TEST(CharaWeaponController, WeaponsFadeInOverFifteenFramesAndModeZeroHidesAtOnce) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  h.SetUp();
  ASSERT_TRUE(h.chara->IsCharaReady());
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  // The character's frames run the controller; the owner is drawn once its
  // visible controller shows it.
  for (int frame = 0; frame < 60 && !h.chara->IsEnabled(); ++frame) h.chara->Update(1.0f);
  ASSERT_TRUE(h.chara->IsEnabled());
  ASSERT_NE(weapons.GetWeaponActor(0), nullptr);
  ASSERT_TRUE(weapons.GetWeaponActor(0)->IsPrepared());
  float last = weapons.GetSlotAlpha(0);
  const float first = last;
  int frames = 0;
  while (last < 1.0f && frames < 30) {
    h.chara->Update(1.0f);
    ++frames;
    EXPECT_GT(weapons.GetSlotAlpha(0), last) << frames;
    last = weapons.GetSlotAlpha(0);
  }
  EXPECT_NEAR(static_cast<float>(frames), (1.0f - first) * 15.0f, 1.0f) << "a fifteenth per frame";
  // The weapon's fade is the owner's alpha (once its own fade-in has ended) times the slot's.
  for (int frame = 0; frame < 60; ++frame) h.chara->Update(1.0f);
  EXPECT_FLOAT_EQ(weapons.GetWeaponActor(0)->GetFadeValue(), h.chara->GetColor().GetAlpha());
  EXPECT_TRUE(weapons.GetWeaponActor(0)->IsVisible()) << "shown with the drawn owner";
  weapons.SetShowWithOwner(0, false);
  h.chara->Update(1.0f);
  EXPECT_FALSE(weapons.GetWeaponActor(0)->IsVisible());

  weapons.SetVisibilityMode(0, CharaWeaponController::kFadeOut);
  h.chara->Update(1.0f);
  EXPECT_NEAR(weapons.GetSlotAlpha(0), 14.0f / 15.0f, 1e-5f);
  weapons.SetVisibilityMode(0, CharaWeaponController::kHideAtOnce);
  h.chara->Update(1.0f);
  EXPECT_EQ(weapons.GetSlotAlpha(0), 0.0f);
}

TEST(CharaWeaponController, SoundsAndLocatorsGoToTheSlotsWeapon) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(0, kSword);
  weapons.SetWeaponMode(1);
  weapons.Update();
  Chara::WeaponActor* sword = weapons.GetWeaponActor(0);
  ASSERT_NE(sword, nullptr);
  EXPECT_FALSE(weapons.PlayWeaponSound(0, 0)) << "no table: nothing played";
  sword->GetSounds().SetTable({0x2710});
  EXPECT_TRUE(weapons.PlayWeaponSound(0, 0));
  EXPECT_FALSE(weapons.PlayWeaponSound(1, 0)) << "no weapon in slot 1";
  EXPECT_FALSE(weapons.PlayWeaponSound(9, 0));
  h.chara->SetVisible(false);
  EXPECT_FALSE(weapons.PlayWeaponSound(0, 0)) << "the owner is not drawn";
  // The weapon's model has no joints here: nothing is found, and the
  // character's own (missing) locator answers.
  EXPECT_EQ(weapons.FindLocator("n_buki_r", CharaWeaponController::kAllSlots), -1);
  EXPECT_EQ(h.chara->GetHierarchy().ResolveLocator("n_buki_r", 9), -1);
}

TEST(CharaWeaponController, SlotsAboveEightAndLocatorMarks) {
  WeaponHarness h;
  ASSERT_NE(h.chara, nullptr);
  CharaWeaponController& weapons = h.Weapons();
  weapons.SetRequestedModel(9, kSword);
  EXPECT_EQ(weapons.GetRequestedModel(9), 0u);
  EXPECT_EQ(weapons.GetWeaponDistance(9, 1), -1.0f);
  EXPECT_EQ(weapons.GetWeaponDistance(0, 1), -1.0f) << "no weapon actor";
  EXPECT_EQ(weapons.GetWeaponCode(9), "");
  EXPECT_EQ(weapons.GetSlotFlags(9), 0u);
  EXPECT_EQ(CharaWeaponController::MakePackedId(689, 1), (689u << 20) | (1u << 10));
  struct Row {
    const char* name;
    std::int32_t id;
    bool weapon;
    std::uint32_t slot;
  };
  const Row rows[] = {
      {"slot 0, locator 5", 0x8000 | 5, true, 0},
      {"slot 8, locator 3", (1 << 23) | 3, true, 8},
      {"two marks: the lowest", 0x10000 | 0x8000 | 2, true, 0},
      {"bits 24-31 kept, no mark", 0x01000007, false, CharaWeaponController::kNoSlot},
      {"a model locator", 5, false, CharaWeaponController::kNoSlot},
      {"missing", -1, false, CharaWeaponController::kNoSlot},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CharaWeaponController::IsWeaponLocator(row.id), row.weapon);
    EXPECT_EQ(CharaWeaponController::SlotOfLocator(row.id), row.slot);
  }
  // A marked id of a slot without a weapon gives a zero matrix.
  YORB::Ulka::Engine::Math::Matrix m;
  m.SetIdentity();
  weapons.GetLocatorWorldMatrix(m, 0x8000 | 1);
  EXPECT_EQ(m.m[0][0], 0.0f);
  EXPECT_EQ(m.m[3][3], 0.0f);
}

}  // namespace chara_weapon_controller_test
