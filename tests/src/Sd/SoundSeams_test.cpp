#include <gtest/gtest.h>

#include <vector>

#include "src/Cut/Listeners/CutSoundListener.h"
#include "src/Cut/Seams/CutSoundServices.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Resource/SoundResourceNode.h"
#include "src/Sd/Seams/ModelSoundPlayer.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/src/Sd/SoundPlaybackSupport.h"

namespace SdPlaybackTest = YORB::Ulka::Engine::Sd::SdPlaybackTest;

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
using Sd::Container::SoundContainer;
using Sd::Resource::DefaultSoundResourceNode;
using Sd::Resource::SoundResourceNodeFactory;
using SdPlaybackTest::RecordingVoice;
using SdPlaybackTest::TheRecording;
using Node = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

const char* const kSeamConfig =
    "MAX_SOUND 16\r\n\t BUS SE 32 2D 48000 ON\r\n\t VOLUME_CURVE OLD\r\n\t END\r\n";

class SoundSeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheRecording().Clear();
    SoundContainer::SetVoiceCreator(&RecordingVoice::Make);
    Sd::StartSoundSystemSilent(0, kSeamConfig);
    sounds_ = dynamic_cast<SoundContainer*>(
        static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver())->GetSoundContainer());
    ASSERT_NE(sounds_, nullptr);
    SdPlaybackTest::SoundSetup setup;
    setup.program = "KeyOn; Wait 100000; End";
    image_ =
        SoundBankFiles::WriteBank(SdPlaybackTest::MakeProgramBank(3, {setup}, SoundBankFiles::Bytes(400, 0)));
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    SoundContainer::SetVoiceCreator(nullptr);
  }
  Node* MakeNode(const void* data, std::uint32_t size) {
    Node* node = nullptr;
    EXPECT_TRUE(factory_.Create(&node, Sd::Resource::kTypeSoundBank, "se_bank", data, size, nullptr));
    return node;
  }
  void Tick(std::int32_t ms) {
    TheRecording().now += ms;
    Sd::UpdateSoundSystem(ms);
    sounds_->UpdateTracks(ms);
  }

  SoundContainer* sounds_ = nullptr;
  SoundResourceNodeFactory factory_;
  SoundBankFiles::Bytes image_;
};

TEST_F(SoundSeamsTest, BankNodeCopiesRegistersAndOnDestructionStopsItsSoundsAndReleasesTheBank) {
  Node* node = MakeNode(image_.data(), static_cast<std::uint32_t>(image_.size()));
  ASSERT_NE(node, nullptr);
  auto* bankNode = dynamic_cast<DefaultSoundResourceNode*>(node);
  ASSERT_NE(bankNode, nullptr);
  EXPECT_EQ(node->GetType(), Sd::Resource::kTypeSoundBank);
  const std::int32_t bank = bankNode->GetBankHandle();
  ASSERT_NE(bank, 0);
  EXPECT_NE(bankNode->GetCopy(), image_.data());
  const std::int32_t a = Sd::PlaySound(bank, 0, 0);
  const std::int32_t b = Sd::PlaySound(bank, 0, 0);
  Sd::PlaySoundHandle(a, 0);
  Sd::PlaySoundHandle(b, 0);
  Tick(10);
  // The original may go at once: the node plays its own copy.
  std::fill(image_.begin(), image_.end(), 0);
  Tick(10);
  EXPECT_TRUE(Sd::IsSoundPlaying(a));
  delete node;
  EXPECT_LE(DefaultSoundResourceNode::GetLastReleasePasses(), 1);
  EXPECT_FALSE(Sd::IsSoundPlaying(a));
  EXPECT_FALSE(Sd::IsSoundPlaying(b));
  EXPECT_FALSE(Sd::GetSoundDriver()->HasBank(bank));

  // Bytes that are no bank: handle 0, and the destruction leaves the system alone.
  const std::vector<std::uint8_t> junk(64, 0x5A);
  Node* none = MakeNode(junk.data(), static_cast<std::uint32_t>(junk.size()));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(dynamic_cast<DefaultSoundResourceNode*>(none)->GetBankHandle(), 0);
  delete none;
}

TEST_F(SoundSeamsTest, CutServicesCreateThenStartWithAFadeAndTellWhetherTheSoundPlays) {
  Node* node = MakeNode(image_.data(), static_cast<std::uint32_t>(image_.size()));
  YORB::Ulka::Engine::Cut::Seams::CutSoundServices services;
  YORB::Ulka::Engine::Cut::Seams::SoundSystemCutListener listener(&services);
  const std::uintptr_t bank = services.GetBank(node);
  ASSERT_NE(bank, 0u);
  EXPECT_EQ(services.GetBank(nullptr), 0u);

  YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle handle;
  listener.PlayCutSound(&handle, nullptr, nullptr, nullptr, nullptr, node, 0);
  ASSERT_TRUE(handle.IsValid());
  const auto sound = static_cast<std::int32_t>(handle.sound);
  EXPECT_FALSE(Sd::IsSoundStarted(sound));
  // A fade-in of 60000 ticks is 200 ms: the volume climbs to 0.5 over it.
  listener.StartSound(nullptr, nullptr, nullptr, &handle, node, 0.0f, 0.5f, 60000, false, false);
  EXPECT_TRUE(Sd::IsSoundStarted(sound));
  Tick(100);
  EXPECT_NEAR(Sd::GetSoundVolume(sound), 0.25f, 1e-6);
  Tick(100);
  EXPECT_NEAR(Sd::GetSoundVolume(sound), 0.5f, 1e-6);
  EXPECT_TRUE(listener.IsSoundPlaying(nullptr, nullptr, nullptr, &handle));
  EXPECT_TRUE(listener.FadeOutSound(nullptr, nullptr, nullptr, &handle, node, 0, false));
  Tick(10);
  Tick(10);
  EXPECT_FALSE(listener.IsSoundPlaying(nullptr, nullptr, nullptr, &handle));
  EXPECT_FALSE(listener.FadeOutSound(nullptr, nullptr, nullptr, &handle, node, 0, false));
  delete node;
}

TEST_F(SoundSeamsTest, ModelSoundPlayerStartsTheSoundAtItsVolume) {
  Node* node = MakeNode(image_.data(), static_cast<std::uint32_t>(image_.size()));
  Sd::Seams::ModelSoundPlayer player;
  const std::uintptr_t bank = player.GetBankHandle(node);
  ASSERT_NE(bank, 0u);
  const std::uint32_t sound =
      player.PlaySoundAt(bank, 0, 0.25f, YORB::Ulka::Engine::Math::Vector{1, 2, 3, 1});
  ASSERT_NE(sound, 0u);
  EXPECT_TRUE(Sd::IsSoundStarted(static_cast<std::int32_t>(sound)));
  EXPECT_NEAR(Sd::GetSoundVolume(static_cast<std::int32_t>(sound)), 0.25f, 1e-6);
  EXPECT_EQ(player.PlaySoundAt(0, 0, 1.0f, YORB::Ulka::Engine::Math::Vector{0, 0, 0, 1}), 0u);
  delete node;
}

}  // namespace
