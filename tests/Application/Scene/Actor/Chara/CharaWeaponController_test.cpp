#include "Application/Scene/Actor/Chara/CharaWeaponController.h"

#include <gtest/gtest.h>

namespace {

using Application::Scene::Actor::Chara::CharaWeaponController;

TEST(CharaWeaponController, ModesOutsideTheFiveRowTableAreRefusedAndTheModeStays) {
  struct Case {
    const char* name;
    std::uint32_t mode;
    bool accepted;
    std::uint32_t after;
  };
  const Case cases[] = {
      {"0", 0, true, 0},
      {"4, the last row", 4, true, 4},
      {"5, one past", 5, false, 3},
      {"15, fits 4 bits", 15, false, 3},
      {"16, wraps to 0 in 4 bits", 16, false, 3},
      {"all bits", 0xFFFFFFFFu, false, 3},
  };
  for (const Case& c : cases) {
    CharaWeaponController weapons(nullptr);
    ASSERT_TRUE(weapons.SetWeaponMode(3));
    EXPECT_EQ(weapons.SetWeaponMode(c.mode), c.accepted) << c.name;
    EXPECT_EQ(weapons.GetRequestedWeaponMode(), c.after) << c.name;
  }
}

TEST(CharaWeaponController, ACharacterWithoutWeaponsIsReady) {
  CharaWeaponController weapons(nullptr);
  EXPECT_TRUE(weapons.AreWeaponsReady());
}

}  // namespace
