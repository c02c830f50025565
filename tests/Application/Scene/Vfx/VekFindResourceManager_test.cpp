#include "Application/Scene/Vfx/VekFindResourceManager.h"

#include <gtest/gtest.h>

namespace Application::Scene::Vfx::Vek {
namespace {

TEST(VekFindResourceManager, ANewManagerRegistersIntoItsOwnEmptySet) {
  VekFindResourceManager manager(nullptr);
  EXPECT_EQ(manager.IsRegistrationOff(), 0);
  ASSERT_NE(manager.GetReferenceSet(), nullptr);
  EXPECT_EQ(manager.GetReferenceSet()->GetCount(), 0);
  manager.SetRegistrationOff(1);
  EXPECT_EQ(manager.IsRegistrationOff(), 1);
  manager.ClearReferences();
  manager.ClearReferences();
  EXPECT_EQ(manager.GetReferenceSet()->GetCount(), 0);
}

}  // namespace
}  // namespace Application::Scene::Vfx::Vek
