#include "Application/Scene/Actor/System/BootupActor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Application/Scene/Actor/System/GameManagerActor.h"
#include "SystemActorDoubles.h"

namespace {

using namespace Application::Scene::Actor::System::SystemActorTest;
using Application::Scene::Actor::TickRecord;
using Application::Scene::Actor::System::BootupActor;
using Application::Scene::Actor::System::BootupLights;
using Application::Scene::Actor::System::GameManagerActor;
using Application::Scene::Actor::System::PostFilter;

constexpr std::uint32_t kCharacterA = 0xC1000010;
constexpr std::uint32_t kCharacterB = 0xC1000011;
constexpr std::int32_t kTicksPerEighthSecond = 37500;

template <typename T>
Bytes Indexed(std::uint32_t index, const T& value) {
  Bytes bytes;
  Put(bytes, 0, index);
  Put(bytes, 4, value);
  return bytes;
}

template <typename T>
Bytes Value(const T& value) {
  Bytes bytes;
  Put(bytes, 0, value);
  return bytes;
}

Bytes Select(std::uint32_t id, std::uint8_t immediate) {
  Bytes bytes;
  Put(bytes, 0, id);
  Put(bytes, 4, immediate);
  return bytes;
}

// Two characters, each with two point lights and two directional lights, a
// camera whose controller answers a result set, and a game manager actor.
class BootupActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TalmereActorFactory& factory = container_.GetFactory();
    factory.RegisterCreator(
        TalmereActorFactory::kCharacter,
        [](const char* name, TalmereActorContainer& container, std::uint32_t id,
           TalmereWorld*) -> TalmereActor* { return new CharaDouble(name, &container, id); });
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
    factory.RegisterCreator(
        TalmereActorFactory::kBootup,
        [](const char* name, TalmereActorContainer& container, std::uint32_t id,
           TalmereWorld* world) -> TalmereActor* { return new BootupActor(name, &container, id, world); });
    a_ = MakeCharacter(kCharacterA, "a", 0);
    b_ = MakeCharacter(kCharacterB, "b", 7);
    manager_ = static_cast<GameManagerActor*>(
        container_.CreateActorWithId(TalmereActorFactory::kGameManager, 0xC0000004, "gm"));
    bootup_ = static_cast<BootupActor*>(
        container_.CreateActorWithId(TalmereActorFactory::kBootup, 0xC1000001, "b"));
    ASSERT_NE(bootup_, nullptr);
    screenEnv_.result.shadow.colour = Vector{0.0f, 0.0f, 0.0f, 0.5f};
  }

  CharaDouble* MakeCharacter(std::uint32_t id, const char* name, std::int32_t bodyType) {
    auto* character =
        static_cast<CharaDouble*>(container_.CreateActorWithId(TalmereActorFactory::kCharacter, id, name));
    character->bodyType = bodyType;
    character->AddLight(LightType::DIRECTIONAL);
    character->AddLight(LightType::POINT);
    character->AddLight(LightType::DIRECTIONAL);
    character->AddLight(LightType::POINT);
    return character;
  }
  void AddCamera() { container_.CreateActorWithId(TalmereActorFactory::kCamera, 0xC0000001, "camera"); }
  void Send(std::int32_t kind, const Bytes& payload = {}) {
    bootup_->OnReceiveEvent(kind, payload.data(), static_cast<std::uint32_t>(payload.size()));
  }
  void Tick(std::int32_t ticks) {
    TickRecord tick;
    tick.ticks = ticks;
    bootup_->OnTick(tick);
  }
  // A shown at full light, with both fade times of the worked case.
  void ShowAFullyLit() {
    Send(BootupActor::kEnable, Value<std::uint8_t>(1));
    Send(BootupActor::kSelectCharacter, Select(kCharacterA, 0));
    Send(BootupActor::kFadeOutTime, Value(0.25f));
    Send(BootupActor::kFadeInTime, Value(0.5f));
    for (int i = 0; i < 4; ++i) Tick(kTicksPerEighthSecond);
    ASSERT_FLOAT_EQ(bootup_->GetFadeFactor(), 1.0f);
  }

  ScreenEnvDouble screenEnv_;
  ServicesDouble services_;
  TalmereActorContainer container_;
  CharaDouble* a_ = nullptr;
  CharaDouble* b_ = nullptr;
  GameManagerActor* manager_ = nullptr;
  BootupActor* bootup_ = nullptr;
};

// The switch from A to B with fade-out 0.25 s, fade-in 0.5 s and ticks of
// 0.125 s: out in two ticks, switched, in over four.
TEST_F(BootupActorTest, SwitchingCharactersFadesOutSwitchesAndFadesIn) {
  ShowAFullyLit();
  Send(BootupActor::kSelectCharacter, Select(kCharacterB, 0));
  struct Step {
    float factor;
    std::uint32_t shown;
    std::uint32_t next;
  };
  const std::vector<Step> steps = {
      {0.5f, kCharacterA, kCharacterB}, {0.0f, kCharacterB, 0},  {0.25f, kCharacterB, 0},
      {0.5f, kCharacterB, 0},           {0.75f, kCharacterB, 0}, {1.0f, kCharacterB, 0},
      {1.0f, kCharacterB, 0},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    Tick(kTicksPerEighthSecond);
    EXPECT_NEAR(bootup_->GetFadeFactor(), steps[i].factor, 1e-6f);
    EXPECT_EQ(bootup_->GetShownId(), steps[i].shown);
    EXPECT_EQ(bootup_->GetNextId(), steps[i].next);
  }
  // The menus attach the new character's lights (event 7): they take the
  // preset of its body type, at the present fade.
  Send(BootupActor::kAttachShown);
  const auto& preset = BootupLights::Preset(7);
  EXPECT_EQ(bootup_->GetPointLight(0).light, b_->lights[1].get());
  EXPECT_FLOAT_EQ(b_->lights[1]->GetIntensity(), preset.lights[0].intensity);
  EXPECT_FLOAT_EQ(b_->lights[1]->GetColor().x, 1.3f);
  EXPECT_FLOAT_EQ(bootup_->GetPointLight(1).valueA, 0.5f);
}

TEST_F(BootupActorTest, WithFollowFadeTheShadowStrengthFollowsTheFade) {
  AddCamera();
  Send(BootupActor::kFollowFade, Value<std::uint8_t>(1));
  ShowAFullyLit();
  Send(BootupActor::kSelectCharacter, Select(kCharacterB, 0));
  const std::vector<float> shadow = {0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (std::size_t i = 0; i < shadow.size(); ++i) {
    SCOPED_TRACE(i);
    Tick(kTicksPerEighthSecond);
    EXPECT_NEAR(bootup_->GetShadowFactor(), shadow[i], 1e-6f);
    // The group's colour alpha is the map's, scaled by the shadow strength.
    EXPECT_NEAR(manager_->GetController().GetShadow().group.colour.w, 0.5f * shadow[i], 1e-6f);
  }
}

TEST_F(BootupActorTest, AFadeOutTimeOfZeroSwitchesOnTheNextTick) {
  ShowAFullyLit();
  Send(BootupActor::kFadeOutTime, Value(0.0f));
  Send(BootupActor::kSelectCharacter, Select(kCharacterB, 0));
  Tick(1);
  EXPECT_EQ(bootup_->GetShownId(), kCharacterB);
  EXPECT_FLOAT_EQ(bootup_->GetFadeFactor(), 0.0f);
}

TEST_F(BootupActorTest, FadeTimeEvents) {
  Send(BootupActor::kFadeTimes, Value(0.25f));
  EXPECT_FLOAT_EQ(bootup_->GetFadeOutTime(), 0.25f);
  EXPECT_FLOAT_EQ(bootup_->GetFadeInTime(), 0.25f);
  Send(BootupActor::kFadeOutTime, Value(0.75f));
  EXPECT_FLOAT_EQ(bootup_->GetFadeOutTime(), 0.75f);
  EXPECT_FLOAT_EQ(bootup_->GetFadeInTime(), 0.25f);
}

TEST_F(BootupActorTest, ARangeOfZeroReachesTheLightAsTheMinimumAndNeedsAShownCharacter) {
  Send(BootupActor::kPointRange, Indexed(0u, 0.0f));
  EXPECT_FLOAT_EQ(bootup_->GetPointLight(0).range, 2.0f);  // nothing shown: unchanged

  Send(BootupActor::kSelectCharacter, Select(kCharacterA, 0));
  Send(BootupActor::kPointRange, Indexed(0u, 0.0f));
  EXPECT_FLOAT_EQ(bootup_->GetPointLight(0).range, 0.0f);
  EXPECT_FLOAT_EQ(a_->lights[1]->GetRadius(), BootupLights::kMinimumRange);
  // A light index other than 0 and 1 is refused.
  Send(BootupActor::kPointRange, Indexed(2u, 5.0f));
  EXPECT_FLOAT_EQ(bootup_->GetPointLight(1).range, 2.0f);
}

TEST_F(BootupActorTest, PointLightsFollowTheShownCharactersPositionAndScale) {
  a_->SetPosition(Vector{10.0f, 0.0f, -2.0f, 1.0f});
  a_->scale = Vector{2.0f, 2.0f, 2.0f, 1.0f};
  Send(BootupActor::kSelectCharacter, Select(kCharacterA, 0));
  Send(BootupActor::kPointOffset, Indexed(1u, Vector{1.0f, 2.0f, 3.0f, 1.0f}));
  const Vector position = a_->lights[3]->GetPosition();
  EXPECT_FLOAT_EQ(position.x, 12.0f);
  EXPECT_FLOAT_EQ(position.y, 4.0f);
  EXPECT_FLOAT_EQ(position.z, 4.0f);
  // Intensities follow the fade (0 right after the switch).
  EXPECT_FLOAT_EQ(a_->lights[1]->GetIntensity(), 0.0f);
  // Event 11 is stored even for a light that is not driven.
  Send(BootupActor::kPointIntensity, Indexed(0u, 3.0f));
  EXPECT_FLOAT_EQ(bootup_->GetPointLight(0).intensity, 3.0f);
}

TEST_F(BootupActorTest, DirectionalEventsReachTheNthDirectionalLightOfEveryCharacter) {
  Send(BootupActor::kDirectionalColour, Indexed(1u, Vector{0.2f, 0.3f, 0.4f, 1.0f}));
  Send(BootupActor::kDirectionalIntensity, Indexed(0u, 2.5f));
  for (CharaDouble* character : {a_, b_}) {
    EXPECT_FLOAT_EQ(character->lights[2]->GetColor().y, 0.3f);
    EXPECT_FLOAT_EQ(character->lights[0]->GetIntensity(), 2.5f);
  }
  EXPECT_TRUE(bootup_->GetDirectionalLight(1).colourSet);
  EXPECT_FALSE(bootup_->GetDirectionalLight(1).intensitySet);
  Send(BootupActor::kDirectionalExtra, Indexed(0u, 9.0f));
  EXPECT_FLOAT_EQ(bootup_->GetDirectionalLight(0).extra, 9.0f);
}

TEST_F(BootupActorTest, AShadowDirectionWithoutACameraIsStoredAndNotSent) {
  Send(BootupActor::kShadowDirection, Value(Vector{1.0f, 2.0f, 3.0f, 1.0f}));
  EXPECT_FLOAT_EQ(bootup_->GetShadowDirection().y, 2.0f);
  EXPECT_FALSE(manager_->GetController().GetState(PostFilter::kShadow).pending);
}

TEST_F(BootupActorTest, AShadowDirectionWithACameraGoesToTheGameManagersShadowFilter) {
  AddCamera();
  Send(BootupActor::kShadowDirection, Value(Vector{1.0f, 2.0f, 3.0f, 1.0f}));
  const auto& shadow = manager_->GetController().GetShadow();
  EXPECT_TRUE(manager_->GetController().GetState(PostFilter::kShadow).pending);
  EXPECT_EQ(shadow.enable, 1);
  EXPECT_EQ(shadow.group.enabled, 1);
  EXPECT_FLOAT_EQ(shadow.group.direction.z, 3.0f);
  EXPECT_FLOAT_EQ(shadow.group.colour.w, 0.5f);
}

TEST_F(BootupActorTest, DestroyingTheActorWithTheShadowOnSendsTheGroupSwitchedOff) {
  AddCamera();
  Send(BootupActor::kFollowFade, Value<std::uint8_t>(0));
  manager_->OnDraw();
  ASSERT_FALSE(manager_->GetController().GetState(PostFilter::kShadow).pending);
  bootup_->Release();
  container_.FlushReleasedActors();
  EXPECT_TRUE(manager_->GetController().GetState(PostFilter::kShadow).pending);
  EXPECT_EQ(manager_->GetController().GetShadow().enable, 0);
  EXPECT_EQ(manager_->GetController().GetShadow().group.enabled, 0);
}

TEST_F(BootupActorTest, ImmediateSelectionWaitsForTheAttachEvent) {
  Send(BootupActor::kSelectCharacter, Select(kCharacterA, 1));
  EXPECT_EQ(bootup_->GetShownId(), kCharacterA);
  EXPECT_EQ(bootup_->GetPointLight(0).light, nullptr);
  Send(BootupActor::kAttachShown);
  EXPECT_EQ(bootup_->GetPointLight(0).light, a_->lights[1].get());
  EXPECT_EQ(bootup_->GetPointLight(1).light, a_->lights[3].get());
  Send(BootupActor::kReset);
  EXPECT_EQ(bootup_->GetShownId(), 0u);
}

}  // namespace
