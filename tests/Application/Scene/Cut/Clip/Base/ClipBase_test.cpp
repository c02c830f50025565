// The application clip base played from a written cut: the record read in
// place (the fixed part, the bytes after it, fields past the record's size
// refused), the cut actor and its bound object, the scene world's links and
// the schedule's parameter record, which a clip uses only when its class tag
// is the one it expects.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "tests/support/AppClipHarness.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace AppClipHarness = TestSupport::AppClipHarness;

namespace Application::Scene::Cut::Clip::ClipBaseTest {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Reg = Application::Scene::Cut::Register;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
using Application::Scene::Vfx::VfxTalmereParameter;
using Application::Scene::Vfx::VfxTarget;

// A 24-byte record: the header, a word at 16 and a float at 20.
struct TEST_CLIP_DATA {
  std::uint8_t header[16];
  std::int32_t word;
  float value;
};
static_assert(sizeof(TEST_CLIP_DATA) == 24);

// What the clip saw on entry.
struct Seen {
  const std::uint8_t* record = nullptr;
  const std::uint8_t* extra = nullptr;
  std::int32_t word = 0;
  bool trailingRead = false;
  std::int32_t trailing = 0;
  bool pastEndRead = true;
  Sch::IScheduleActor* actor = nullptr;
  YORB::Ulka::Engine::Fw::SceneObject::Actor* bound = nullptr;
  Application::Scene::Interfaces::ICharaActor* character = nullptr;
  AppClip::ICutSceneWorld* world = nullptr;
  AppClip::ICutManagerServices* cutManager = nullptr;
  VfxTalmereParameter* parameter = nullptr;
};
Seen& LastSeen() {
  static Seen seen;
  return seen;
}

class TestRecordClip : public AppClip::BaseClipImpl<TEST_CLIP_DATA> {
 public:
  static constexpr const char* kName = "TestRecordClip";
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const Sch::ClipParameter& parameter) override {
    BaseClipImpl::OnEnter(parameter);
    Seen& seen = LastSeen();
    seen.record = GetData();
    seen.extra = GetExtraData();
    ReadField(16, seen.word);
    seen.trailingRead = ReadField(24, seen.trailing);
    std::int32_t past = 0;
    seen.pastEndRead = ReadField(GetRecordBytes() - 2, past);
    seen.actor = GetCutActor(parameter);
    seen.bound = GetBoundObject(parameter);
    seen.character = GetBoundAs<Application::Scene::Interfaces::ICharaActor>(parameter);
    seen.world = GetSceneWorld(parameter);
    seen.cutManager = GetCutManager(parameter);
    seen.parameter = GetScheduleParameter<VfxTalmereParameter>(parameter);
  }
  static void Register(Sch::ClipFactory& registry) {
    registry.Regist(kName, &Sch::CreateClip<TestRecordClip>);
  }
};

// Another record class with a tag of its own.
class OtherParameter : public Reg::BaseTalmereParameter {
 public:
  static constexpr Reg::ParameterTag kTag{"other"};
  OtherParameter() : BaseTalmereParameter(&kTag) {}
};

class ClipBaseHarness : public AppClipHarness::AppClipHarnessTest {
 protected:
  void SetUp() override {
    AppClipHarnessTest::SetUp();
    LastSeen() = Seen{};
  }
  // A cut whose one clip is the test clip on actor `actor`, with a record
  // of the fixed part and one trailing word; played up to the clip's entry.
  void PlayRecordClip(std::uint8_t actor) {
    Register(&TestRecordClip::Register);
    ClipHarness::Bytes record;
    ClipHarness::PutValue<std::int32_t>(record, 1234);
    ClipHarness::PutValue<float>(record, 2.5f);
    ClipHarness::PutValue<std::int32_t>(record, 5678);  // after the fixed part
    Start(ClipHarness::OneClipCut(TestRecordClip::kName, 0, record, 10 * ClipHarness::kFrameTicks, 0, actor));
  }
};

TEST_F(ClipBaseHarness, RecordIsReadInPlaceWithTheBytesAfterTheFixedPart) {
  PlayRecordClip(ClipHarness::kCommonActor);
  Frame();
  const Seen& seen = LastSeen();
  ASSERT_NE(seen.record, nullptr);
  EXPECT_EQ(seen.extra, seen.record + sizeof(TEST_CLIP_DATA));
  EXPECT_EQ(seen.word, 1234);
  EXPECT_TRUE(seen.trailingRead);
  EXPECT_EQ(seen.trailing, 5678);
  EXPECT_FALSE(seen.pastEndRead) << "a field running past the record's size is not read";
  // The header's actor index and start time.
  EXPECT_EQ(seen.record[AppClip::ClipRecordLayout::kActorIndexOffset], ClipHarness::kCommonActor);
}

TEST_F(ClipBaseHarness, SceneLinksAndBoundObjects) {
  AppClipHarness::CharaActorDouble hero("hero", World().log);
  ClipHarness::SceneObjectStandIn() = &hero;
  PlayRecordClip(ClipHarness::kBoundActor);
  Frame();
  const Seen& seen = LastSeen();
  EXPECT_NE(seen.actor, nullptr);
  EXPECT_EQ(seen.bound, &hero);
  EXPECT_EQ(seen.character, &hero);
  EXPECT_EQ(seen.world, static_cast<AppClip::ICutSceneWorld*>(&World()));
  EXPECT_EQ(seen.cutManager, &World().cutManager);
}

TEST_F(ClipBaseHarness, UnboundActorGivesNoObject) {
  PlayRecordClip(ClipHarness::kCommonActor);
  Frame();
  EXPECT_NE(LastSeen().actor, nullptr);
  EXPECT_EQ(LastSeen().bound, nullptr);
  EXPECT_EQ(LastSeen().character, nullptr);
}

TEST_F(ClipBaseHarness, ParameterRecordIsUsedOnlyWithItsOwnClassTag) {
  VfxTalmereParameter effect;
  OtherParameter other;
  struct Case {
    const char* name;
    Sch::IScheduleParameter* record;
    VfxTalmereParameter* expected;
  };
  const Case cases[] = {
      {"effect record", &effect, &effect},
      {"record of another class", &other, nullptr},
      {"no record", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LastSeen() = Seen{};
    PlayRecordClip(ClipHarness::kCommonActor);
    SetScheduleParameter(c.record);
    Frame();
    EXPECT_EQ(LastSeen().parameter, c.expected);
  }
}

TEST(BaseTalmereParameter, CopyKeepsTheClassTagAndTheTargets) {
  VfxTalmereParameter effect;
  effect.AddTarget(VfxTarget{1, 100, 7});
  effect.AddTarget(VfxTarget{2, 200, 8});
  ASSERT_TRUE(effect.SelectTarget(1));
  const VfxTalmereParameter copy(effect);
  EXPECT_EQ(copy.GetTag(), &VfxTalmereParameter::kTag);
  EXPECT_NE(Reg::ParameterCast<VfxTalmereParameter>(&copy), nullptr);
  EXPECT_EQ(copy.GetTargetCount(), 2u);
  EXPECT_EQ(copy.GetCurrentTarget().targetId, 200u);
  EXPECT_EQ(copy.GetTarget(5).kind, 0u) << "past the list: the empty entry";
  EXPECT_EQ(copy.GetListenerCount(), 0u);
}

TEST(BaseTalmereParameter, RegisterSlotIsApartFromTheTextRegisters) {
  Sch::ScheduleRegister registers;
  VfxTalmereParameter effect;
  Reg::StoreScheduleParameter(registers, &effect);
  // A text written into the fifth register does not disturb the record.
  registers.SetString(4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_EQ(Reg::LoadScheduleParameter(registers), &effect);
  EXPECT_STREQ(registers.GetString(4), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  Reg::StoreScheduleParameter(registers, nullptr);
  EXPECT_EQ(Reg::LoadScheduleParameter(registers), nullptr);
}

class StateListener : public Application::Scene::Vfx::IVfxTalmereParameterListener {
 public:
  void OnStateValueChanged(VfxTalmereParameter&, std::uint32_t value) override { values.push_back(value); }
  void OnParameterNotified(VfxTalmereParameter&) override {}
  std::vector<std::uint32_t> values;
};

TEST(VfxTalmereParameter, StateValueIsToldToEachListenerOnce) {
  // The record tells its listeners when it goes: they outlive it here.
  StateListener a, b;
  VfxTalmereParameter effect;
  effect.AddListener(&a);
  effect.AddListener(&a);
  effect.AddListener(&b);
  effect.SetStateValue(3);
  effect.RemoveListener(&b);
  effect.SetStateValue(4);
  EXPECT_EQ(a.values, (std::vector<std::uint32_t>{3, 4}));
  EXPECT_EQ(b.values, (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(effect.GetStateValue(), 4u);
}

}  // namespace Application::Scene::Cut::Clip::ClipBaseTest
