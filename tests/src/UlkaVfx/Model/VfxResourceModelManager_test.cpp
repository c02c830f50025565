#include "src/UlkaVfx/Model/VfxResourceModelManager.h"

#include <gtest/gtest.h>

namespace YORB::Ulka::Engine::UlkaVfx::Model {
namespace {

// The global instance is made anew by each creation (the value set on the
// old one does not carry over) and is gone after its destruction.
TEST(VfxResourceModelManagerTest, EachCreationReplacesTheGlobalInstance) {
  VfxResourceModelManager::DestroyGlobalInstance_Static();
  EXPECT_EQ(VfxResourceModelManager::GetGlobalInstance(), nullptr);
  VfxResourceModelManager& first = VfxResourceModelManager::CreateGlobalInstance_Static();
  EXPECT_EQ(VfxResourceModelManager::GetGlobalInstance(), &first);
  EXPECT_EQ(first.GetGlobalValue(), nullptr);
  alignas(16) unsigned char adapter[16] = {};
  auto* handles = reinterpret_cast<Vek::UlkaHandleAdapter*>(adapter);
  first.SetGlobalValue(handles);
  EXPECT_EQ(VfxResourceModelManager::GetGlobalInstance()->GetGlobalValue(), handles);
  VfxResourceModelManager& second = VfxResourceModelManager::CreateGlobalInstance_Static();
  EXPECT_EQ(VfxResourceModelManager::GetGlobalInstance(), &second);
  EXPECT_EQ(second.GetGlobalValue(), nullptr);
  VfxResourceModelManager::DestroyGlobalInstance_Static();
  EXPECT_EQ(VfxResourceModelManager::GetGlobalInstance(), nullptr);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
