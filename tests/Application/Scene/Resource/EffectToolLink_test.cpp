#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereEffectNodeFactories.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"
#include "src/Util/LocalToolTransport.h"
#include "src/Util/UlkaVfx/InnerListener.h"
#include "src/Util/UlkaVfx/Qarno2Receiver.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"
#include "src/Vfx/VekControl/Controls/EngineControlModules.h"
#include "tests/support/TempFolder.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace Application::Scene::effect_tool_link_test {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace Vek = YORB::Ulka::Engine::Vfx::Vek;
namespace AR = Application::Scene::Vfx::Vek::Resource;
namespace Type = Application::Scene::ResourceType;
namespace W = Corvane::Tools::EffectData;
namespace Link = YORB::Ulka::Util::UlkaVfx::Communication;
using Link::Qarno2Receiver;
using ResourceId = Vek::ExResource::ResourceId;

const std::uint32_t kEffectTags[] = {Type::kEffectTexture, Type::kEffectModel, Type::kEffect,
                                     Type::kEffectLeaf, Type::kEffectLeafInstance};

class ConnectedTransport final : public YORB::Ulka::Util::IToolTransport {
 public:
  bool IsUp() const override { return true; }
  bool IsConnected() const override { return true; }
};

class SyncDouble final : public Link::IPreviewSceneSync {
 public:
  void StopPlacedEffects() override { calls.push_back("stop placed"); }
  void RestartPlacedEffects() override { calls.push_back("restart placed"); }
  void StopClipEffects() override { calls.push_back("stop clips"); }
  void RestartClipEffects() override { calls.push_back("restart clips"); }
  std::vector<std::string> calls;
};

// The world's effect resources with their factories registered, as the
// world makes them; the tool link's receiver attached to them.
class EffectToolLinkTest : public ::testing::Test {
 protected:
  EffectToolLinkTest() {
    Qarno2Receiver::DestroyGlobalInstance();
    manager = std::make_unique<Vek::Manager>(nullptr);
    Vek::Context* context = manager->CreateDefaultContext();
    context->SetControlModuleTable(YORB::Ulka::Engine::Vfx::VekControl::Controls::EngineControlModuleTable());
    Vek::Effect::Install(*context);
    exManager = std::make_unique<Vek::ExResource::ExResourceManager>(*context);
    exManager->SetImmediate(true);
    reference = std::make_unique<AR::TalmereBaseReferenceResource>(*exManager);
    reference->SetEffectWrapper(&YORB::Ulka::Engine::UlkaVfx::Vek::WrapResourceEffect);
    AR::RegisterEffectNodeFactories(reference.get());
  }
  ~EffectToolLinkTest() override {
    AR::UnregisterEffectNodeFactories(reference.get());
    Qarno2Receiver::DestroyGlobalInstance();
    for (std::uint32_t tag : kEffectTags) Res::ResourceFactory::RegisterNodeFactory(tag, nullptr);
    reference->ClearResources();
    reference.reset();
    exManager.reset();
    manager.reset();
  }
  Qarno2Receiver* Receiver() {
    Qarno2Receiver* receiver = Qarno2Receiver::GetGlobalInstance();
    receiver->SetTransport(&transport);
    return receiver;
  }
  void Send(std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
    Qarno2Receiver* r = Receiver();
    const auto size = static_cast<std::uint32_t>(payload.size());
    const std::uint8_t header[5] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                    static_cast<std::uint8_t>(size >> 16),
                                    static_cast<std::uint8_t>(size >> 24), kind};
    r->OnMessageBegin(0x4000, 1, header, 5);
    // In two pieces, as a transport may cut it.
    r->OnMessageData(0x4000, 1, payload.data(), size / 2);
    r->OnMessageData(0x4000, 1, payload.data() + size / 2, size - size / 2);
    r->OnMessageEnd(0x4000, 1);
    r->ProcessReceivedMessages();
  }
  static std::vector<std::uint8_t> Effect(const char* id) {
    return W::WriteEffectFile({id, W::WriteInstanceRecord(W::SampleEffect()), {}, 0});
  }
  static std::vector<std::uint8_t> Leaf(const char* id, std::vector<const char*> effects) {
    W::LeafFile file{id, 8, {}};
    std::uint32_t n = 1;
    for (const char* effect : effects) file.items.push_back({W::LeafItemId(n++), effect, {}});
    return W::WriteLeafFile(file);
  }

  std::unique_ptr<Vek::Manager> manager;
  std::unique_ptr<Vek::ExResource::ExResourceManager> exManager;
  std::unique_ptr<AR::TalmereBaseReferenceResource> reference;
  ConnectedTransport transport;
};

// The world's factories make the receiver once, on the first effect
// resource, and find it idle: the node goes to the world's reference.
TEST_F(EffectToolLinkTest, LoadingAnEffectMakesTheReceiverOnceAndFindsItIdle) {
  Qarno2Receiver::DestroyGlobalInstance();
  Res::ResourceManager* registry = Res::ResourceManager::GetInstance();
  const auto effect = Effect("fx");
  Res::ResourceNode* node = nullptr;
  ASSERT_TRUE(registry->GetFactory(Type::kEffect)
                  ->Create(&node, Type::kEffect, "fx", effect.data(),
                           static_cast<std::uint32_t>(effect.size()), nullptr));
  ASSERT_TRUE(Qarno2Receiver::IsGlobalInstanceCreated());
  Qarno2Receiver* first = Qarno2Receiver::GetGlobalInstance();
  EXPECT_FALSE(Qarno2Receiver::IsProcessingMessages());
  const auto other = Effect("fx2");
  ASSERT_TRUE(registry->GetFactory(Type::kEffect)
                  ->Create(&node, Type::kEffect, "fx2", other.data(),
                           static_cast<std::uint32_t>(other.size()), nullptr));
  EXPECT_EQ(Qarno2Receiver::GetGlobalInstance(), first) << "made once";
  EXPECT_EQ(reference->GetResourceCount(), 2);
}

// An effect from the tool becomes a node of the link's reference (found
// through the world's too), is current and plays; a second version
// replaces the node's data and frees the first buffer.
TEST_F(EffectToolLinkTest, AReceivedEffectPlaysAndASecondVersionReplacesIt) {
  Qarno2Receiver* r = Receiver();
  SyncDouble sync;
  r->SetSceneSync(&sync);
  bool processingSeen = false;
  static bool* seen = nullptr;
  seen = &processingSeen;
  r->SetSecondMessageHandler(+[](Qarno2Receiver*, std::uint32_t, Link::ReceivedMessage*) {
    *seen = Qarno2Receiver::IsProcessingMessages();
  });
  Send(1, Effect("fx"));
  EXPECT_TRUE(processingSeen);
  EXPECT_FALSE(Qarno2Receiver::IsProcessingMessages());
  const ResourceId id = ResourceId::FromText("fx");
  Res::ResourceNode* node = r->FindResource(Type::kEffect, id);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(reference->GetResourceCount(), 0) << "not the world's node";
  EXPECT_EQ(reference->FindResource(Type::kEffect, id), node) << "but the world finds it";
  EXPECT_EQ(r->GetReceivedEffects().size(), 1u);
  EXPECT_EQ(r->GetPreviewMode(), Qarno2Receiver::kPreviewEffects);

  sync.calls.clear();
  Send(6, {1});  // play the current effect
  ASSERT_EQ(r->GetPreviewEffects().size(), 1u);
  EXPECT_EQ(sync.calls, (std::vector<std::string>{"restart placed", "restart clips"}));

  Send(20, Effect("fx"));
  EXPECT_EQ(r->FindResource(Type::kEffect, id), node) << "replaced in place";
  EXPECT_EQ(r->GetReceivedEffects().size(), 1u);
  EXPECT_EQ(r->GetBufferCount(Type::kEffect), 1u);
  EXPECT_TRUE(r->GetPreviewEffects().empty()) << "a received resource stops the preview";
  EXPECT_EQ(sync.calls.back(), "stop clips");
  r->SetNoneEffectSyncTransfer(0);
  sync.calls.clear();
  r->StopPreview();
  EXPECT_EQ(sync.calls, (std::vector<std::string>{"stop clips"})) << "placed effects left alone";
  r->SetSceneSync(nullptr);
}

// Show-all plays one effect per effect received since the last play;
// without it the list is emptied on play.
TEST_F(EffectToolLinkTest, ShowAllPlaysEveryReceivedEffect) {
  Qarno2Receiver* r = Receiver();
  Send(1, Effect("a"));
  Send(1, Effect("b"));
  Send(2, W::WritePlaySettingsFile({-1, 1}));
  Send(6, {1});
  EXPECT_EQ(r->GetPreviewEffects().size(), 2u);
  Send(2, W::WritePlaySettingsFile({-1, 0}));
  Send(6, {1});
  EXPECT_EQ(r->GetPreviewEffects().size(), 1u) << "the current effect alone";
  EXPECT_TRUE(r->GetReceivedEffects().empty());
}

// A leaf of three effects plays three; with repeat mode 1 the replay
// starts when the third distinct effect reports its end.
TEST_F(EffectToolLinkTest, RepeatModeOneCountsDistinctFinishes) {
  Qarno2Receiver* r = Receiver();
  Send(1, Effect("fx"));
  Send(19, Leaf("tbl", {"fx", "fx", "fx"}));
  EXPECT_EQ(r->GetCurrentLeafId(), ResourceId::FromText("tbl"));
  r->SetRepeatMode(1);
  const auto first = r->GetPreviewEffects();
  ASSERT_EQ(first.size(), 3u);
  r->OnEffectEnded(first[0]);
  r->OnEffectEnded(first[0]);
  r->OnEffectEnded(first[1]);
  EXPECT_EQ(r->GetFinishedCount(), 2u) << "a repeated report counts once";
  EXPECT_EQ(r->GetPreviewEffects(), first);
  r->OnEffectEnded(first[2]);
  EXPECT_EQ(r->GetPreviewEffects().size(), 3u) << "replayed";
  EXPECT_EQ(r->GetFinishedCount(), 0u);
  r->SetRepeatMode(0);
}

class ScheduleDouble final : public Link::IWatchedSchedule {
 public:
  bool IsActive() const override { return active; }
  bool GetSetting() const override { return setting; }
  void SetSetting(bool value) override { setting = value; }
  bool active = false;
  bool setting = true;
};

// The schedule listener replays by the repeat mode when its watched
// schedule ends; a second schedule's end while one is watched changes
// nothing.
TEST_F(EffectToolLinkTest, TheScheduleListenerReplaysByTheRepeatMode) {
  Qarno2Receiver* r = Receiver();
  Link::InnerListener& listener = Link::InnerListener::Get();
  Send(1, Effect("fx"));
  r->SetRepeatMode(2);
  ASSERT_EQ(r->GetPreviewEffects().size(), 1u);
  ScheduleDouble first, second;
  listener.OnScheduleEnd(&first);
  EXPECT_EQ(listener.GetWatched(), &first);
  EXPECT_FALSE(first.setting);
  listener.OnScheduleEnd(&second);
  EXPECT_EQ(listener.GetWatched(), &first) << "the second schedule is not watched";
  EXPECT_TRUE(second.setting);
  r->SetRepeatMode(0);
  EXPECT_EQ(listener.GetWatched(), nullptr) << "a new repeat mode ends the watch";
  EXPECT_TRUE(first.setting) << "with the setting given back";
  listener.OnScheduleEnd(&first);
  EXPECT_EQ(listener.GetWatched(), nullptr) << "mode 0 ends the watch at once";
}

// The current instance falls back to the current leaf; a leaf that makes
// no effects stops there (no fall back to the current effect).
TEST_F(EffectToolLinkTest, PreviewFallsBackFromInstanceToLeafOnly) {
  Qarno2Receiver* r = Receiver();
  Send(1, Effect("fx"));
  Send(22, W::WriteLeafinsFile({"ins", 7, {}}));
  Send(19, Leaf("tbl", {"fx", "fx"}));
  Send(6, {1});
  EXPECT_EQ(r->GetPreviewEffects().size(), 2u) << "the empty instance falls back to the leaf";
  Send(19, Leaf("tbl", {}));
  Send(6, {1});
  EXPECT_TRUE(r->GetPreviewEffects().empty()) << "an empty leaf stops the preview";
  Send(12, {1});  // the current leaf goes
  EXPECT_EQ(r->FindResource(Type::kEffectLeaf, ResourceId::FromText("tbl")), nullptr);
  Send(23, {1});
  Send(6, {1});
  EXPECT_EQ(r->GetPreviewEffects().size(), 1u) << "now the current effect";
}

TEST_F(EffectToolLinkTest, SwitchTablesApplyToTheirLeafTable) {
  Qarno2Receiver* r = Receiver();
  Send(1, Effect("fx"));
  Send(10, Leaf("tbl", {"fx", "fx"}));
  Send(18, W::WriteSwitchTableFile({"tbl", {{W::LeafItemId(1), false}, {W::LeafItemId(1), true}}}));
  EXPECT_EQ(r->GetAppliedSwitchCount(), 1u) << "one element, its first entry";
  Send(18, W::WriteSwitchTableFile({"none", {{3, true}}}));
  EXPECT_EQ(r->GetAppliedSwitchCount(), 2u) << "the table without resource applies nothing";
}

TEST_F(EffectToolLinkTest, AModelBecomesCurrentOnlyWhenAskedTo) {
  Qarno2Receiver* r = Receiver();
  W::ModelSection section;
  section.records9 = {{1, 2, 3, {0, 1, 2}}};
  const auto model = W::WriteModelFile({"mdl", W::WriteModelSection(section, false), 1, 0});
  Send(21, model);
  EXPECT_EQ(r->GetCurrentModelId(), ResourceId::FromText("mdl"));
  EXPECT_EQ(r->GetPreviewMode(), Qarno2Receiver::kPreviewModel);
  Send(3, model);
  EXPECT_EQ(r->GetCurrentModelId(), ResourceId{}) << "kind 3 resets the current model";
  EXPECT_EQ(r->GetBufferCount(Type::kEffectModel), 1u);
}

// A world's reference that goes without unregistering its factories takes
// the link's resources with it: the link is left unattached, never pointing
// at what went.
TEST_F(EffectToolLinkTest, TheLinkLetsGoOfAWorldReferenceThatGoes) {
  Qarno2Receiver* r = Receiver();
  Send(1, Effect("fx"));
  ASSERT_NE(r->GetResourceReference(), nullptr);
  for (std::uint32_t tag : kEffectTags) Res::ResourceFactory::RegisterNodeFactory(tag, nullptr);
  auto* gone = reference.get();
  reference.reset();
  EXPECT_FALSE(r->IsAttachedTo(gone));
  EXPECT_EQ(r->GetResourceReference(), nullptr);
  EXPECT_TRUE(r->GetReceivedEffects().empty());
  reference = std::make_unique<AR::TalmereBaseReferenceResource>(*exManager);
  AR::RegisterEffectNodeFactories(reference.get());
  EXPECT_TRUE(r->IsAttachedTo(reference.get()));
}

// The tool double in a second process sends an effect and asks to play it
// through the real local socket; the world's frames pump the link.
TEST_F(EffectToolLinkTest, AToolInAnotherProcessSendsAnEffectThatPlays) {
  TestSupport::TempFolder folder;
  const std::string socket = (folder.Path() / "link.sock").string();
  const std::string image = (folder.Path() / "fx.bin").string();
  {
    const auto effect = Effect("fx");
    std::ofstream(image, std::ios::binary)
        .write(reinterpret_cast<const char*>(effect.data()), static_cast<std::streamsize>(effect.size()));
  }
  YORB::Ulka::Util::LocalToolTransport link;
  ASSERT_TRUE(link.Open(socket));
  Qarno2Receiver* r = Qarno2Receiver::GetGlobalInstance();
  r->SetTransport(&link);
  // The receiver lets go of the link before the link goes.
  struct Unlink {
    Qarno2Receiver* r;
    ~Unlink() { r->SetTransport(nullptr); }
  } unlink{r};

  const std::string tool = CORVANE_EFFECT_TOOL_SEND;
  const std::string play = "1:" + image;
  std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>(socket.c_str()),
                             const_cast<char*>(play.c_str()), const_cast<char*>("6"), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Frames until the effect plays, at most two seconds.
  for (int frame = 0; frame < 200 && r->GetPreviewEffects().empty(); ++frame) {
    r->ProcessReceivedMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(r->GetPreviewEffects().size(), 1u);
  EXPECT_EQ(r->GetCurrentEffectId(), ResourceId::FromText("fx"));
  EXPECT_NE(r->FindResource(Type::kEffect, ResourceId::FromText("fx")), nullptr);
}

}  // namespace Application::Scene::effect_tool_link_test
