// The debug effect player over real entry nodes: packages written by the
// package writer name effect files written by the effect data writer; the
// player makes real resource nodes, plays real effects in the manager's
// passes, kills each once after its play time and walks on when the
// context releases it.

#include "src/UlkaVfx/Vek/DebugAdapters/PlayerAdapters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Debug/VeffbinPlayer.h"
#include "src/Vfx/Vek/ExResource/ExEffectResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectPackage/EffectPackageWriter.h"

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {
namespace {

namespace fs = std::filesystem;
namespace VekCore = Vfx::Vek;
namespace VC = Vfx::VekControl;
namespace Tool = Corvane::Tools::EffectData;
namespace Pkg = Tools::EffectPackage;
using Debug::Player::VeffbinPlayer;

constexpr std::int64_t kTicks = 5000;
const char* const kIds[] = {"eff_fire_0000001", "eff_smoke_000001", "eff_spark_000001"};

// An effect whose root lives far longer than the player's play time.
std::string LongEffectFile(const std::string& id) {
  Tool::EffectDescription d;
  Tool::UnitDescription root;
  root.length = 2000000000;
  d.units = {root};
  d.attributes = {Tool::AttributeFor(0)};
  const std::vector<std::uint8_t> bytes = Tool::WriteEffectFile({id, Tool::WriteInstanceRecord(d), {}, 0});
  return std::string(bytes.begin(), bytes.end());
}

struct Lines : Debug::ITextOutput {
  std::vector<std::string> texts;
  void DrawText(std::int32_t, std::int32_t, const char* text, const Debug::TextColour& colour,
                std::int32_t) override {
    if (colour.r == 1.0f) texts.emplace_back(text);
  }
};

class RealPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("veffbin_real_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    const std::vector<Pkg::TreePackage> packages = {
        {"", "fire", {{kIds[0], "veff", "D:\\work\\data\\vfx\\eff\\fire.*.veff"}}},
        {"a", "smoke", {{kIds[1], "veff", "D:\\work\\data\\vfx\\eff\\smoke.*.veff"}}},
        {"a/b", "spark", {{kIds[2], "veff", "D:/work/data/vfx/eff/spark.*.veff"}}},
    };
    const std::vector<Pkg::ResourceFile> files = {{"vfx/eff/fire.ps3.veff", LongEffectFile(kIds[0])},
                                                  {"vfx/eff/smoke.ps3.veff", LongEffectFile(kIds[1])},
                                                  {"vfx/eff/spark.ps3.veff", LongEffectFile(kIds[2])}};
    std::string error;
    ASSERT_TRUE(Pkg::WritePackageTree(root_.string(), "packages", "data", packages, files, &error)) << error;

    manager_ = std::make_unique<VekCore::Manager>(nullptr);
    context_ = manager_->CreateDefaultContext();
    context_->SetControlModuleTable(VC::Controls::EngineControlModuleTable());
    VekCore::Effect::Install(*context_);
    resources_ = std::make_unique<ExR::ExResourceManager>(*context_);
    resources_->SetImmediate(true);
    reference_ = std::make_unique<PlayerResourceReference>(*resources_);
    factory_ = std::make_unique<EntryNodeFactory>(*reference_);
    player_ = std::make_unique<VeffbinPlayer>(9, 16, nullptr, factory_.get());
    reference_->SetPlayer(player_.get());
  }
  void TearDown() override {
    // The player (and its entry nodes) first, then the effects, then the
    // resources they were made of.
    player_.reset();
    factory_.reset();
    reference_.reset();
    manager_.reset();
    resources_.reset();
    fs::remove_all(root_);
  }
  void Run() {
    std::int64_t ticks = kTicks;
    manager_->UpdateRoot(ticks);
    manager_->UpdateGraph();
    manager_->UpdateLate();
    manager_->ConstructDraw();
    context_->BuildDrawData();
    manager_->Settle();
  }
  VekCore::Effect* Playing() const {
    auto* effect = static_cast<PlayerEffectAdapter*>(player_->playingEffect());
    return effect != nullptr ? &effect->effect() : nullptr;
  }

  fs::path root_;
  std::unique_ptr<VekCore::Manager> manager_;
  VekCore::Context* context_ = nullptr;
  std::unique_ptr<ExR::ExResourceManager> resources_;
  std::unique_ptr<PlayerResourceReference> reference_;
  std::unique_ptr<EntryNodeFactory> factory_;
  std::unique_ptr<VeffbinPlayer> player_;
};

TEST_F(RealPlayer, WalksThreePackagesKillingEachLongEffectOnce) {
  ASSERT_TRUE(player_->SetUp(root_.c_str(), "packages", "\\vfx\\", "data", ""));
  context_->RecountLiveEffects();
  const std::uint32_t liveBefore = context_->GetLiveEffectCount();
  ASSERT_TRUE(player_->PlayFromStart());
  Lines lines;
  for (int package = 0; package < 3; ++package) {
    SCOPED_TRACE(kIds[package]);
    player_->Update(kTicks);  // load the package, make and play its effect
    ASSERT_EQ(player_->state(), VeffbinPlayer::kRun);
    VekCore::Effect* effect = Playing();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsPlaying());
    lines.texts.clear();
    player_->DrawState(&lines, 0, 0);
    ASSERT_EQ(lines.texts.size(), 2u);
    EXPECT_EQ(lines.texts[1], "play(" + std::to_string(package) + "/3), rid(" + kIds[package] + ")");
    // The entry's node is what the player's reference finds.
    const Vfx::Common::ResourceId id = Vfx::Common::ResourceId::FromText(kIds[package]);
    Dw::SceneGraph::Resource::ResourceNode* node = reference_->FindResource(ExR::kTagEffect, id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(static_cast<Resource::BaseResourceSgnode*>(node)->GetExResource()->GetResourceId(), id);
    EXPECT_EQ(reference_->FindResource(ExR::kTagEffect, Vfx::Common::ResourceId::FromText("nothing")),
              nullptr);

    Run();
    player_->Update(VeffbinPlayer::kPlayTime);  // elapsed = play time: not beyond it
    EXPECT_EQ(player_->flags() & VeffbinPlayer::kKilled, 0);
    EXPECT_TRUE(effect->IsLive());
    player_->Update(1);
    EXPECT_NE(player_->flags() & VeffbinPlayer::kKilled, 0);
    EXPECT_FALSE(effect->IsLive()) << "killed after 10,000,000 ticks";
    player_->Update(VeffbinPlayer::kPlayTime);
    // The start does not count its frame: play time + 1 + play time.
    EXPECT_EQ(player_->elapsed(), 2 * VeffbinPlayer::kPlayTime + 1) << "keeps counting";
    // The context releases the killed effect at the frame's end; the player
    // hears it and walks on.
    Run();
    EXPECT_EQ(player_->playingEffect(), nullptr);
    EXPECT_EQ(player_->state(), VeffbinPlayer::kAdvance);
    player_->Update(kTicks);  // unload, next
  }
  EXPECT_EQ(player_->flags() & VeffbinPlayer::kPlaying, 0) << "the walk has ended";
  EXPECT_EQ(player_->entryCount(), 0u) << "every package unloaded";
  context_->RecountLiveEffects();
  EXPECT_EQ(context_->GetLiveEffectCount(), liveBefore) << "every effect made was released";
}

TEST_F(RealPlayer, PlayWhilePlayingRestartsAtTheIndex) {
  ASSERT_TRUE(player_->SetUp(root_.c_str(), "packages", "/vfx/", "data", ""));
  ASSERT_TRUE(player_->Play(0));
  player_->Update(kTicks);
  VekCore::Effect* first = Playing();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(player_->Play(2));
  EXPECT_FALSE(first->IsLive());
  EXPECT_EQ(player_->state(), VeffbinPlayer::kRestart);
  Run();  // the killed effect is released; the restart stays asked for
  EXPECT_EQ(player_->state(), VeffbinPlayer::kRestart);
  player_->Update(kTicks);  // unload, rewind, skip to 2
  player_->Update(kTicks);  // load and start
  ASSERT_NE(Playing(), nullptr);
  EXPECT_EQ(player_->walker().visited(), 2);
  Lines lines;
  player_->DrawState(&lines, 0, 0);
  ASSERT_EQ(lines.texts.size(), 2u);
  EXPECT_EQ(lines.texts[1], std::string("play(2/3), rid(") + kIds[2] + ")");
}

TEST_F(RealPlayer, NodesOnlyForEffectsModelsAndTextures) {
  const std::vector<char> image = {'x', '\0'};
  for (const std::uint8_t kind : {0, 1, 4, 6}) {
    EXPECT_EQ(factory_->MakeNode(kind, image), nullptr) << static_cast<int>(kind);
  }
  std::unique_ptr<Debug::IEntryNode> node(factory_->MakeNode(EntryNodeFactory::kEffectKind, image));
  ASSERT_NE(node, nullptr);
  node->ProcessNow();
  EXPECT_EQ(node->GetResource(), nullptr) << "bytes that are no effect file build nothing to play";
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
