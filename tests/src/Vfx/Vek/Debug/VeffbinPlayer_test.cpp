// The debug effect player walking a package tree written by the package
// writer, with effects and nodes doubled.

#include "src/Vfx/Vek/Debug/VeffbinPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/EffectPackage/EffectPackageWriter.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug::Player {
namespace {

namespace fs = std::filesystem;

// Effects that record what the player does to them; a kill ends and
// releases the effect at once, as a released engine effect reports.
struct Effects {
  struct Effect : IPlayerEffect {
    Effects* owner = nullptr;
    std::string name;
    IPlayerEffectListener* listener = nullptr;
    int plays = 0, kills = 0;
    void AddListener(IPlayerEffectListener* l) override { listener = l; }
    void RemoveListener(IPlayerEffectListener*) override { listener = nullptr; }
    void Hook44(std::int32_t) override {}
    void RequestEnd(std::int32_t) override {}
    void Play() override {
      ++plays;
      owner->played.push_back(name);
    }
    void Kill(bool) override {
      ++kills;
      if (owner->releaseOnKill && listener != nullptr) listener->OnEffectReleased(this);
    }
  };
  struct Resource : IPlayableResource {
    Effects* owner = nullptr;
    std::string name;
    IPlayerEffect* CreateEffect(void*) override {
      auto effect = std::make_unique<Effect>();
      effect->owner = owner;
      effect->name = name;
      owner->effects.push_back(std::move(effect));
      return owner->effects.back().get();
    }
  };
  struct Node : IEntryNode {
    Resource resource;
    void ProcessNow() override {}
    IPlayableResource* GetResource() override { return &resource; }
  };
  struct Factory : IEntryNodeFactory {
    Effects* owner = nullptr;
    IEntryNode* MakeNode(std::uint8_t kindIndex, const std::vector<char>& image) override {
      auto* node = new Node;
      node->resource.owner = owner;
      node->resource.name = kindIndex == 2 ? std::string(image.data()) : "not an effect";
      return node;
    }
  };
  bool releaseOnKill = true;
  std::vector<std::unique_ptr<Effect>> effects;
  std::vector<std::string> played;
};

class PlayerTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("veffbin_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    std::vector<Tools::EffectPackage::TreePackage> packages;
    std::vector<Tools::EffectPackage::ResourceFile> resources;
    Tools::EffectPackage::SampleTree(&packages, &resources);
    std::string error;
    ASSERT_TRUE(
        Tools::EffectPackage::WritePackageTree(root_, "packages", "data", packages, resources, &error));
    factory_.owner = &effects_;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  Effects effects_;
  Effects::Factory factory_;
};

TEST_F(PlayerTree, ResolverAndReferenceAnswers) {
  VeffbinPlayer player(21, 16, nullptr, &factory_);
  IVfxObject::IEffectResolver& resolver = player;
  EXPECT_EQ(resolver.ResolveAttachment(nullptr, 5), 0u);
  EXPECT_EQ(resolver.GetEffectMemoryCategory(), 21);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(resolver.ResolverQuery3()), 1u);
  EXPECT_EQ(resolver.ResolverQuery4(), 128);
  EXPECT_TRUE(resolver.ResolverQuery5());
  EXPECT_EQ(player.GetResourceCount(), 1);
  EXPECT_EQ(player.GetResource(0), nullptr);
  EXPECT_EQ(player.ListResources(), 0);
  EXPECT_EQ(player.playTime(), VeffbinPlayer::kPlayTime);
  const std::uint32_t tag = MakeTag("veff");
  const Common::ResourceId id = Common::ResourceId::FromText("eff_fire_0000001");
  EXPECT_EQ(player.FindResource(&tag, &id), nullptr) << "nothing loaded";
  ASSERT_TRUE(player.SetUp(root_.c_str(), "packages", "/vfx/", "data", ""));
  ASSERT_TRUE(player.Play(0));
  player.Update(0);
  EXPECT_NE(player.FindResource(&tag, &id), nullptr);
  EXPECT_EQ(player.FindResource(nullptr, &id), nullptr);
}

TEST_F(PlayerTree, PlayBeforeSetUpChangesNothing) {
  VeffbinPlayer player(9, 16, nullptr, &factory_);
  EXPECT_FALSE(player.Play(0));
  EXPECT_EQ(player.flags(), 0);
  player.Update(100);
  EXPECT_TRUE(effects_.played.empty());
}

TEST_F(PlayerTree, WalksThreePackagesKillingEachOnceAfterThePlayTime) {
  effects_.releaseOnKill = false;
  VeffbinPlayer player(9, 16, nullptr, &factory_);
  ASSERT_TRUE(player.SetUp(root_.c_str(), "packages", "\\vfx\\", "data", "fifth"));
  int walkEvents = 0;
  player.SetWalkEndHandler([&walkEvents] { ++walkEvents; });
  ASSERT_TRUE(player.PlayFromStart());
  EXPECT_EQ(walkEvents, 1);
  for (int package = 0; package < 3; ++package) {
    player.Update(0);  // load and start
    ASSERT_EQ(player.state(), VeffbinPlayer::kRun);
    Effects::Effect* effect = effects_.effects.back().get();
    player.Update(VeffbinPlayer::kPlayTime);  // not beyond the play time
    EXPECT_EQ(effect->kills, 0);
    player.Update(1);
    EXPECT_EQ(effect->kills, 1);
    player.Update(VeffbinPlayer::kPlayTime);
    EXPECT_EQ(effect->kills, 1) << "killed once only";
    EXPECT_EQ(player.elapsed(), 2 * VeffbinPlayer::kPlayTime + 1);
    // The effect's end reaches the player: kill, then release.
    player.OnEffectEnded(effect);
    EXPECT_EQ(effect->kills, 2);
    player.OnEffectReleased(effect);
    EXPECT_EQ(player.state(), VeffbinPlayer::kAdvance);
    player.Update(0);  // unload, next
  }
  EXPECT_EQ(effects_.played, (std::vector<std::string>{"fire effect", "smoke effect", "spark effect"}));
  EXPECT_EQ(player.flags() & VeffbinPlayer::kPlaying, 0);
  EXPECT_EQ(player.entryCount(), 0u) << "every package unloaded";
  EXPECT_EQ(walkEvents, 2);
}

TEST_F(PlayerTree, PlayWhilePlayingRestartsAtTheIndex) {
  VeffbinPlayer player(9, 16, nullptr, &factory_);
  ASSERT_TRUE(player.SetUp(root_.c_str(), "packages", "/vfx/", "data", ""));
  ASSERT_TRUE(player.Play(0));
  player.Update(0);
  ASSERT_EQ(effects_.played.size(), 1u);
  ASSERT_TRUE(player.Play(2));
  EXPECT_EQ(effects_.effects.back()->kills, 1);
  EXPECT_EQ(player.state(), VeffbinPlayer::kRestart);
  player.Update(0);  // unload, rewind, skip to 2
  player.Update(0);  // load and start
  EXPECT_EQ(effects_.played.back(), "spark effect");
  EXPECT_EQ(player.walker().visited(), 2);
}

TEST_F(PlayerTree, DrawStateLines) {
  struct Lines : ITextOutput {
    std::vector<std::string> texts;
    void DrawText(std::int32_t, std::int32_t, const char* text, const TextColour& colour,
                  std::int32_t) override {
      if (colour.r == 1.0f) texts.emplace_back(text);
    }
  } out;
  VeffbinPlayer player(9, 16, nullptr, &factory_);
  ASSERT_TRUE(player.SetUp(root_.c_str(), "packages", "/vfx/", "data", ""));
  EXPECT_EQ(player.DrawState(&out, 0, 100), 132);
  ASSERT_EQ(out.texts.size(), 2u);
  EXPECT_EQ(out.texts[0], "directory(" + root_.string() + "/packages)");
  EXPECT_EQ(out.texts[1], "stop(3)");
  ASSERT_TRUE(player.Play(0));
  player.Update(0);
  out.texts.clear();
  player.DrawState(&out, 0, 0);
  ASSERT_EQ(out.texts.size(), 2u);
  EXPECT_EQ(out.texts[1], "play(0/3), rid(eff_fire_0000001)");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug::Player
