#include <gtest/gtest.h>

#include "src/Lay/Default/External/LayDefaultExternal.h"
#include "src/Lay/Default/External/Sd/LaySoundManager.h"
#include "src/Lay/Default/External/Vfx/LayEffectManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace {

namespace DX = YORB::Ulka::Engine::Lay::Default::External;
namespace KS = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;
namespace LayApi = YORB::Ulka::Engine::Lay::Parvel::API;

TEST(DefaultExternalSoundAndEffect, TheDefaultSetUpMakesBothManagersAndTheKindsFindThem) {
  ASSERT_EQ(LayApi::CreateLayoutSystem(DX::InitializeLayDefaultExternal, nullptr), 0);
  auto* external = LayApi::GetLayExternalObjectManager();
  ASSERT_NE(external, nullptr);
  EXPECT_NE(dynamic_cast<DX::Sd::LaySoundManager*>(external->GetSoundManager()), nullptr);
  EXPECT_NE(dynamic_cast<DX::Vfx::LayEffectManager*>(external->GetEffectManager()), nullptr);
  // The base-object kinds reach them through their own interfaces.
  EXPECT_EQ(KS::SoundManager(), dynamic_cast<KS::IKindSoundManager*>(external->GetSoundManager()));
  ASSERT_NE(KS::EffectManager(), nullptr);
  KS::IKindEffectManipulator* manipulator = KS::EffectManager()->CreateManipulator();
  EXPECT_NE(manipulator, nullptr);
  delete manipulator;
  external->CleanupManagers();
  EXPECT_EQ(LayApi::DestroyLayoutSystem(DX::FinalizeLayDefaultExternal), 0);
  EXPECT_EQ(LayApi::GetLayExternalObjectManager(), nullptr);
}

}  // namespace
