#include "Application/Misc/TalmereTextureManager.h"

#include <gtest/gtest.h>

namespace Application::Misc {
namespace {

TEST(TalmereTextureManagerTest, NumbersMapIntoTenGroupsOfFileIds) {
  TalmereTextureManager manager(nullptr);
  EXPECT_EQ(manager.TextureIdOf(0), 0x1C590000u);
  EXPECT_EQ(manager.TextureIdOf(9999), 0x1C590000u + 9999);
  EXPECT_EQ(manager.TextureIdOf(10000), 0x1C5A0000u);
  EXPECT_EQ(manager.TextureIdOf(99999), 0x1C620000u + 9999);
  EXPECT_EQ(manager.TextureIdOf(100000), 0u);
  EXPECT_EQ(manager.TextureIdOf(-1), 0u);
  EXPECT_EQ(manager.GetCachedTextureByNumber(100000), nullptr);
}

}  // namespace
}  // namespace Application::Misc
