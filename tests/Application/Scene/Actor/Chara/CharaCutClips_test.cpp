// Cut clips of the application played in one-clip cuts on a real character:
// the character answers the clips' parts through its cut services.

#include <gtest/gtest.h>

#include "Application/Scene/Actor/Chara/CharaCutServices.h"
#include "Application/Scene/Cut/Clip/Base/ICutCharacterReadiness.h"
#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "tests/Application/Scene/Actor/Chara/CharaMotionDoubles.h"
#include "tests/Application/Scene/Actor/Chara/CharaTestHarness.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/BackgroundClipRecords.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/DirectionClipRecords.h"

namespace {

using namespace ClipHarness;
namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles::Chara;
using Application::Scene::Actor::Chara::CharaActor;

constexpr const char* kNames[] = {
    "TalmereSetPosClip",     "TalmereCharaShadowOnOffClip",    "TalmereFacialBlinkClip",
    "TalmereLightActorClip", "TalmerePhysicsIgnoreLookAtClip", "TalmereGetActorCategoryClip"};

class CharaCutClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    ClipHarnessTest::SetUp();
    SceneObjectStandIn() = chara_.chara;
    Register([](Sch::ClipFactory& registry) {
      auto& catalog = AppClip::GetTalmereClipClasses();
      for (const char* name : kNames)
        registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
      registry.Regist("MotionClip", &Sch::CreateClip<AppClip::TalmereMotionClip>);
    });
  }
  void Play(const char* name, const CutDataFiles::Bytes& record, int frames = 1) {
    Start(OneClipCut(name, 0, record, 20 * kFrameTicks, 0, kBoundActor));
    Frame(frames);
  }
  CharaActor& Chara() { return *chara_.chara; }

  CharaTest::Harness chara_;
};

TEST_F(CharaCutClips, SetPosPlacesAndTurnsTheCharacterAndSettles) {
  ASSERT_NE(chara_.chara, nullptr);
  Files::SetPosClipSpec spec;
  spec.position = {3, 4, 5};
  spec.rotation = {0, 0.75f, 0};
  spec.usePosition = spec.useRotation = {true, true, true};
  Play("TalmereSetPosClip", Files::SetPosRecord(spec));
  YORB::Ulka::Engine::Math::Vector p{};
  Chara().GetPosition(p);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.z, 5.0f);
  EXPECT_FLOAT_EQ(Chara().GetHeading(), 0.75f);
  EXPECT_EQ(Chara().GetPhysics().GetSettleCount(), 7);
}

TEST_F(CharaCutClips, ShadowLightAndBlinkClipsReachTheControllers) {
  Play("TalmereCharaShadowOnOffClip", Files::ShadowOnOffRecord(false, true, false, true));
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Chara().GetShadow().GetSwitch(i), i % 2 == 1) << i;
  Play("TalmereLightActorClip", Files::LightActorRecord(true));
  EXPECT_TRUE(Chara().GetStateBit(CharaActor::kLightActorSwitch));
  Play("TalmereFacialBlinkClip", Files::WordsRecord({5}));
  EXPECT_TRUE(Chara().GetBlink().GetPending().pending);
  EXPECT_EQ(Chara().GetBlink().GetPending().type, 5);
}

TEST_F(CharaCutClips, CategoryQueryAnswersTheCharactersBodyCategory) {
  // A character without an appearance has body category 0.
  Play("TalmereGetActorCategoryClip", Files::ActorQueryRecord(kBoundActor, 0));
  ASSERT_NE(GetClip(0), nullptr);
  EXPECT_EQ(GetClip(0)->GetValue16(), 0);
}

// The cut motion clip plays through the motion controller's handle form and
// stops its endless motion with force when the clip is asked to finish.
TEST_F(CharaCutClips, MotionClipPlaysAndStopsThroughTheMotionController) {
  CharaMotionTest::FakeMotionHost host;
  for (const char* part : {"cbnm_wave", "chnm_wave", "cfnm_wave", "cmnm_wave", "ctnm_wave"}) host.Add(part);
  Chara().GetMotion().SetHost(&host);
  CutDataFiles::MotionClipSpec spec;
  spec.loop = -1;
  spec.end = 5 * kFrameTicks;
  auto writer =
      OneClipCut("MotionClip", 0, CutDataFiles::MotionRecord(spec), 20 * kFrameTicks, 0, kBoundActor);
  writer.resourceTable = {{"cbnm_wave", 0}};
  Start(writer);
  Frame();
  auto* clip = dynamic_cast<AppClip::TalmereMotionClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(Chara().GetMotion().GetPendingCount() + Chara().GetMotion().GetLayerCount(), 1u);
  Chara().GetMotion().Update(1.0f);
  ASSERT_FALSE(host.started.empty());
  EXPECT_EQ(host.started.front(), "cbnm_wave");
  clip->SetFinishRequest(true);
  Frame(2);
  for (int i = 0; i < 40; ++i) Chara().GetMotion().Update(1.0f);
  EXPECT_EQ(Chara().GetMotion().GetLayerCount(), 0u) << "an endless motion stops with force";
  Chara().GetMotion().SetHost(nullptr);
}

// The bind clip's readiness phases follow the character's cut services.
TEST_F(CharaCutClips, BindReadinessIsTheCharactersCutReadiness) {
  auto* readiness = dynamic_cast<AppClip::ICutCharacterReadiness*>(SceneObjectStandIn());
  ASSERT_NE(readiness, nullptr);
  namespace Services = Application::Scene::Actor::Chara;
  CharaActor* chara = chara_.chara;
  EXPECT_EQ(readiness->IsReady(), Services::IsCutBindReady(chara));
  EXPECT_EQ(readiness->AreResourcesReady(), Services::AreCutResourcesReady(chara));
  EXPECT_EQ(readiness->IsMotionReady(), Services::IsCutMotionReady(chara));
  EXPECT_EQ(readiness->HasPendingState(), Services::IsCutStatePending(chara));
  chara_.SetUp();
  EXPECT_EQ(readiness->IsReady(), Services::IsCutBindReady(chara));
  EXPECT_EQ(readiness->AreResourcesReady(), Services::AreCutResourcesReady(chara));
}

}  // namespace
