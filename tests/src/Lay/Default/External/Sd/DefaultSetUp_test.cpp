#include <gtest/gtest.h>

#include "src/Lay/Default/External/LayDefaultExternal.h"
#include "src/Lay/Default/External/Sd/LaySoundManager.h"
#include "src/Lay/Default/External/Vfx/LayEffectManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Lay/Parvel/LayoutApi.h"

namespace {

namespace X = YORB::Ulka::Engine::Lay::Default::External;
namespace K = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;
namespace API = YORB::Ulka::Engine::Lay::Parvel::API;

TEST(DefaultExternalSoundAndEffect, TheDefaultSetUpMakesBothManagersAndTheKindsFindThem) {
  ASSERT_EQ(API::CreateLayoutSystem(X::InitializeLayDefaultExternal, nullptr), 0);
  auto* external = API::GetLayExternalObjectManager();
  ASSERT_NE(external, nullptr);
  EXPECT_NE(dynamic_cast<X::Sd::LaySoundManager*>(external->GetSoundManager()), nullptr);
  EXPECT_NE(dynamic_cast<X::Vfx::LayEffectManager*>(external->GetEffectManager()), nullptr);
  // The base-object kinds reach them through their own interfaces.
  EXPECT_EQ(K::SoundManager(), dynamic_cast<K::IKindSoundManager*>(external->GetSoundManager()));
  ASSERT_NE(K::EffectManager(), nullptr);
  K::IKindEffectManipulator* manipulator = K::EffectManager()->CreateManipulator();
  EXPECT_NE(manipulator, nullptr);
  delete manipulator;
  external->ReleaseAll();
  EXPECT_EQ(API::DestroyLayoutSystem(X::FinalizeLayDefaultExternal), 0);
  EXPECT_EQ(API::GetLayExternalObjectManager(), nullptr);
}

}  // namespace
