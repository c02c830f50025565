#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Communicator/CutScenePlayerControl.h"
#include "Application/Scene/Communicator/ToolControlScene.h"
#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Listeners/CutPostEffectListener.h"
#include "src/Cut/Plugins/Light/CutLightCounters.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Util/Cut/Communicator.h"
#include "tests/Application/Scene/Cut/Control/CutManagerHarness.h"
#include "tests/src/Util/Cut/ToolWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/CutToolPacket/CutToolPacketWriter.h"

namespace Application::Scene::Communicator::cut_tool_player_control_test {

namespace Link = YORB::Ulka::Util::Cut::CutToolCommunicator;
namespace ToolTest = YORB::Ulka::Util::Cut::CutToolCommunicator::ToolTest;
namespace Harness = Application::Scene::Cut::Scheduler::CutManagerHarness;
namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;
using Application::Scene::Actor::CutManagerActor;
using Application::Scene::Actor::TalmereActor;
using AppControl = Application::Scene::Communicator::CutToolCommunicator::CutScenePlayerControl;
using ICutControl = Application::Scene::Cut::CutScenePlayer::ICutScenePlayerControl;
using Set = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;

constexpr std::int64_t kFrameTicks = Harness::kFrameTicks;

// A character of the cut: its light group traits and what the cut manager
// actor asked of it.
class Character : public TalmereActor, public Interfaces::ICharaActor {
 public:
  Character(const char* name, std::int32_t kind, std::uint32_t flags, std::int32_t type)
      : TalmereActor(name, kind, nullptr, 0x100), flags_(flags), type_(type) {}
  std::uint32_t GetStatusFlags() const override { return flags_; }
  std::int32_t GetCharacterType() const override { return type_; }
  void SetControllerFlag(std::int32_t, bool) override {}
  void SetShortCode(const char*) override {}
  void AddCutLightSet(std::int32_t, YORB::Ulka::Engine::Cut::Plugins::LightSet*) override {}
  void RemoveCutLights(std::int32_t, YORB::Ulka::Engine::Cut::Plugins::LightSet*) override {}
  void ApplyCutLightSet(std::int32_t, YORB::Ulka::Engine::Cut::Plugins::LightSet*) override {}
  void ApplyCutObject(std::int32_t, void*) override {}
  void ResetCutGroup(std::int32_t group) override { resets.push_back(group); }
  std::int32_t SetUpForCut(const char*, const char*) override { return 0; }
  std::int32_t SetUpCutResources(void*, const char*, bool, bool) override { return 0; }
  void DetachFromCut() override {}
  void SetOptionC(std::int32_t value) override { optionC = value; }

  std::vector<std::int32_t> resets;
  std::int32_t optionC = -1;

 private:
  std::uint32_t flags_;
  std::int32_t type_;
};

// The world's side of cuts: characters made with the traits queued for them.
class Mode : public Actor::CutModeServices {
 public:
  TalmereActor* CreateActor(std::int32_t kind, const char* name) override {
    const std::uint32_t flags = traits.empty() ? 0 : traits.front().first;
    const std::int32_t type = traits.empty() ? 0 : traits.front().second;
    if (!traits.empty()) traits.erase(traits.begin());
    made.push_back(std::make_unique<Character>(name, kind, flags, type));
    return made.back().get();
  }
  void SetLightMode(std::int32_t mode) override { lightModes.push_back(mode); }

  std::vector<std::pair<std::uint32_t, std::int32_t>> traits;
  std::vector<std::unique_ptr<Character>> made;
  std::vector<std::int32_t> lightModes;
};

// The override side of the cut camera's controller, recorded.
class Overrides : public Interfaces::IScreenEnvOverrides {
 public:
  PostEffectParameter& GetOverrideSet() override { return set; }
  void RaiseOverride(std::uint32_t groups) override { raised |= groups; }
  void ReleaseOverride(std::uint32_t groups) override {
    raised &= ~groups;
    released |= groups;
  }
  PostEffectParameter set;
  std::uint32_t raised = 0;
  std::uint32_t released = 0;
};

class Scene : public CutToolCommunicator::ToolControlScene {
 public:
  Actor::CutManagerActor* FindCutManagerActor() override { return actor; }
  Interfaces::IScreenEnvOverrides* FindScreenEnvOverrides() override { return &overrides; }
  Renderer::LightEnv* FindLightEnv() override { return &lights; }
  bool FindPlayerCharacterId(std::uint32_t& id) override {
    id = player;
    return hasPlayer;
  }
  std::uint32_t GetEffectTarget(std::size_t slot) override {
    return slot < targets.size() ? targets[slot] : kNoEffectTarget;
  }
  bool IsKnownCharacter(std::uint32_t id) override {
    return std::find(known.begin(), known.end(), id) != known.end();
  }

  Actor::CutManagerActor* actor = nullptr;
  bool hasPlayer = false;
  std::uint32_t player = 0;
  std::vector<std::uint32_t> targets;  // the table's slots
  std::vector<std::uint32_t> known;    // the characters the scene knows
  Overrides overrides;
  Renderer::LightEnv lights;
};

// One scene-light record: position, direction, type and angles.
std::vector<std::uint8_t> Lights(std::uint32_t count, float x = 1.0f, float angle = 180.0f) {
  std::vector<std::uint8_t> block(4 + 72 * static_cast<std::size_t>(count), 0);
  std::memcpy(block.data(), &count, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* r = block.data() + 4 + 72 * i;
    const float floats[] = {x, 2.0f, 3.0f, 0.0f, -1.0f, 0.0f};
    std::memcpy(r, floats, sizeof floats);
    const std::uint32_t type = 3;
    std::memcpy(r + 36, &type, 4);
    const float intensity = 2.5f;
    std::memcpy(r + 56, &intensity, 4);
    std::memcpy(r + 64, &angle, 4);
    std::memcpy(r + 68, &angle, 4);
  }
  return block;
}

// The application's control wired into a link over a test world, with the
// cut manager actor over the same player.
class ApplicationToolControl : public ::testing::Test {
 protected:
  void SetUp() override {
    player_.Initialize(nullptr, 0);
    frameRate_.SetFrameRate(30.0f);
    player_.SetFrameRateSource(&frameRate_);
    holders_ = new YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer();
    auto* holder = new YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder();
    holder->postEffect = &postEffect_;
    holders_->SetDefault(holder);
    player_.SetClipListenerHolderContainer(holders_);
    Actor::CutManagerServices services;
    services.mode = &mode_;
    services.player = &player_;
    services.report = [](const char*) {};
    actor_ = std::make_unique<CutManagerActor>(services);
    actor_->SetEventSink(&sink_);
    scene_.actor = actor_.get();
    const CutDataFiles::Bytes cut = Harness::TwoBlockCut(3 * kFrameTicks, 60 * kFrameTicks);
    TestSupport::TempFolder::Write(root_ / "cuts/tool.bin", std::string(cut.begin(), cut.end()));
    control_ = new AppControl();
    control_->SetScene(&scene_);
    control_->SetDataRoot(root_.String());
    control_->SetApplyHook([](std::intptr_t, const Set*, std::uint32_t, std::intptr_t) {});
    link_.SetTransport(&transport_);
    ASSERT_TRUE(link_.InitializeWithControl(nullptr, &world_, &player_, control_));
  }
  void TearDown() override {
    link_.Finalize();
    link_.SetControl(nullptr);
    actor_.reset();
    player_.Finalize();
  }

  bool Load() {
    auto* preview = new YORB::Ulka::Engine::Cut::Scheduler::PreviewParameter();
    preview->values[1] = 1000;
    preview->extra = 1;
    return control_->LoadAndStart("cuts/tool.bin", nullptr, 0, preview, 0, 0);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      std::int64_t ticks = kFrameTicks;
      player_.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    }
  }
  // The categories of the lights in the tool's group, first to last.
  std::vector<int> GroupCategories() {
    std::vector<int> out;
    for (std::uint32_t i = 0; i < scene_.lights.GetLightCount(AppControl::kToolLightGroup); ++i)
      out.push_back(scene_.lights.GetLight(AppControl::kToolLightGroup, i)->GetCategory());
    return out;
  }
  ICutControl& Face() { return *control_; }
  Link::CutScenePlayerControl& LinkFace() { return *control_; }

  YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer player_;
  YORB::Ulka::Engine::Cut::Scheduler::FixedFrameRate frameRate_;
  YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer* holders_ = nullptr;
  YORB::Ulka::Engine::Cut::Listeners::CutPostEffectListener postEffect_;
  Mode mode_;
  Harness::RecordingSink sink_;
  std::unique_ptr<CutManagerActor> actor_;
  Scene scene_;
  TestSupport::TempFolder root_{"corvane_app_cut_tool_"};
  ToolTest::World world_;
  ToolTest::Transport transport_;
  AppControl* control_ = nullptr;
  Link::Communicator link_;
};

TEST_F(ApplicationToolControl, AnswersAsAForeignControlAndReadsNothingWithoutACut) {
  EXPECT_EQ(Face().IsForeign(), 1);
  EXPECT_TRUE(Face().SetScheduleData(nullptr, nullptr));
  EXPECT_EQ(Face().GetState(), 0);
  EXPECT_EQ(Face().GetNumberRegister(2), 0);
  EXPECT_EQ(Face().GetStringRegister(2), nullptr);
  Face().SetNumberRegister(2, 7);  // nothing to set, nothing breaks
  EXPECT_FALSE(Face().Play());
}

TEST_F(ApplicationToolControl, RegistersAndStateAreTheToolCutsOnes) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(control_->GetSchedulePath(), "cuts/tool.bin");
  EXPECT_TRUE(control_->HasCutManagerListener());
  Face().SetNumberRegister(3, 42);
  Face().SetStringRegister(1, "tool");
  EXPECT_EQ(Face().GetNumberRegister(3), 42);
  EXPECT_STREQ(Face().GetStringRegister(1), "tool");
  EXPECT_EQ(Face().GetState(), control_->GetCut()->GetState());
}

TEST_F(ApplicationToolControl, AStopWhilePlayingOnlyStopsASecondReleasesLightsAndCut) {
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Face().Play());
  Frames(2);
  ASSERT_EQ(control_->GetCut()->GetState(), ICutControl::kStatePlaying);
  const auto block = Lights(1);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 37, block.data(), block.size()));
  ASSERT_EQ(GroupCategories().size(), 1u);

  EXPECT_FALSE(Face().Stop());
  EXPECT_NE(control_->GetCut(), nullptr) << "the cut stays attached";
  EXPECT_NE(control_->GetLights(), nullptr);
  Frames(1);
  EXPECT_EQ(control_->GetCut()->GetState(), ICutControl::kStateStopped);

  EXPECT_TRUE(Face().Stop());
  EXPECT_EQ(control_->GetCut(), nullptr);
  EXPECT_EQ(control_->GetLights(), nullptr);
  EXPECT_TRUE(GroupCategories().empty());
  EXPECT_FALSE(control_->HasCutManagerListener());
  EXPECT_EQ(player_.GetCutSceneObjectCount(), 0);
}

TEST_F(ApplicationToolControl, TheToolsPlayAsksTheCutManagerForTheToolsCut) {
  // No cut is requested: the actor asks its element to check "-1".
  EXPECT_TRUE(LinkFace().Play());
  const auto checks = sink_.Of(CutManagerActor::kEventCheck);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(checks[0].payload.data()), "-1");
  EXPECT_EQ(control_->GetCut(), nullptr) << "the tool's play did not play the cut itself";
}

TEST_F(ApplicationToolControl, TakingOverTheCutManagerAndGivingItBack) {
  ASSERT_TRUE(Load());
  control_->TakeOverCutManager();
  EXPECT_EQ(actor_->GetActiveControl(), static_cast<ICutControl*>(control_));
  world_.cameras.CreateCamera(Link::CutScenePlayerControl::kEditorCameraName, 0);
  control_->ReleaseCutManager();
  EXPECT_EQ(world_.cameras.FindCamera(Link::CutScenePlayerControl::kEditorCameraName), nullptr);
  EXPECT_FALSE(actor_->IsExternalEnd());
  // The actor stopped through the tool's control: the idle cut was released.
  EXPECT_EQ(control_->GetCut(), nullptr);
}

TEST_F(ApplicationToolControl, AGoneControlGivesTheCutManagerItsOwnControlBack) {
  control_->TakeOverCutManager();
  ASSERT_EQ(actor_->GetActiveControl(), static_cast<ICutControl*>(control_));
  link_.SetControl(nullptr);  // deletes the control
  control_ = nullptr;
  EXPECT_EQ(actor_->GetActiveControl(), actor_->GetBuiltInControl());
}

// A scene-light block against the light edit target: which of the scene's
// own lights (categories 1 and 2) go, and the category the new lights get.
struct LightModeCase {
  const char* name;
  std::int32_t target;
  std::vector<int> remaining;  // the scene's lights left, in order
  int newCategory;
  std::vector<std::int32_t> actorModes;
};

class ApplicationToolControlLightModes : public ApplicationToolControl,
                                         public ::testing::WithParamInterface<LightModeCase> {};

TEST_P(ApplicationToolControlLightModes, RemovesOnlyTheTargetsLightsAndMarksTheNewOnes) {
  const LightModeCase& c = GetParam();
  Renderer::LightNode one;
  one.SetCategory(1);
  Renderer::LightNode two;
  two.SetCategory(2);
  scene_.lights.AddLight(AppControl::kToolLightGroup, &one);
  scene_.lights.AddLight(AppControl::kToolLightGroup, &two);
  const std::int32_t counter = YORB::Ulka::Engine::Cut::Plugins::CutLightCounters::Get(0);
  control_->SetLightEditTarget(c.target);

  const auto block = Lights(2);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 37, block.data(), block.size()));
  std::vector<int> expected = c.remaining;
  expected.push_back(c.newCategory);
  expected.push_back(c.newCategory);
  EXPECT_EQ(GroupCategories(), expected);
  EXPECT_EQ(control_->GetLightMode(), c.target);
  EXPECT_EQ(mode_.lightModes, c.actorModes);
  EXPECT_EQ(YORB::Ulka::Engine::Cut::Plugins::CutLightCounters::Get(0), counter) << "counters untouched";

  // A second block replaces the first set.
  const auto again = Lights(1);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 37, again.data(), again.size()));
  expected = c.remaining;
  if (c.target == AppControl::kLightAll) expected = {1, 2};
  expected.push_back(c.newCategory);
  EXPECT_EQ(GroupCategories(), expected);
  control_->ReleaseLights();
  scene_.lights.ClearSlot(AppControl::kToolLightGroup);
}

INSTANTIATE_TEST_SUITE_P(Targets, ApplicationToolControlLightModes,
                         ::testing::Values(LightModeCase{"AllCharacters", 1, {2}, 1, {1}},
                                           LightModeCase{"AllBackgrounds", 2, {1}, 2, {2}},
                                           LightModeCase{"CharactersAndBackgrounds", 0, {1, 2}, 0, {}}),
                         [](const ::testing::TestParamInfo<LightModeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ApplicationToolControl, SceneLightsWithoutACutStayInWorldSpace) {
  const auto block = Lights(1, 4.0f, 180.0f);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 37, block.data(), block.size()));
  ASSERT_NE(control_->GetLights(), nullptr);
  const Renderer::LightNode* light = control_->GetLights()->GetLight(0);
  EXPECT_FLOAT_EQ(light->GetPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(light->GetPosition().z, 3.0f);
  EXPECT_FLOAT_EQ(light->GetDirection(false).y, -1.0f);
  EXPECT_FLOAT_EQ(light->GetConeAngle(), 3.1415927f);
  EXPECT_FLOAT_EQ(light->GetIntensity(), 2.5f);
  EXPECT_EQ(light->GetType(), Renderer::LightType::POINT);
}

TEST_F(ApplicationToolControl, AShortSceneLightBlockIsRefusedAndChangesNothing) {
  const auto first = Lights(1);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 37, first.data(), first.size()));
  const Renderer::LightSet* before = control_->GetLights();
  auto shortBlock = Lights(2);
  shortBlock.resize(shortBlock.size() - 1);
  EXPECT_FALSE(LinkFace().SetParameter(&world_, 37, shortBlock.data(), shortBlock.size()));
  EXPECT_EQ(control_->GetLights(), before);
  EXPECT_EQ(GroupCategories().size(), 1u);
}

// Screen-environment blocks reach the cut camera's controller after the
// link's own handling.
TEST_F(ApplicationToolControl, ScreenGroupsGoToTheCameraOverrides) {
  std::vector<std::uint8_t> groupB(36, 0);
  groupB[0] = 1;
  groupB[3] = 1;
  const float focus = 12.5f;
  std::memcpy(groupB.data() + 16, &focus, 4);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 20, groupB.data(), groupB.size()));
  EXPECT_EQ(scene_.overrides.raised & Set::kDepthOfField, Set::kDepthOfField);
  EXPECT_EQ(scene_.overrides.set.depthOfField.focusDistance, 12.5f);
  groupB[0] = 0;
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 20, groupB.data(), groupB.size()));
  EXPECT_EQ(scene_.overrides.raised & Set::kDepthOfField, 0u) << "disabled: the override is released";
  EXPECT_EQ(scene_.overrides.released & Set::kDepthOfField, Set::kDepthOfField);

  std::vector<std::uint8_t> glare(32, 0);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 21, glare.data(), glare.size()));
  EXPECT_EQ(scene_.overrides.released & Set::kGlare, Set::kGlare);

  std::vector<std::uint8_t> direction(16, 0);
  direction[0] = 1;
  direction[1] = 1;
  const float x = 0.25f;
  std::memcpy(direction.data() + 4, &x, 4);
  ASSERT_TRUE(LinkFace().SetParameter(&world_, 19, direction.data(), direction.size()));
  EXPECT_EQ(scene_.overrides.raised & Set::kShadow, Set::kShadow);
  EXPECT_EQ(scene_.overrides.set.shadow.direction.x, 0.25f);

  std::vector<std::uint8_t> shortB(35, 1);
  scene_.overrides.raised = 0;
  EXPECT_FALSE(LinkFace().SetParameter(&world_, 20, shortB.data(), shortB.size()));
  EXPECT_EQ(scene_.overrides.raised, 0u) << "a refused block reaches no override";
}

class Proxy : public YORB::Ulka::Engine::Cut::Scheduler::IProxyActor {
 public:
  explicit Proxy(const char* name) : name_(name) {}
  bool IsNamed() const override { return true; }
  bool IsIdentified() const override { return false; }
  const char* GetProxyName() const override { return name_; }
  std::int32_t GetProxyId() const override { return -1; }
  const std::uint8_t* GetExtraRecord() const override { return nullptr; }

 private:
  const char* name_;
};

struct ProxyCase {
  const char* name;
  bool bound;
};

class ApplicationToolControlProxies : public ApplicationToolControl,
                                      public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ApplicationToolControlProxies, RolesAreRefusedOtherNamesBecomeCutCharacters) {
  // A model below the link's own node, as the tool's pack lists load them.
  const std::uint32_t modelType = 0x6C646D76u;
  YORB::Ulka::Engine::Dw::SceneGraph::Held<ToolTest::ResourceNode> model(new ToolTest::ResourceNode());
  model->SetResourceId(YORB::Ulka::Engine::Fw::SceneObject::ResourceUid::FromText("model"));
  model->SetType(modelType);
  control_->GetAuthoringNode()->AddChild(
      YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::DagNode>(model.Get()));
  const std::uint8_t id[16] = {'m', 'o', 'd', 'e', 'l'};
  const Proxy proxy(GetParam().name);
  EXPECT_EQ(LinkFace().BindDefaultProxy(proxy, id, modelType), GetParam().bound);
  EXPECT_EQ(mode_.made.size(), GetParam().bound ? 1u : 0u);
  if (GetParam().bound) {
    EXPECT_STREQ(mode_.made.front()->GetName(), GetParam().name);
    EXPECT_EQ(actor_->GetParticipants().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ApplicationToolControlProxies,
                         ::testing::Values(ProxyCase{"caster", false}, ProxyCase{"Target", false},
                                           ProxyCase{"TARGET", false}, ProxyCase{"CaStEr", false},
                                           ProxyCase{"npc_guard", true}),
                         [](const ::testing::TestParamInfo<ProxyCase>& info) {
                           return std::string(info.param.name) + (info.param.bound ? "_Bound" : "_Refused");
                         });

TEST_F(ApplicationToolControl, AProxyWithoutAModelBelowTheLinksNodeIsNotBound) {
  ASSERT_TRUE(Load());
  const std::uint8_t id[16] = {'t', 'o', 'o', 'l'};
  const Proxy proxy("npc_guard");
  EXPECT_FALSE(LinkFace().BindDefaultProxy(proxy, id, 0));
  EXPECT_TRUE(mode_.made.empty());
}

// The tool's packets reach the application's answers through the link.
TEST_F(ApplicationToolControl, ToolPacketsReachTheApplicationsAnswers) {
  namespace P = ::Tools::CutToolPacket;
  auto tool = [this](const P::Bytes& packet) {
    transport_.Deliver(packet);
    link_.Update();
  };
  P::ScheduleHeader header;
  header.path = "cuts/tool.bin";
  header.lastFrame = 1000;
  tool(P::StartOfSyncTool(header));
  ASSERT_EQ(transport_.Named("StartOfSyncToolResponse").size(), 1u);
  EXPECT_EQ(transport_.Named("StartOfSyncToolResponse").front().values.at(0), 0u);
  EXPECT_EQ(control_->GetSchedulePath(), "cuts/tool.bin");

  tool(P::PlaySchedule(header));
  EXPECT_EQ(sink_.Of(CutManagerActor::kEventCheck).size(), 1u) << "the play went to the cut manager actor";

  control_->SetLightEditTarget(AppControl::kLightBackgrounds);
  const auto lights = Lights(1);
  for (const P::Bytes& chunk :
       P::BinaryDataTransfer(P::ParameterKey(37), 1, P::Bytes(lights.begin(), lights.end())))
    tool(chunk);
  EXPECT_EQ(GroupCategories(), (std::vector<int>{2}));

  tool(P::SetDefaultProxyActor({P::ProxyEntry{"model", 0, "Target", 0, 1}}));
  EXPECT_TRUE(mode_.made.empty());

  tool(P::EndOfSyncTool());
  EXPECT_EQ(control_->GetCut(), nullptr);
  EXPECT_TRUE(GroupCategories().empty()) << "the stop released the tool's lights";
}

// The cut manager actor's operations the tool link uses.
TEST_F(ApplicationToolControl, CutManagerMakesCharactersWithAnOptionAndResetsOneLightGroup) {
  // (status flags, type): group 1 has flag 0x20000 or a type other than 3.
  mode_.traits = {{0, 1}, {0, 3}, {0x20000, 3}};
  TalmereActor* a = actor_->CreateCutCharacterWithOption("a", 5);
  TalmereActor* b = actor_->CreateCutCharacterWithOption("b", 6);
  TalmereActor* c = actor_->CreateCutCharacterWithOption("c", 7);
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  EXPECT_EQ(mode_.made[0]->optionC, 5);
  EXPECT_EQ(mode_.made[1]->optionC, 6);
  struct Case {
    std::int32_t group;
    std::vector<std::int32_t> a, b, c;
  };
  const Case cases[] = {{1, {1}, {}, {1}}, {2, {1}, {2}, {1}}, {0, {1}, {2}, {1}}, {3, {1}, {2}, {1}}};
  for (const Case& k : cases) {
    actor_->ResetGroup(k.group);
    EXPECT_EQ(mode_.made[0]->resets, k.a) << k.group;
    EXPECT_EQ(mode_.made[1]->resets, k.b) << k.group;
    EXPECT_EQ(mode_.made[2]->resets, k.c) << k.group;
  }
}

// What the cut's effect parameter slot holds while its scheduler goes (the
// clips have exited by then; they would have read the parameter).
class ReleaseWatch : public YORB::Ulka::Engine::Cut::Scheduler::ISchedulerListener {
 public:
  explicit ReleaseWatch(YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject& cut)
      : registers_(cut.GetScheduleRegister()) {
    cut.AddListener(this);
  }
  void OnSchedulerDestroyed(YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*) override {
    seenAtRelease = registers_->GetParameter();
    ++releases;
  }
  YORB::Ulka::Engine::Cut::Scheduler::IScheduleParameter* seenAtRelease = nullptr;
  int releases = 0;

 private:
  const YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister* registers_;
};

// The player character becomes the caster and every known character of the
// target table a target; the cut's clips find the parameter in their
// schedule, and the cut gives it back before it is released.
TEST_F(ApplicationToolControl, EffectTargetsReachTheToolsCutAndLeaveItBeforeItIsReleased) {
  using Vfx::ParameterKey;
  const std::uint32_t none = CutToolCommunicator::ToolControlScene::kNoEffectTarget;
  scene_.hasPlayer = true;
  scene_.player = 0x1001;
  scene_.targets = {0x2001, none, 0x2002, 0x2003, none, none, none, none, 0x2004};
  scene_.known = {0x2001, 0x2003, 0x2004};
  const Vfx::VfxTalmereParameter& parameter = control_->GetEffectParameter();
  control_->ApplyEffectTargets();  // no cut: built, handed to none
  EXPECT_EQ(parameter.GetCaster().kind, ParameterKey::kCaster);
  EXPECT_EQ(parameter.GetCaster().targetId, 0x1001u);
  ASSERT_EQ(parameter.GetTargetCount(), 2u) << "unknown ids, empty slots and a ninth slot are left out";
  EXPECT_EQ(parameter.GetTarget(0).targetId, 0x2001u);
  EXPECT_EQ(parameter.GetTarget(1).targetId, 0x2003u);
  EXPECT_EQ(parameter.GetTarget(1).kind, ParameterKey::kTarget);
  EXPECT_EQ(parameter.GetTarget(1).extra, 0u);
  EXPECT_EQ(parameter.GetActionBlock().targetCount, 2u) << "finished: the action block carries them";
  EXPECT_EQ(parameter.GetActionBlock().casterId, 0x1001u);

  ASSERT_TRUE(Load());
  auto* cut = control_->GetCut();
  EXPECT_EQ(cut->GetEffectParameter(), nullptr) << "a new cut has none until the targets are applied";
  scene_.hasPlayer = false;
  scene_.targets = {0x2004};
  control_->ApplyEffectTargets();
  EXPECT_EQ(Cut::Register::FindScheduleParameter<Vfx::VfxTalmereParameter>(cut->GetScheduler()), &parameter);
  EXPECT_EQ(parameter.GetCaster().kind, ParameterKey::kNone) << "rebuilt: no player, no caster";
  ASSERT_EQ(parameter.GetTargetCount(), 1u);
  EXPECT_EQ(parameter.GetTarget(0).targetId, 0x2004u);

  ReleaseWatch watch(*cut);
  EXPECT_TRUE(Face().Stop()) << "not playing: released";
  EXPECT_EQ(watch.releases, 1);
  EXPECT_EQ(watch.seenAtRelease, nullptr);
}

TEST_F(ApplicationToolControl, AControlThatGoesTakesItsEffectParameterFromTheCutFirst) {
  ASSERT_TRUE(Load());
  control_->ApplyEffectTargets();
  ReleaseWatch watch(*control_->GetCut());
  link_.Finalize();
  link_.SetControl(nullptr);
  EXPECT_EQ(watch.releases, 1);
  EXPECT_EQ(watch.seenAtRelease, nullptr);
}

}  // namespace Application::Scene::Communicator::cut_tool_player_control_test
