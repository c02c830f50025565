#include <gtest/gtest.h>

#include <vector>

#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/SoundController.h"

namespace {

namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Math = YORB::Ulka::Engine::Math;

class PlayerDouble : public C::ISoundPlayer {
 public:
  std::uintptr_t GetBankHandle(R::ResourceNode* bank) override {
    return reinterpret_cast<std::uintptr_t>(bank);
  }
  std::uint32_t PlaySoundAt(std::uintptr_t bank, std::int32_t sound, float volume,
                            const Math::Vector& at) override {
    plays.push_back({bank, sound, volume, at.y});
    return driver ? 40u + static_cast<std::uint32_t>(plays.size()) : 0u;
  }
  struct Play {
    std::uintptr_t bank;
    std::int32_t sound;
    float volume;
    float y;
  };
  std::vector<Play> plays;
  bool driver = true;
};

TEST(SoundControllerTest, BanksAreCountedReferencesAndSoundsPlayFromThem) {
  auto* bank = new R::ResourceRoot(R::ResourceUid::Set(1, 0, 0, 0), 0x73736366);
  bank->AddRef();
  PlayerDouble player;
  {
    C::SoundController sounds(nullptr, &player);
    sounds.ReleaseBanks();  // empty: nothing happens
    EXPECT_EQ(sounds.AddBank(bank), 0);
    EXPECT_EQ(sounds.AddBank(bank), 1);  // the same bank twice: two indices, two references
    EXPECT_EQ(bank->GetReferenceCount(), 3u);
    EXPECT_EQ(sounds.GetBankCount(), 2);
    EXPECT_EQ(sounds.GetBankHandle(1), reinterpret_cast<std::uintptr_t>(bank));
    EXPECT_EQ(sounds.PlaySoundAt(7, 1, 0.5f, Math::Vector{0, 2, 0, 1}), 41u);
    ASSERT_EQ(player.plays.size(), 1u);
    EXPECT_EQ(player.plays[0].sound, 7);
    EXPECT_FLOAT_EQ(player.plays[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(player.plays[0].y, 2.0f);
    EXPECT_EQ(sounds.PlaySoundAt(7, 2, 1.0f, Math::Vector{0, 0, 0, 1}), 0u);  // no such bank
    EXPECT_EQ(player.plays.size(), 1u);
    player.driver = false;
    EXPECT_EQ(sounds.PlaySoundAt(1, 0, 1.0f, Math::Vector{0, 0, 0, 1}), 0u);
    sounds.ReleaseBanks();
    EXPECT_EQ(bank->GetReferenceCount(), 1u);
    EXPECT_EQ(sounds.GetBankCount(), 0);
    sounds.AddBank(bank);
  }
  EXPECT_EQ(bank->GetReferenceCount(), 1u);  // the destructor released it
  bank->Release();
}

}  // namespace
