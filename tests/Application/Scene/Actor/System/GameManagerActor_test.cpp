#include "Application/Scene/Actor/System/GameManagerActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/System/GameManagerEvents.h"
#include "SystemActorDoubles.h"

namespace {

using namespace Application::Scene::Actor::System::SystemActorTest;
using Application::Scene::Actor::EventDelivery;
using Application::Scene::Actor::TickRecord;
using Application::Scene::Actor::System::GameManagerActor;
using Application::Scene::Actor::System::GameManagerEvents;
using Application::Scene::Actor::System::LightEnvParameter;
using Application::Scene::Actor::System::PostFilter;
using Application::Scene::Actor::System::ShadowValues;

constexpr std::uint32_t kCameraId = 0xC0000001;
constexpr std::uint32_t kManagerId = 0xC0000004;

template <typename T>
Bytes Pack(const T& value) {
  Bytes bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

Bytes Latitude(std::uint32_t enable, float minimum, float maximum) {
  Bytes bytes;
  Put(bytes, 0, enable);
  Put(bytes, 4, minimum);
  Put(bytes, 8, maximum);
  return bytes;
}

Bytes AmbientOcclusion(std::int32_t mode, float first) {
  Bytes bytes;
  Put(bytes, 0, mode);
  Put(bytes, 4, first);
  Put(bytes, 16, 0.0f);
  return bytes;
}

Bytes Glare(std::uint8_t enabled, float threshold) {
  PostEffectParameter::Glare glare;
  glare.enabled = enabled;
  glare.threshold = threshold;
  return GameManagerEvents::EncodeGroup(glare);
}

Bytes Fog(std::uint32_t enable, std::int32_t lightCount) {
  LightEnvParameter record;
  record.lightCount = lightCount;
  return GameManagerEvents::EncodeFog(enable, record);
}

Bytes Shadow(std::uint8_t enable, float bias) {
  ShadowValues values;
  values.enable = enable;
  values.group.bias = bias;
  return GameManagerEvents::EncodeShadow(values);
}

// A container with a camera whose controller is a double, and the game
// manager actor made through the factory with the services double.
class GameManagerActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TalmereActorFactory& factory = container_.GetFactory();
    factory.RegisterCreator(TalmereActorFactory::kCamera,
                            [this](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                   TalmereWorld*) -> TalmereActor* {
                              return new CameraDouble(name, &container, id, &screenEnv_);
                            });
    factory.RegisterCreator(TalmereActorFactory::kGameManager,
                            [this](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                   TalmereWorld* world) -> TalmereActor* {
                              return new GameManagerActor(name, &container, id, world, &services_);
                            });
    manager_ = static_cast<GameManagerActor*>(
        container_.CreateActorWithId(TalmereActorFactory::kGameManager, kManagerId, "gm"));
    ASSERT_NE(manager_, nullptr);
    manager_->SetEventSink(&sink_);
  }

  void AddCamera() { container_.CreateActorWithId(TalmereActorFactory::kCamera, kCameraId, "camera"); }
  void Send(std::int32_t kind, const Bytes& payload) {
    manager_->OnReceiveEvent(kind, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }
  void Draw() {
    screenEnv_.NewFrame();
    manager_->OnDraw();
  }

  ScreenEnvDouble screenEnv_;
  ServicesDouble services_;
  RecordingSink sink_;
  TalmereActorContainer container_;
  GameManagerActor* manager_ = nullptr;
};

// The element's events over five frames: what each draw raises and releases
// in the controller's override mask and which reports go back.
TEST_F(GameManagerActorTest, AnEventStreamGivesEachFrameItsOverrideMasksAndReports) {
  AddCamera();
  struct Event {
    std::int32_t kind;
    Bytes payload;
  };
  struct Frame {
    const char* label;
    std::vector<Event> events;
    bool planeFadeFinished;
    std::uint32_t raised;
    std::uint32_t released;
    std::vector<std::int32_t> reports;
  };
  const std::vector<Frame> frames = {
      {"two plane fades, glare on, ambient occlusion on",
       {{0, GameManagerEvents::EncodePlaneFade({1, 0, 0, 1}, 30)},
        {0, GameManagerEvents::EncodePlaneFade({0, 0, 0, 1}, 60)},
        {2, Glare(1, 5.0f)},
        {3, AmbientOcclusion(2, 0.5f)}},
       false,
       PostEffectParameter::kGlare,
       0,
       {18}},
      {"the fade ends", {}, true, 0, 0, {16}},
      {"latitude off, fog and shadow on",
       {{9, Latitude(0, 0.2f, 0.8f)}, {10, Fog(1, 3)}, {11, Shadow(1, 0.01f)}},
       true,
       PostEffectParameter::kLightEnvironment | PostEffectParameter::kShadow,
       PostEffectParameter::kLatitude,
       {24, 25, 26}},
      {"fog and glare off, ambient occlusion off",
       {{10, Fog(0, 3)}, {2, Glare(0, 5.0f)}, {3, AmbientOcclusion(-1, 0.0f)}},
       true,
       0,
       PostEffectParameter::kLightEnvironment | PostEffectParameter::kGlare,
       {18, 25}},
      {"nothing new", {}, true, 0, 0, {}},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.label);
    for (const Event& event : frame.events) Send(event.kind, event.payload);
    services_.planeFinished = frame.planeFadeFinished;
    Draw();
    EXPECT_EQ(screenEnv_.raisedThisFrame, frame.raised);
    EXPECT_EQ(screenEnv_.releasedThisFrame, frame.released);
    EXPECT_EQ(sink_.TakeCodes(), frame.reports);
  }
  // Only the second plane fade of the first frame reached the framework, in ticks.
  ASSERT_EQ(services_.planeFades.size(), 1u);
  EXPECT_EQ(services_.planeFades[0].ticks, 60 * GameManagerEvents::kTicksPerFrame);
  EXPECT_FLOAT_EQ(services_.planeFades[0].colour.x, 0.0f);
  // Ambient occlusion was applied twice and never reported.
  EXPECT_EQ(services_.ambientOcclusionCalls, 2);
  EXPECT_FALSE(services_.ambientOcclusionOn);
  // The fog override switched the draw environments to the post-effect fog and back.
  EXPECT_EQ(services_.fogSwitch, (std::vector<bool>{false, true}));
  EXPECT_EQ(screenEnv_.overrides.lightEnvironment.lightCount, 3);
  EXPECT_FLOAT_EQ(screenEnv_.overrides.shadow.bias, 0.01f);
  EXPECT_EQ(screenEnv_.mask, PostEffectParameter::kShadow);
}

TEST_F(GameManagerActorTest, EachReportCarriesTheValueOneAndGoesToTheElementOfTheActor) {
  Send(2, Glare(1, 2.0f));
  Draw();
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].id, kManagerId);
  EXPECT_EQ(sink_.events[0].payload, Pack<std::uint32_t>(1));
}

TEST_F(GameManagerActorTest, AReleasedOverrideGetsTheMapsValuesBackAtTheNextUpdate) {
  AddCamera();
  screenEnv_.result.glare.threshold = 2.0f;  // the map's area
  screenEnv_.Update();
  EXPECT_FLOAT_EQ(screenEnv_.applied.glare.threshold, 2.0f);

  Send(2, Glare(1, 7.0f));
  Draw();
  screenEnv_.Update();
  EXPECT_FLOAT_EQ(screenEnv_.applied.glare.threshold, 7.0f);
  screenEnv_.result.glare.threshold = 3.0f;  // the map changes meanwhile; the override holds
  screenEnv_.Update();
  EXPECT_FLOAT_EQ(screenEnv_.applied.glare.threshold, 7.0f);

  Send(2, Glare(0, 7.0f));
  Draw();
  screenEnv_.Update();
  EXPECT_FLOAT_EQ(screenEnv_.applied.glare.threshold, 3.0f);
}

TEST_F(GameManagerActorTest, WithoutACameraTheOverridesAreSkippedAndTheReportsStillSent) {
  Send(2, Glare(1, 2.0f));
  Send(9, Latitude(1, 0.1f, 0.9f));
  Send(10, Fog(1, 2));
  Draw();
  EXPECT_EQ(sink_.TakeCodes(), (std::vector<std::int32_t>{18, 24, 25}));
  EXPECT_EQ(screenEnv_.mask, 0u);
  EXPECT_EQ(services_.fogSwitch, (std::vector<bool>{false}));
}

TEST_F(GameManagerActorTest, PendingFiltersAreAppliedOncePerDrawAndReportedOnce) {
  AddCamera();
  Send(4, GameManagerEvents::EncodeGroup(PostEffectParameter::DepthOfField{1}));
  Send(4, GameManagerEvents::EncodeGroup(PostEffectParameter::DepthOfField{1}));
  Draw();
  EXPECT_EQ(screenEnv_.raisedThisFrame, PostEffectParameter::kDepthOfField);
  EXPECT_EQ(sink_.TakeCodes(), (std::vector<std::int32_t>{19}));
  Draw();
  EXPECT_EQ(screenEnv_.raisedThisFrame, 0u);
  EXPECT_TRUE(sink_.TakeCodes().empty());
  EXPECT_FALSE(manager_->GetController().GetState(PostFilter::kDepthOfField).pending);
}

TEST_F(GameManagerActorTest, TheColourTableOverrideKeepsItsTableAndTakesTheSentValues) {
  AddCamera();
  screenEnv_.overrides.lookUpTable.table[5][1] = 77;
  Bytes payload;
  Put(payload, 0, std::uint32_t{1});
  Put(payload, 4, std::int32_t{9});
  Put(payload, 16, Vector{1, 2, 3, 4});
  Put(payload, 32, 0.25f);
  payload.resize(GameManagerEvents::kLookUpTableSize);
  Send(7, payload);
  Draw();
  const auto& table = screenEnv_.overrides.lookUpTable;
  EXPECT_EQ(table.enabled, 1);
  EXPECT_EQ(table.integer, 9);
  EXPECT_FLOAT_EQ(table.vector.z, 3.0f);
  EXPECT_FLOAT_EQ(table.value, 0.25f);
  EXPECT_EQ(table.table[5][1], 77);
  EXPECT_EQ(screenEnv_.mask, PostEffectParameter::kLookUpTable);
  EXPECT_EQ(sink_.TakeCodes(), (std::vector<std::int32_t>{22}));
}

// Every event shorter than its layout changes nothing; the fog event as the
// element used to send it (enable and a 32-bit address) is one of them.
TEST_F(GameManagerActorTest, PayloadsShorterThanTheirLayoutAreIgnored) {
  AddCamera();
  for (std::int32_t kind = 0; kind <= 15; ++kind) {
    SCOPED_TRACE(kind);
    const std::size_t needed = GameManagerEvents::PayloadSize(kind);
    ASSERT_GT(needed, 0u);
    const Bytes shortPayload(needed - 1, 0xFF);
    Send(kind, shortPayload);
    manager_->OnReceiveEvent(kind, nullptr, static_cast<std::uint32_t>(needed));
  }
  Draw();
  EXPECT_TRUE(sink_.TakeCodes().empty());
  EXPECT_EQ(screenEnv_.raisedThisFrame | screenEnv_.releasedThisFrame, 0u);
  EXPECT_TRUE(services_.planeFades.empty());
  EXPECT_EQ(services_.ambientOcclusionCalls, 0);
  EXPECT_TRUE(manager_->GetCharacterSwitches().shadow);
  EXPECT_FALSE(manager_->GetCharacterSwitches().foot);
}

TEST_F(GameManagerActorTest, TheFogRecordTravelsByValue) {
  AddCamera();
  LightEnvParameter record;
  record.lightCount = 4;
  record.entries[2].values[1] = 123.0f;
  Bytes payload = GameManagerEvents::EncodeFog(1, record);
  Send(10, payload);
  // The sender's buffer and record may change or go at once.
  record.entries[2].values[1] = -1.0f;
  std::fill(payload.begin(), payload.end(), 0);
  Draw();
  EXPECT_EQ(screenEnv_.overrides.lightEnvironment.lightCount, 4);
  EXPECT_FLOAT_EQ(screenEnv_.overrides.lightEnvironment.entries[2].values[1], 123.0f);
}

TEST_F(GameManagerActorTest, AReportTheQueueCannotTakeArrivesWithTheNextTick) {
  sink_.busy = true;
  Send(8, GameManagerEvents::EncodeGroup(Application::Scene::Actor::System::PostEffectValues::ScreenBlur{}));
  Draw();
  EXPECT_EQ(manager_->GetPendingEventCount(), 1u);
  sink_.busy = false;
  manager_->RunTick(TickRecord{});
  EXPECT_EQ(sink_.TakeCodes(), (std::vector<std::int32_t>{23}));
}

TEST_F(GameManagerActorTest, CharacterSwitchesAndTheFadeOperation) {
  Send(12, Pack<std::uint32_t>(0));
  Send(13, Pack<std::uint32_t>(1));
  Send(14, Pack<std::uint32_t>(0));
  EXPECT_FALSE(manager_->GetCharacterSwitches().shadow);
  EXPECT_TRUE(manager_->GetCharacterSwitches().foot);
  EXPECT_FALSE(manager_->GetCharacterSwitches().physics);
  EXPECT_TRUE(GameManagerActor::GetCharacterSwitches(nullptr).shadow);

  GameManagerActor::StartPlaneFade(nullptr, {1, 1, 1, 1}, 5);
  GameManagerActor::StartPlaneFade(manager_, {1, 1, 1, 1}, 5);
  Draw();
  ASSERT_EQ(services_.planeFades.size(), 1u);
  EXPECT_EQ(services_.planeFades[0].ticks, 5);
  EXPECT_TRUE(sink_.TakeCodes().empty());
  services_.planeFinished = true;
  Draw();
  EXPECT_EQ(sink_.TakeCodes(), (std::vector<std::int32_t>{16}));
}

TEST_F(GameManagerActorTest, CrossFadesStartFromFramesAndReportWhenFinished) {
  Bytes payload;
  Put(payload, 0, std::int32_t{3});
  Put(payload, 4, 0.5f);
  Send(1, payload);
  Draw();
  ASSERT_EQ(services_.crossFades.size(), 1u);
  EXPECT_FLOAT_EQ(services_.crossFades[0].first, 0.5f);
  EXPECT_EQ(services_.crossFades[0].second, 3 * GameManagerEvents::kTicksPerFrame);
  EXPECT_TRUE(sink_.TakeCodes().empty());
  services_.crossFinished = true;
  Draw();
  Draw();
  EXPECT_EQ(sink_.TakeCodes(), (std::vector<std::int32_t>{17}));
}

}  // namespace

namespace {

using Application::Scene::Actor::TalmereActorClipListener;
using Application::Scene::Actor::System::GameManagerActorClipListener;
using Application::Scene::Actor::System::PostFilterBase;

// Each filter's report kind and its state word before and after a value
// arrives and is drawn.
TEST_F(GameManagerActorTest, EveryFilterStartsReportedAndCarriesItsOwnReportKind) {
  AddCamera();
  struct Case {
    PostFilter filter;
    std::int32_t kind;
  };
  const Case cases[] = {
      {PostFilter::kPlaneFade, 16},
      {PostFilter::kCrossFade, 17},
      {PostFilter::kGlare, 18},
      {PostFilter::kAmbientOcclusion, -1},
      {PostFilter::kDepthOfField, 19},
      {PostFilter::kVolumetricLight, 20},
      {PostFilter::kColourCorrection, 21},
      {PostFilter::kLookUpTable, 22},
      {PostFilter::kBlur, 23},
      {PostFilter::kLatitude, 24},
      {PostFilter::kFog, 25},
      {PostFilter::kShadow, 26},
  };
  for (const Case& c : cases) {
    const PostFilterBase& filter = manager_->GetController().GetFilter(c.filter);
    EXPECT_EQ(filter.GetReportKind(), c.kind) << static_cast<int>(c.filter);
    EXPECT_EQ(filter.GetStateWord(), PostFilterBase::kReported) << static_cast<int>(c.filter);
  }
  Send(9, Latitude(1, 0.25f, 0.75f));
  const PostFilterBase& latitude = manager_->GetController().GetFilter(PostFilter::kLatitude);
  EXPECT_EQ(latitude.GetStateWord(), PostFilterBase::kPending) << "pending, not reported";
  Draw();
  EXPECT_EQ(latitude.GetStateWord(), PostFilterBase::kReported);
  Send(3, AmbientOcclusion(2, 0.5f));
  Draw();
  EXPECT_EQ(manager_->GetController().GetFilter(PostFilter::kAmbientOcclusion).GetStateWord(), 0u)
      << "applied, never reported";
}

TEST_F(GameManagerActorTest, ClipsAndSchedulersReachTheActorThroughItsOwnListeners) {
  EXPECT_NE(dynamic_cast<GameManagerActorClipListener*>(manager_->GetClipListener()), nullptr);
  ASSERT_NE(manager_->GetSchedulerListener(), nullptr);
  EXPECT_EQ(manager_->GetSchedulerListener()->GetOwnerActor(), manager_);
  // The shared operations work through the actor's listener.
  TalmereActorClipListener* listener = manager_->GetClipListener();
  listener->SetVisible(manager_, false);
  EXPECT_FALSE(manager_->IsEnabled());
  listener->SetVisible(manager_, true);
  EXPECT_TRUE(manager_->IsEnabled());
}

// A game manager that records what its resource event hands it.
class RecordingGameManager : public GameManagerActor {
 public:
  using GameManagerActor::GameManagerActor;
  void AttachActorResource(ResourceNode* node, std::int32_t flag) override {
    calls.push_back({"attach", node, flag});
  }
  void OnActorResourceNode(ResourceNode* node, std::int32_t user) override {
    calls.push_back({"node", node, user});
  }
  struct Call {
    std::string what;
    ResourceNode* node;
    std::int32_t value;
  };
  std::vector<Call> calls;
};

TEST(GameManagerActorResourceEventTest, ALoadedNodeGoesToTheResourceOperationThenTheOwnHook) {
  TalmereActorContainer container;
  ServicesDouble services;
  RecordingGameManager manager("gm", &container, kManagerId, nullptr, &services);
  RecordingGameManager::ResourceNode* node = manager.GetActorResourceRoot();
  ASSERT_NE(node, nullptr);
  manager.GetGameManagerResourceEvent().OnNodeCreated(&manager, node, 7);
  ASSERT_EQ(manager.calls.size(), 2u);
  EXPECT_EQ(manager.calls[0].what, "attach");
  EXPECT_EQ(manager.calls[0].node, node);
  EXPECT_EQ(manager.calls[0].value, 0);
  EXPECT_EQ(manager.calls[1].what, "node");
  EXPECT_EQ(manager.calls[1].value, 7);
  manager.GetGameManagerResourceEvent().OnNodeCreated(nullptr, node, 7);
  EXPECT_EQ(manager.calls.size(), 2u) << "nothing without an owner";
}

}  // namespace
