// The character clips played in one-clip cuts against a recording character,
// clip listener and cut manager actor. Records come from the cut-file
// writer; expected values are computed here from the records (placements
// through the schedule's origin with Eigen in double precision).

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Application/Scene/Cut/Clip/Character/CharacterClipClasses.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipNames.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "Application/Scene/Model/TalmereModelObject.h"
#include "CharacterClipDoubles.h"
#include "src/Cut/Listeners/CutTransform.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"
#include "tools/CutData/CharacterClipRecords.h"
#include "tools/CutData/CutScheduleFiles.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::CharacterClipDoubles;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles::Chara;
using Vfx = Application::Scene::Vfx::VfxTalmereParameter;

constexpr const auto& kClassNames = Application::Scene::Cut::Clip::kCharacterClipClassNames;

// The recording listeners with the engine's own composition through the
// schedule's origin.
class ComposingListeners : public RecordingListeners {
 public:
  void ComposeTransform(IClip* clip, Actor* actor, const V& baseRotation, const V& basePosition,
                        const V& scale, V& rotation, V& translation) override {
    RecordingListeners::ComposeTransform(clip, actor, baseRotation, basePosition, scale, rotation,
                                         translation);
    YORB::Ulka::Engine::Cut::Listeners::ComposeCutTransform(baseRotation, basePosition, scale, rotation,
                                                            translation);
  }
};

class CharacterClips : public ClipHarnessTest {
 protected:
  void SetUp() override {
    world_ = std::make_unique<SceneWorld>();
    chara_ = std::make_unique<CharaDouble>(world_->log, world_->starts);
    ClipHarnessTest::SetUp();
    SceneObjectStandIn() = chara_.get();
    Register([](Sch::ClipFactory& registry) {
      auto& catalog = AppClip::GetTalmereClipClasses();
      for (const char* name : kClassNames)
        registry.Regist(name, catalog.ToCutCreator(catalog.FindClipCreator(name)));
    });
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    targets_.clear();
    chara_.reset();
    world_.reset();
  }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return world_.get(); }
  P::ClipListenerHolder* MakeHolder() override {
    composing_.Reset();
    holder_ = new RecordingHolder(composing_);
    return holder_;
  }
  // The cut's proxy actors are bound to the stand-in character too.
  void BindProxies() {
    Player().GetActorFactory()->Unregist("ProxyActor");
    Player().GetActorFactory()->Regist("ProxyActor", &Sch::CreateActor<SceneActor>);
  }
  void Restart() {
    TearDown();
    SetUp();
  }

  // Plays a one-clip cut of `name` on the bound actor and runs `frames`.
  void Play(const char* name, const Bytes& record, std::uint8_t version = 0, int frames = 1,
            std::uint8_t actor = kBoundActor) {
    Start(OneClipCut(name, version, record, 20 * kFrameTicks, 0, actor));
    Frame(frames);
  }
  template <class Clip>
  Clip* Played() {
    return dynamic_cast<Clip*>(GetClip(0));
  }

  Log& Calls() { return world_->log; }
  CharaDouble& Chara() { return *chara_; }
  CutManagerDouble& Manager() { return world_->manager; }
  RecordingHolder& TheHolder() { return *holder_; }
  ComposingListeners& Listeners() { return composing_; }

  std::unique_ptr<SceneWorld> world_;
  std::unique_ptr<CharaDouble> chara_;
  // Characters that schedules can be started on, known to the world by id.
  std::vector<std::unique_ptr<TargetDouble>> targets_;
  TargetDouble* AddTarget(std::uint32_t id) {
    targets_.push_back(std::make_unique<TargetDouble>(("t" + std::to_string(id)).c_str(), world_->starts));
    world_->actors[id] = targets_.back().get();
    return targets_.back().get();
  }
  ComposingListeners composing_;
  RecordingHolder* holder_ = nullptr;
};

void ExpectNumbers(const Entry& call, const std::vector<double>& expected, double tolerance = 1e-5) {
  ASSERT_EQ(call.numbers.size(), expected.size()) << call.op;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(call.numbers[i], expected[i], tolerance) << call.op << " number " << i;
}

TEST_F(CharacterClips, EveryClassIsInTheCatalog) {
  auto& catalog = AppClip::GetTalmereClipClasses();
  for (const char* name : kClassNames) EXPECT_NE(catalog.FindClipCreator(name), nullptr) << name;
}

// --- Placement --------------------------------------------------------------

TEST_F(CharacterClips, SetPosWritesTheEnabledComponentsAndSettlesByTheKeepFlag) {
  struct Case {
    const char* name;
    std::array<bool, 3> usePosition;
    std::array<bool, 3> useRotation;
    std::uint8_t keep;
    std::vector<double> position;
    std::vector<double> rotation;
    bool settle;
  };
  const Case cases[] = {
      {"no enables: the character's own values back", {}, {}, 0, {4, 5, 6, 1}, {0.1, 0.2, 0.3, 0}, true},
      {"keep bit set: no settling", {}, {}, 1, {4, 5, 6, 1}, {0.1, 0.2, 0.3, 0}, false},
      {"x and z of the position, y of the rotation",
       {true, false, true},
       {false, true, false},
       2,
       {-1, 5, -3, 1},
       {0.1, 1.5, 0.3, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Files::SetPosClipSpec spec;
    spec.position = {-1, -2, -3};
    spec.rotation = {0.5f, 1.5f, 2.5f};
    spec.usePosition = c.usePosition;
    spec.useRotation = c.useRotation;
    spec.keepFlag = c.keep;
    Start(OneClipCut("TalmereSetPosClip", 0, Files::SetPosRecord(spec), 20 * kFrameTicks, 0, kBoundActor));
    Listeners().State(GetScheduler()->GetActor(kBoundActor)) = {
        {4, 5, 6, 1}, {0.1f, 0.2f, 0.3f, 0}, {1, 1, 1, 1}, true};
    Frame();
    ASSERT_EQ(Calls().Sequence(), "SetPosition SetRotation");
    auto position = c.position;
    position.push_back(c.settle ? 1 : 0);
    auto rotation = c.rotation;
    rotation.push_back(c.settle ? 1 : 0);
    ExpectNumbers(Calls().calls[0], position);
    ExpectNumbers(Calls().calls[1], rotation);
    EXPECT_TRUE(Listeners().Of("ComposeTransform").empty());
  }
}

// The engine's rotation about one axis as a row-vector matrix.
Eigen::Matrix4d Rotation(double angle, const Eigen::Vector3d& axis) {
  Eigen::Matrix4d out = Eigen::Matrix4d::Identity();
  out.topLeftCorner<3, 3>() = Eigen::AngleAxisd(angle, axis).toRotationMatrix().transpose();
  return out;
}
Eigen::Matrix4d Euler(const std::array<double, 3>& a) {
  return Rotation(a[0], Eigen::Vector3d::UnitX()) * Rotation(a[1], Eigen::Vector3d::UnitY()) *
         Rotation(a[2], Eigen::Vector3d::UnitZ());
}

// An actor placed relative to the schedule's origin: the record's placement
// goes through the origin's rotation and translation (row vectors: point x
// rotation x origin rotation + origin translation).
TEST_F(CharacterClips, SetPosThroughTheOriginMatchesEigen) {
  Files::SetPosClipSpec spec;
  spec.position = {3, -2, 7};
  spec.rotation = {0.4f, -0.9f, 1.3f};
  spec.scale = {2, 2, 2};
  spec.usePosition = spec.useRotation = spec.useScale = {true, true, true};
  auto writer =
      OneClipCut("TalmereSetPosClip", 0, Files::SetPosRecord(spec), 20 * kFrameTicks, 0, kBoundActor);
  writer.actors[kBoundActor].value = 1;  // placed at the origin
  Start(writer);
  const std::array<double, 3> originAngles{0.3, 1.1, -0.6};
  const Eigen::RowVector3d originAt(10, 20, -5);
  GetScheduler()->SetRootRotation({0.3f, 1.1f, -0.6f, 0});
  GetScheduler()->SetRootPosition({10, 20, -5, 1});
  Frame();
  ASSERT_EQ(Listeners().Of("ComposeTransform").size(), 1u);
  ASSERT_EQ(Calls().Sequence(), "SetPosition SetRotation");

  const Eigen::Matrix3d origin = Euler(originAngles).topLeftCorner<3, 3>();
  const Eigen::RowVector3d expected = Eigen::RowVector3d(3, -2, 7) * origin + originAt;
  const auto& position = Calls().calls[0].numbers;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(position[i], expected[i], 1e-4) << i;

  // The angles set turn as the record's rotation followed by the origin's.
  const Eigen::Matrix3d wanted = Euler({0.4, -0.9, 1.3}).topLeftCorner<3, 3>() * origin;
  const auto& angles = Calls().calls[1].numbers;
  const Eigen::Matrix3d got = Euler({angles[0], angles[1], angles[2]}).topLeftCorner<3, 3>();
  EXPECT_LT((got - wanted).cwiseAbs().maxCoeff(), 1e-5);
}

TEST_F(CharacterClips, ShowHideShowsOnlyForOne) {
  const std::pair<std::uint8_t, double> cases[] = {{1, 1}, {0, 0}, {2, 0}};
  for (const auto& [show, visible] : cases) {
    SCOPED_TRACE(int(show));
    Restart();
    Play("TalmereShowHideClip", Files::ShowHideRecord(show));
    ASSERT_EQ(Calls().Of("SetVisible").size(), 1u);
    EXPECT_EQ(Calls().Of("SetVisible")[0].numbers[0], visible);
  }
  // No character listener, or an actor without a clip listener: nothing.
  Restart();
  TheHolder().character = nullptr;
  Play("TalmereShowHideClip", Files::ShowHideRecord(1));
  Restart();
  Chara().hasClipListener = false;
  Play("TalmereShowHideClip", Files::ShowHideRecord(1));
  EXPECT_TRUE(Calls().calls.empty());
}

// --- IK limits and physics draw -----------------------------------------------

TEST_F(CharacterClips, IKLimitEntriesAreReadOnlyWhenAskedAndWithinTheRecord) {
  struct Case {
    const char* name;
    bool withEntries;
    std::optional<std::int8_t> count;
    std::size_t written;
    std::size_t expected;
  };
  const Case cases[] = {{"with-entries byte 0, count 3", false, 3, 3, 0},
                        {"two entries", true, 2, 2, 2},
                        {"a count beyond the record", true, 100, 2, 2},
                        {"a negative count", true, -3, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    auto writer = OneClipCut("TalmereIKTargetLimitClip", 0, {}, 20 * kFrameTicks, 0, kBoundActor);
    Files::IKLimitClipSpec spec;
    spec.withEntries = c.withEntries;
    spec.count = c.count;
    spec.setupName = static_cast<std::int16_t>(writer.AddString("arm_ik"));
    spec.targetName = static_cast<std::int16_t>(writer.AddString("hand_r"));
    spec.limits = {1, 2, 3, 4, 5, 6};
    for (std::size_t e = 0; e < c.written; ++e) {
      Files::IKLimitEntrySpec entry;
      entry.nodeName = static_cast<std::int16_t>(writer.AddString("node" + std::to_string(e)));
      for (std::size_t v = 0; v < 24; ++v) entry.vectors[v] = static_cast<float>(100 * e + v);
      spec.entries.push_back(entry);
    }
    writer.blocks[0].clips[0].record = Files::IKTargetLimitRecord(spec);
    Start(writer);
    Frame();
    ASSERT_EQ(Chara().ik.size(), 1u);
    const auto& request = Chara().ik[0];
    EXPECT_EQ(request.setup, "arm_ik");
    EXPECT_EQ(request.target, "hand_r");
    EXPECT_EQ(request.limits[5], 6.0f);
    ASSERT_EQ(request.entries.size(), c.expected);
    for (std::size_t e = 0; e < c.expected; ++e) {
      EXPECT_EQ(request.entries[e].node, "node" + std::to_string(e));
      const auto& last = request.entries[e].vectors[7];
      EXPECT_EQ(last.x, float(100 * e + 21));
      EXPECT_EQ(last.z, float(100 * e + 23));
      EXPECT_EQ(last.w, 1.0f);
    }
  }
  // A missing name requests nothing.
  Restart();
  Files::IKLimitClipSpec spec;
  spec.setupName = -1;
  spec.targetName = 0;
  Play("TalmereIKTargetLimitClip", Files::IKTargetLimitRecord(spec));
  EXPECT_TRUE(Chara().ik.empty());
}

TEST_F(CharacterClips, PhysicsDrawEntriesStepByTheirLengthsAndEndWithTheClip) {
  const std::vector<Files::PhysicsDrawEntrySpec> entries = {{7, 6, 0x04, "cloth"},
                                                            {-2, 9, 0x03, "hair_back"}};
  Start(OneClipCut("TalmerePhysicsEnableDrawClip", 0, Files::PhysicsEnableDrawRecord(3, entries),
                   20 * kFrameTicks, 0, kBoundActor));
  Frame();
  auto* clip = Played<AppClip::TalmerePhysicsEnableDrawClip>();
  ASSERT_NE(clip, nullptr);
  std::vector<std::size_t> offsets;
  clip->ReadEntries(&offsets);
  EXPECT_EQ(offsets, (std::vector<std::size_t>{20, 33}));
  const std::uint8_t* start = clip->GetExtraData() - 52;
  EXPECT_EQ(clip->GetExtraData(), start + 52);  // 20 + 13 + 16 = 49, rounded up
  EXPECT_EQ(clip->GetEndFrame(), 30000);
  ASSERT_EQ(Chara().draw.size(), 1u);
  const auto& request = Chara().draw[0];
  ASSERT_EQ(request.entries.size(), 2u);
  EXPECT_EQ(request.entries[0].name, "cloth");
  EXPECT_EQ(request.entries[0].value, 7);
  EXPECT_TRUE(request.entries[0].flag);
  EXPECT_EQ(request.entries[1].name, "hair_back");
  EXPECT_FALSE(request.entries[1].flag);
  EXPECT_TRUE(Calls().Of("EndPhysicsDraw").empty());
  Frame(4);
  ASSERT_EQ(Calls().Of("EndPhysicsDraw").size(), 1u);

  // End frame 45 is 450000 ticks; a count beyond the record reads what is there.
  Restart();
  Play("TalmerePhysicsEnableDrawClip", Files::PhysicsEnableDrawRecord(45, entries, 200));
  EXPECT_EQ(Played<AppClip::TalmerePhysicsEnableDrawClip>()->GetEndFrame(), 450000);
  ASSERT_EQ(Chara().draw.size(), 1u);
  EXPECT_EQ(Chara().draw[0].entries.size(), 2u);
}

// --- Appearance ---------------------------------------------------------------

struct CallCase {
  const char* name;
  const char* clip;
  std::uint8_t version;
  Bytes record;
  std::string sequence;
  std::vector<double> numbers;  // of the first call
  std::string text;
};

class CharacterCallTable : public CharacterClips {
 protected:
  void Run(const std::vector<CallCase>& cases) {
    for (const CallCase& c : cases) {
      SCOPED_TRACE(c.name);
      Restart();
      Play(c.clip, c.record, c.version, 2);
      ASSERT_EQ(Calls().Sequence(), c.sequence);
      if (c.sequence.empty()) continue;
      ExpectNumbers(Calls().calls[0], c.numbers);
      if (!c.text.empty()) EXPECT_EQ(Calls().calls[0].text, c.text);
    }
  }
};

TEST_F(CharacterCallTable, AppearanceClipsCallTheCharacter) {
  Run({
      {"preset scale", "TalmereScaleClip", 0, Files::ScaleRecord(0, 0, 3, 40), "ScaleToPreset", {3, 40}, ""},
      {"uniform scale, version 0",
       "TalmereScaleClip",
       0,
       Files::ScaleRecord(0, 1, Files::FloatBits(1.5f), 20),
       "ScaleTo",
       {1.5, 1.5, 1.5, 1, 20, 0},
       ""},
      {"uniform scale, version 1 alternate",
       "TalmereScaleClip",
       1,
       Files::ScaleRecord(1, 1, Files::FloatBits(0.5f), 9, true),
       "ScaleTo",
       {0.5, 0.5, 0.5, 1, 9, 1},
       ""},
      {"mode 5 resets with the duration",
       "TalmereScaleClip",
       0,
       Files::ScaleRecord(0, 5, 0, 12),
       "ResetScale",
       {12},
       ""},
      {"version 2 does nothing", "TalmereScaleClip", 2, Files::ScaleRecord(1, 0, 3, 40), "", {}, ""},
      {"shape animation",
       "TalmereCharaShapeAnimeClip",
       0,
       Files::ShapeAnimeRecord("smile", 0.25f, 3),
       "PlayShapeAnimation",
       {0.25, 3},
       "smile"},
      {"node group 33",
       "TalmereCharaNodeGroupMaskClip",
       0,
       Files::NodeGroupMaskRecord(33, false),
       "SetNodeGroupVisible",
       {33, 0},
       ""},
      {"visual",
       "TalmereCharaVisualClip",
       0,
       Files::CharaVisualRecord(4, -7),
       "SetVisualVariant",
       {4, -7},
       ""},
      {"attribute version 0 never refreshes",
       "TalmereCharaAttrShowHideClip",
       0,
       Files::AttrShowHideRecord(0, "cape", 300, true),
       "SetAttributeVisible",
       {300},
       "cape"},
      {"attribute version 1 refreshes",
       "TalmereCharaAttrShowHideClip",
       1,
       Files::AttrShowHideRecord(1, "cape", -1, true),
       "SetAttributeVisible RefreshAttributes",
       {-1},
       "cape"},
      {"shadow switches in order",
       "TalmereCharaShadowOnOffClip",
       0,
       Files::ShadowOnOffRecord(true, false, 2, 0),
       "SetShadowSwitchA SetShadowSwitchB SetShadowSwitchC SetShadowSwitchD",
       {1},
       ""},
      {"light actor version 1 is never excluded",
       "TalmereLightActorClip",
       1,
       Files::LightActorRecord(true),
       "SetLightExcluded SetControllerFlag",
       {0},
       ""},
      {"light actor version 0 excluded",
       "TalmereLightActorClip",
       0,
       Files::LightActorRecord(true),
       "SetLightExcluded SetControllerFlag",
       {1},
       ""},
  });
}

// Characters of type 3 without status flag 0x20000 are the cut's group 2.
TEST_F(CharacterClips, LightActorFollowsItsCharacterGroupsFlag) {
  const struct {
    std::int32_t type;
    std::uint32_t flags;
    double expected;
  } cases[] = {{0, 0, 1}, {3, 0, 0}, {3, 0x20000, 1}};
  for (const auto& c : cases) {
    Restart();
    Chara().characterType = c.type;
    Chara().statusFlags = c.flags;
    Play("TalmereLightActorClip", Files::LightActorRecord(false));
    ASSERT_EQ(Calls().Of("SetControllerFlag").size(), 1u);
    ExpectNumbers(Calls().Of("SetControllerFlag")[0], {1, c.expected});
  }
  // Without the cut manager actor only the exclusion is set.
  Restart();
  world_->hasManager = false;
  Play("TalmereLightActorClip", Files::LightActorRecord(false));
  EXPECT_EQ(Calls().Sequence(), "SetLightExcluded");
}

TEST_F(CharacterClips, ColorFadeStartsOnceOnEntryOrOnFinish) {
  const Bytes record = Files::ColorFadeRecord(0, 45, 2, {1, 0, 0, 1}, {0, 0, 1, 0.5f});
  Play("TalmereCharaColorFadeClip", record, 0, 3);
  ASSERT_EQ(Calls().Of("StartColorFade").size(), 1u);
  ExpectNumbers(Calls().Of("StartColorFade")[0], {1, 0, 0, 1, 0, 0, 1, 0.5, 2, 45});

  // Bound only after entry: the fade starts when the clip finishes.
  Restart();
  SceneObjectStandIn() = nullptr;
  Start(OneClipCut("TalmereCharaColorFadeClip", 0, record, 20 * kFrameTicks, 0, kBoundActor));
  Frame();
  EXPECT_TRUE(Calls().calls.empty());
  SceneObjectStandIn() = chara_.get();
  auto* clip = Played<AppClip::TalmereCharaColorFadeClip>();
  ASSERT_NE(clip, nullptr);
  clip->OnFinish(Sch::ClipParameter{GetScheduler()});
  clip->OnFinish(Sch::ClipParameter{GetScheduler()});
  EXPECT_EQ(Calls().Of("StartColorFade").size(), 1u);

  // Kind 1 fades nothing.
  Restart();
  Play("TalmereCharaColorFadeClip", Files::ColorFadeRecord(1, 45, 2, {}, {}), 0, 3);
  EXPECT_TRUE(Calls().calls.empty());
}

TEST_F(CharacterClips, ClassIdRegistersTheProxyByLiteralOrRegister) {
  BindProxies();
  Start(OneClipCut("TalmereCharaActorClassIdClip", 0, Files::ActorClassIdRecord(1, 42), 20 * kFrameTicks, 0,
                   kProxyActor));
  Frame();
  ASSERT_EQ(Calls().Of("RegisterCutActor").size(), 1u);
  ExpectNumbers(Calls().Of("RegisterCutActor")[0], {42});
  EXPECT_EQ(Calls().Of("RegisterCutActor")[0].text, "proxy");

  Restart();
  BindProxies();
  Start(OneClipCut("TalmereCharaActorClassIdClip", 0, Files::ActorClassIdRecord(0, 3), 20 * kFrameTicks, 0,
                   kProxyActor));
  GetScheduler()->GetRegisters().SetNumber(3, 1234);
  Frame();
  ASSERT_EQ(Calls().Of("RegisterCutActor").size(), 1u);
  ExpectNumbers(Calls().Of("RegisterCutActor")[0], {1234});

  // Not a proxy, class -1, or another source: nothing.
  for (const auto& [record, actor] : {std::pair{Files::ActorClassIdRecord(1, 42), kBoundActor},
                                      std::pair{Files::ActorClassIdRecord(1, -1), kProxyActor},
                                      std::pair{Files::ActorClassIdRecord(2, 42), kProxyActor}}) {
    Restart();
    BindProxies();
    Play("TalmereCharaActorClassIdClip", record, 0, 1, actor);
    EXPECT_TRUE(Calls().calls.empty());
  }
}

// --- Face and idle layers -------------------------------------------------------

TEST_F(CharacterCallTable, FacialClipsCallTheCharacter) {
  Run({
      {"blink", "TalmereFacialBlinkClip", 0, Files::WordsRecord({3}), "SetBlinkMode", {3}, ""},
      {"lip sync", "TalmereFacialLipSyncClip", 0, Files::WordsRecord({2, 9}), "SetLipSyncMode", {2, 9}, ""},
      {"ignore blink",
       "TalmereFacialIgnoreBlinkClip",
       0,
       Files::WordsRecord({-1}),
       "SuppressBlink",
       {-1},
       ""},
      {"ignore lip sync",
       "TalmereFacialIgnoreLipSyncClip",
       0,
       Files::WordsRecord({30}),
       "SuppressLipSync",
       {30},
       ""},
      {"pose of a cut",
       "TalmereFacialPoseForSchClip",
       0,
       Files::FacialPoseRecord("angry", 5, 6),
       "SetFacialPose",
       {5, 6, -1},
       "angry"},
      {"pose of a motion schedule",
       "TalmereFacialPoseForMccClip",
       0,
       Files::FacialPoseMccRecord("sad", 1, 2, 3),
       "SetFacialPose",
       {1, 2, 4},
       "sad"},
      {"auto wave start",
       "TalmereAutoWaveStartClip",
       0,
       Files::WordsRecord({150}),
       "StartAutoWave",
       {1.5},
       ""},
      {"auto wave end", "TalmereAutoWaveEndClip", 0, Files::WordsRecord({0}), "EndAutoWave", {0}, ""},
      {"additive motion and resets in their order",
       "TalmereMccStopAndAutoWaveClip",
       0,
       Files::MccStopAndAutoWaveRecord(2, {1, 1, 1, 1, 1}),
       "PlayAdditiveMotion ResetBodyPart ResetBodyPart ResetBodyPart ResetBodyPart ResetBodyPart",
       {0},
       "cbna_add_lfix"},
      {"index 7: no additive motion, the resets still run",
       "TalmereMccStopAndAutoWaveClip",
       0,
       Files::MccStopAndAutoWaveRecord(7, {0, 1, 0, 0, 1}),
       "ResetBodyPart ResetBodyPart",
       {},
       "y_ude_r"},
      {"queued action end", "TalmereNqActionEndClip", 0, Files::WordsRecord({0}), "EndQueuedAction", {0}, ""},
  });
  // The resets run hara, ude_r, ude_l, asi_r, asi_l whatever the record's field order.
  Restart();
  Play("TalmereMccStopAndAutoWaveClip", Files::MccStopAndAutoWaveRecord(0, {1, 1, 1, 1, 1}));
  std::string parts;
  for (const Entry& e : Calls().Of("ResetBodyPart")) parts += e.text + " ";
  EXPECT_EQ(parts, "y_hara y_ude_r y_ude_l y_asi_r y_asi_l ");
}

TEST_F(CharacterClips, QueuedActionStartsInTheFirstIdlePassOnly) {
  Start(OneClipCut("TalmereNqActionStartClip", 0, Files::WordsRecord({0}), 20 * kFrameTicks, 0, kBoundActor));
  Frame();
  auto* clip = Played<AppClip::TalmereNqActionStartClip>();
  ASSERT_NE(clip, nullptr);
  Frame(4);
  EXPECT_EQ(Calls().Of("StartQueuedAction").size(), 1u);
  EXPECT_EQ(clip->GetHoldMode(), 0);
}

// --- Action control and sounds --------------------------------------------------

TEST_F(CharacterCallTable, ActionClipsCallTheCharacter) {
  Run({
      {"client move stop",
       "TalmereClientMoveStopClip",
       0,
       Files::WordsRecord({4}),
       "StopClientMovement",
       {4},
       ""},
      {"server move stop",
       "TalmereServerMoveStopClip",
       0,
       Files::WordsRecord({5}),
       "StopServerMovement",
       {5},
       ""},
      {"status index 0",
       "TalmereActionMainStatusDummyClip",
       0,
       Files::WordsRecord({0}),
       "SetMainStatusDummy",
       {2},
       ""},
      {"status index 1",
       "TalmereActionMainStatusDummyClip",
       0,
       Files::WordsRecord({1}),
       "SetMainStatusDummy",
       {7},
       ""},
      {"status index 4",
       "TalmereActionMainStatusDummyClip",
       0,
       Files::WordsRecord({4}),
       "SetMainStatusDummy",
       {3},
       ""},
      {"status index 5",
       "TalmereActionMainStatusDummyClip",
       0,
       Files::WordsRecord({5}),
       "SetMainStatusDummy",
       {7},
       ""},
      {"status index 6 has no entry",
       "TalmereActionMainStatusDummyClip",
       0,
       Files::WordsRecord({6}),
       "",
       {},
       ""},
      {"status index -1 has no entry",
       "TalmereActionMainStatusDummyClip",
       0,
       Files::WordsRecord({-1}),
       "",
       {},
       ""},
      {"direct sound, kind code 20",
       "TalmereCharaActionSoundClip",
       0,
       Files::ActionSoundRecord(-1, 20, 2, 3),
       "PlayActionSound",
       {6, 12, -1, 0},
       ""},
      {"direct sound, kind code 3",
       "TalmereCharaActionSoundClip",
       0,
       Files::ActionSoundRecord(-1, 3, 0, 11),
       "PlayActionSound",
       {2, 0, -1, 0},
       ""},
      {"sound base without a parameter",
       "TalmereCharaActionSoundClip",
       0,
       Files::ActionSoundRecord(100, 0, 0, 0),
       "",
       {},
       ""},
      {"action select without a parameter",
       "TalmereActionSelectClip",
       0,
       Files::NameRecord("slash", 32),
       "",
       {},
       ""},
  });
}

TEST_F(CharacterClips, ActionClipsUseTheSchedulesActionParameter) {
  const std::pair<const char*, Bytes> cases[] = {
      {"TalmereActionSelectClip", Files::NameRecord("slash", 32)},
      {"TalmereActionSelectAttackClip", {}},
      {"TalmereActionSelectDamageMccClip", {}},
      {"TalmereActionSubStatusSchKickClip", Files::WordsRecord({0})},
      {"TalmerePutActionLogClip", Files::PutActionLogRecord()},
  };
  const char* expected[] = {"SelectAction", "SelectAttackAction", "SelectDamageAction",
                            "KickSubStatusSchedule", "EnterActionLog"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].first);
    Restart();
    Vfx action;
    action.SetStateValue(31);
    Start(OneClipCut(cases[i].first, 0, cases[i].second, 20 * kFrameTicks, 0, kBoundActor));
    SetScheduleParameter(&action);
    Frame();
    ASSERT_EQ(Calls().Sequence(), expected[i]);
    ExpectNumbers(Calls().calls[0], {31});
    if (i == 0) EXPECT_EQ(Calls().calls[0].text, "slash");
    SetScheduleParameter(nullptr);
  }
}

// Sound base 100: a kind 7 target of field 5 plays kind 7 index 109, a dodge
// is skipped, a kind 2 target of field 15 plays kind 8 index 139, a field
// without a column and an empty flag word are skipped.
TEST_F(CharacterClips, ActionSoundPlaysPerTargetOfTheResult) {
  Vfx action;
  action.SetActionResult(Files::CastResultBlock(9, {{1, 0, Files::CastTargetFlags(7, 0, 5)},
                                                    {2, 0, Files::CastTargetFlags(7, 1, 5)},
                                                    {3, 0, Files::CastTargetFlags(2, 0, 15)},
                                                    {4, 0, Files::CastTargetFlags(1, 0, 6)},
                                                    {5, 0, 0},
                                                    {6, 0, Files::CastTargetFlags(3, 0, 1)},
                                                    {7, 0, Files::CastTargetFlags(1, 0, 1)}}));
  Start(OneClipCut("TalmereCharaActionSoundClip", 0, Files::ActionSoundRecord(100, 0, 0, 0), 20 * kFrameTicks,
                   0, kBoundActor));
  SetScheduleParameter(&action);
  Frame();
  const auto calls = Calls().Of("PlayActionSound");
  ASSERT_EQ(calls.size(), 3u);
  ExpectNumbers(calls[0], {7, 109, -1, 0});
  ExpectNumbers(calls[1], {8, 139, -1, 0});
  ExpectNumbers(calls[2], {7, 99, -1, 0});
  SetScheduleParameter(nullptr);
}

TEST_F(CharacterCallTable, WeaponClipsPassTheirWordsInOrder) {
  Run({
      {"auto const: the word at 20 first",
       "TalmereWeaponAutoConstClip",
       0,
       Files::WordsRecord({11, 22}),
       "SetWeaponAutoConst",
       {22, 11},
       ""},
      {"auto scale",
       "TalmereWeaponAutoScaleClip",
       0,
       Files::WordsRecord({11, 22, 33}),
       "SetWeaponAutoScale",
       {22, 11, 33},
       ""},
      {"animation",
       "TalmereWeaponAnimationClip",
       0,
       Files::WeaponAnimationRecord(2, "swing", 4, 3),
       "PlayWeaponAnimation",
       {2, 3, 4},
       "swing"},
  });
  Restart();
  Chara().hasClipListener = false;
  Play("TalmereWeaponAutoConstClip", Files::WordsRecord({11, 22}));
  EXPECT_TRUE(Calls().calls.empty());
}

// --- Queries, results and chants ----------------------------------------------

TEST_F(CharacterClips, QueriesAnswerThirtyTwoBitValuesOrMinusOne) {
  struct Case {
    const char* name;
    const char* clip;
    std::int32_t actor;
    std::int32_t kind;
    bool listener;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"appearance kind 21", "TalmereGetActorNumberClip", kBoundActor, 21, true, 2100},
      {"appearance kind outside the table", "TalmereGetActorNumberClip", kBoundActor, 40, true, -1},
      {"an unbound actor", "TalmereGetActorNumberClip", kCommonActor, 21, true, -1},
      {"no character listener", "TalmereGetActorNumberClip", kBoundActor, 21, false, -1},
      {"character category", "TalmereGetActorCategoryClip", kBoundActor, 0, true, 3},
      {"body category", "TalmereGetActorCategoryClip", kBoundActor, 1, true, 5},
      {"category kind 2", "TalmereGetActorCategoryClip", kBoundActor, 2, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    if (!c.listener) TheHolder().character = nullptr;
    // The queried actor is the record's word at 20, not the header's actor byte.
    Play(c.clip, Files::ActorQueryRecord(c.actor, c.kind), 0, 1, kCommonActor);
    const Sch::ClipBase* clip = GetClip(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetValue16(), c.expected);
  }
}

TEST_F(CharacterClips, ReturnRegisterActsOnSourceZeroOnly) {
  Play("TalmereReturnRegisterClip", Files::WordsRecord({0, 6}));
  ASSERT_EQ(Calls().Sequence(), "SetResultRegister");
  ExpectNumbers(Calls().calls[0], {6});
  Restart();
  Play("TalmereReturnRegisterClip", Files::WordsRecord({1, 6}));
  EXPECT_TRUE(Calls().calls.empty());
}

// The pending stop reports the result and holds the schedule's time until
// the game answers with new cut registers through the cut manager actor.
TEST_F(CharacterClips, PendingStopHoldsUntilNewRegistersArrive) {
  Start(
      OneClipCut("TalmerePendingStopClip", 0, Files::WordsRecord({0, 4}), 20 * kFrameTicks, 0, kCommonActor));
  Frame();
  auto* clip = GetClip(0);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(Calls().Of("ReturnResult").size(), 1u);
  ExpectNumbers(Calls().Of("ReturnResult")[0], {4});
  EXPECT_EQ(clip->GetHoldMode(), 1);
  Frame(5);
  EXPECT_EQ(clip->GetHoldMode(), 1);
  EXPECT_EQ(GetScheduler()->GetHoldingCount(), 1u);
  Manager().SetCutRegisters();
  Frame();
  EXPECT_EQ(clip->GetHoldMode(), 0);

  // Entered after the result was sent: no hold.
  Restart();
  Manager().resultSent = true;
  Play("TalmerePendingStopClip", Files::WordsRecord({0, 4}), 0, 1, kCommonActor);
  EXPECT_EQ(GetClip(0)->GetHoldMode(), 0);
}

TEST_F(CharacterClips, ChantSyncHoldsUntilTheStateValueArrives) {
  Vfx action;
  Start(OneClipCut("TalmereChantSyncClip", 0, {}, 20 * kFrameTicks, 0, kCommonActor));
  SetScheduleParameter(&action);
  Frame(4);
  auto* clip = Played<AppClip::TalmereChantSyncClip>();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetHoldMode(), 1);
  action.SetStateValue(7);
  Frame();
  EXPECT_EQ(clip->GetHoldMode(), 0);
  EXPECT_EQ(clip->GetValue(), 7);
  SetScheduleParameter(nullptr);
}

TEST_F(CharacterClips, CancelChantPlaysItsCutWhenEnabled) {
  Play("TalmereCancelChantSyncClip", Files::CancelChantRecord(1, "chant_break_0123"));
  ASSERT_EQ(Calls().Sequence(), "PlayCut");
  EXPECT_EQ(Calls().calls[0].text, "chant_break_0123");
  Restart();
  Play("TalmereCancelChantSyncClip", Files::CancelChantRecord(2, "chant_break"));
  Play("TalmereCastResultClip", {});
  EXPECT_TRUE(Calls().calls.empty());
}

// --- Schedules on the action's targets ----------------------------------------

std::vector<std::string> ActorsOf(const std::vector<StartRecord>& starts) {
  std::vector<std::string> out;
  for (const StartRecord& s : starts) out.push_back(s.actor);
  return out;
}

// Three targets with interval 2: the entry pass starts the first, then one
// every two passes; each copy of the parameter selects its target.
TEST_F(CharacterClips, TargetSchedulesStartTwoPassesApart) {
  for (const bool select : {true, false}) {
    SCOPED_TRACE(select ? "select target" : "target index");
    Restart();
    Vfx action;
    for (std::uint32_t id : {11u, 12u, 13u}) {
      AddTarget(id);
      action.AddTarget({Application::Scene::Vfx::ParameterKey::kTarget, id, 0});
    }
    world_->resources[{nullptr, "hit_sch"}] = 5;
    world_->actors.erase(12);  // the second target has no actor: nothing started, 0 recorded
    Start(OneClipCut("TalmereTargetSchClip", 0, Files::TargetSchRecord("hit_sch", 2, select),
                     20 * kFrameTicks, 0, kProxyActor));
    SetScheduleParameter(&action);
    const std::vector<std::size_t> expected = {1, 1, 1, 1, 2};
    for (std::size_t frame = 0; frame < expected.size(); ++frame) {
      Frame();
      EXPECT_EQ(world_->starts.size(), expected[frame]) << "frame " << frame + 1;
    }
    EXPECT_EQ(ActorsOf(world_->starts), (std::vector<std::string>{"t11", "t13"}));
    EXPECT_EQ(action.GetStartResults(), (std::vector<std::uint32_t>{1, 0, 1}));
    EXPECT_EQ(GetClip(0)->GetHoldMode(), 0);
    ASSERT_EQ(world_->starts.size(), 2u);
    EXPECT_EQ(world_->starts[1].resource, 5);
    if (select) {
      EXPECT_EQ(world_->starts[1].currentTarget, 13u);
      EXPECT_EQ(world_->starts[1].cursor, 0);
    } else {
      EXPECT_EQ(world_->starts[1].cursor, 2);
    }
    SetScheduleParameter(nullptr);
  }
}

// The caster's targets: entry 0 skipped on request, empty flag words and kind
// 5 never, one schedule per key byte; the clip holds until its schedules are
// released and hands the parameter's state value on to them.
TEST_F(CharacterClips, CasterSchedulesPerKeyUntilReleased) {
  namespace F = CutDataFiles::Chara;
  Vfx action;
  action.SetActionResult(F::CastResultBlock(9, {{20, 0, F::CastTargetFlags(1, 0, 1), 7},
                                                {21, 0, F::CastTargetFlags(1, 0, 1), 1},
                                                {22, 0, F::CastTargetFlags(2, 0, 1), 1},
                                                {23, 0, F::CastTargetFlags(5, 0, 1), 2},
                                                {24, 0, 0, 3},
                                                {25, 0, F::CastTargetFlags(2, 0, 1), 4}}));
  for (std::uint32_t id : {21u, 25u}) Chara().targets[id] = AddTarget(id);
  world_->resources[{chara_.get(), "cast_sch"}] = 8;
  Start(OneClipCut("TalmereCasterSchClip", 0, Files::CasterSchRecord("cast_sch", 1, true), 20 * kFrameTicks,
                   0, kBoundActor));
  SetScheduleParameter(&action);
  Frame();
  auto* clip = dynamic_cast<AppClip::TalmereCasterSchClip*>(GetClip(0));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetTargets(), (std::vector<std::uint32_t>{21, 25}));
  Frame(2);
  ASSERT_EQ(ActorsOf(world_->starts), (std::vector<std::string>{"t21", "t25"}));
  for (const StartRecord& s : world_->starts) {
    EXPECT_EQ(s.mainTarget, 900);
    EXPECT_EQ(s.resource, 8);
    EXPECT_EQ(s.targetIds.size(), 1u);
  }
  EXPECT_EQ(world_->starts[1].targetIds[0], 25u);
  action.SetStateValue(6);
  EXPECT_EQ(world_->starts[0].schedule->states, (std::vector<std::uint32_t>{6}));
  Frame(4);
  EXPECT_EQ(clip->GetHoldMode(), 2) << "waits for its schedules";
  for (const StartRecord& s : world_->starts) s.schedule->Release();
  Frame();
  EXPECT_EQ(clip->GetHoldMode(), 0);
  SetScheduleParameter(nullptr);
}

TEST_F(CharacterClips, CasterWithoutTargetsSchedulesTheMainTarget) {
  Vfx action;
  action.SetActionResult(CutDataFiles::Chara::CastResultBlock(31, {}));
  Chara().targets[31] = AddTarget(31);
  world_->resources[{nullptr, "cast_sch"}] = 2;
  Start(OneClipCut("TalmereCasterSchClip", 0, Files::CasterSchRecord("cast_sch", 0, false), 20 * kFrameTicks,
                   0, kBoundActor));
  SetScheduleParameter(&action);
  Frame();
  EXPECT_EQ(ActorsOf(world_->starts), (std::vector<std::string>{"t31"}));
  SetScheduleParameter(nullptr);
}

// Listen limit 1 with a non-empty selected text: started but not kept, so the
// clip lets its schedule go on at once; limit 0: kept until released. A proxy
// whose game actor lacks the schedule uses the cut's, with main target -1.
TEST_F(CharacterClips, ManagedCasterTracksWhatItListensTo) {
  struct Case {
    const char* name;
    std::int8_t limit;
    bool ownResource;
    std::int32_t mainTarget;
    std::size_t kept;
  };
  const Case cases[] = {{"limit 1, text set: not kept", 1, true, 41, 0},
                        {"limit 0: kept", 0, true, 41, 1},
                        {"the cut's schedule: main target -1", 0, false, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    BindProxies();
    Vfx action;
    action.AddTarget({Application::Scene::Vfx::ParameterKey::kTarget, 41, 0});
    action.SelectTarget(0);
    AddTarget(41);
    world_->resources[{c.ownResource ? world_->actors[41] : nullptr, "cure_sch"}] = 3;
    Start(OneClipCut("TalmereCasterManagedSchClip", 0,
                     Files::CasterManagedSchRecord("cure_sch", c.limit, false, 'x', 0), 20 * kFrameTicks, 0,
                     kProxyActor));
    SetScheduleParameter(&action);
    Frame();
    auto* clip = dynamic_cast<AppClip::TalmereCasterManagedSchClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(ActorsOf(world_->starts), (std::vector<std::string>{"chara"}));
    EXPECT_EQ(world_->starts[0].mainTarget, c.mainTarget);
    EXPECT_EQ(clip->GetStarted().GetCount(), c.kept);
    EXPECT_EQ(clip->GetStartAttempts(), 1);
    EXPECT_EQ(action.GetStartResults(), (std::vector<std::uint32_t>{1}));
    Frame();
    EXPECT_EQ(clip->GetHoldMode(), c.kept == 0 ? 0 : 2);
    if (c.kept != 0) {
      world_->starts[0].schedule->Release();
      Frame();
      EXPECT_EQ(clip->GetHoldMode(), 0);
    }
    SetScheduleParameter(nullptr);
  }
}

// Without any parameter record the schedule clips ask to finish at once.
TEST_F(CharacterClips, ScheduleClipsWithoutAParameterStartNothing) {
  const std::pair<const char*, Bytes> cases[] = {
      {"TalmereTargetSchClip", Files::TargetSchRecord("a", 1, false)},
      {"TalmereCasterSchClip", Files::CasterSchRecord("a", 1, false)},
      {"TalmereCasterManagedSchClip", Files::CasterManagedSchRecord("a", 0, false, 0, 0)}};
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    Restart();
    Play(name, record, 0, 3, kProxyActor);
    EXPECT_TRUE(world_->starts.empty());
  }
}

// The effect and action clips in the place of the engine's, as the
// scheduler manager registers them; the action clip records the calls the
// effect-list clips make on it.
Log& ActionClipLog() {
  static Log log;
  return log;
}
class RecordingActionClip : public AppClip::TalmereActionClip {
 public:
  using TalmereActionClip::TalmereActionClip;
  void EndEffects() override { ActionClipLog().Add("EndEffects", {static_cast<double>(GetClipIndex())}); }
  void SetEffectStage(std::int32_t stage) override {
    ActionClipLog().Add("SetEffectStage", {static_cast<double>(GetClipIndex()), static_cast<double>(stage)});
  }
};

class ActionEffectClips : public CharacterClips {
 protected:
  void SetUp() override {
    CharacterClips::SetUp();
    Register([](Sch::ClipFactory& registry) {
      registry.Unregist("EffectClip");
      registry.Regist("EffectClip", &Sch::CreateClip<AppClip::TalmereEffectClip>);
      registry.Unregist("ActionClip");
      registry.Regist("ActionClip", &Sch::CreateClip<RecordingActionClip>);
    });
  }
  // A one-effect cut of the bound actor with an effect leaf.
  CutDataFiles::CutFileWriter EffectCut(std::uint8_t flags = 0) {
    CutDataFiles::EffectClipSpec spec;
    spec.end = 6 * kFrameTicks;
    spec.flags = flags;
    spec.identifier = 42;
    CutDataFiles::CutFileWriter writer =
        OneClipCut("EffectClip", 0, CutDataFiles::EffectRecord(spec), 20 * kFrameTicks, 0, kBoundActor);
    writer.effectName = "spark";
    return writer;
  }
};

// The level is min(n - 1, 9) of the action's 7-bit level, taken unsigned.
TEST_F(ActionEffectClips, TheEffectActorTakesTheTargetsLevelAndStageBeforeTheEffectIsMade) {
  const std::pair<std::uint32_t, std::uint8_t> levels[] = {{0, 9}, {1, 0}, {10, 9}, {11, 9}, {5, 4}};
  for (const auto& [n, level] : levels) {
    SCOPED_TRACE(n);
    Restart();
    Vfx action;
    action.AddTarget({Application::Scene::Vfx::ParameterKey::kTarget, 501, 0});
    action.AddTarget({Application::Scene::Vfx::ParameterKey::kTarget, 502, 0});
    action.SelectTarget(0);
    action.SetTargetCursor(1);
    action.GetActionBlock().levelWord = n << 4;
    action.SetEffectStage(3);
    Start(EffectCut());
    SetScheduleParameter(&action);
    Frame();
    const auto& effectActor = chara_->effectActor;
    EXPECT_EQ(effectActor.GetTargetId(), 501u);
    EXPECT_EQ(effectActor.GetSelectedTargetId(), 502u);
    EXPECT_EQ(effectActor.GetLevel(), level);
    EXPECT_EQ(effectActor.GetStage(), 3);
    EXPECT_EQ(Listeners().Of("CreateEffect").size(), 1u);
    // A stage set after the effect ended reaches no effect actor.
    auto* clip = dynamic_cast<AppClip::TalmereEffectClip*>(GetClip(0));
    ASSERT_NE(clip, nullptr);
    clip->OnEffectEnded(clip->GetEffect());
    clip->SetStage(7);
    EXPECT_EQ(effectActor.GetStage(), 3);
    SetScheduleParameter(nullptr);
  }
}

// The effect the clip made follows the character's model state and lights
// while it runs (the model object hands them to the character's current
// effect actor, which passes them on to the effects entered into it), and
// no longer once it or the clip has ended, whichever way that happens.
TEST_F(ActionEffectClips, TheClipsEffectFollowsTheModelStateAndLightsUntilItEnds) {
  enum class End { kEffectEnded, kClipFinished, kEffectReleased };
  struct Case {
    const char* name;
    std::uint8_t flags;
    End end;
  };
  const Case cases[] = {
      {"the effect reports its end", 0, End::kEffectEnded},
      {"the clip finishes", 0, End::kClipFinished},
      {"the clip finishes and keeps its effect", P::EffectClip::kKeepFlag, End::kClipFinished},
      {"the effect is released while the clip runs", 0, End::kEffectReleased},
  };
  constexpr std::int32_t kStateBefore = 0x11;
  constexpr std::int32_t kStateWhileRunning = 0x22;
  constexpr std::int32_t kStateAfter = 0x33;
  int lights[3] = {};
  const auto lightsOf = [&](int i) { return reinterpret_cast<std::uintptr_t>(&lights[i]); };
  const auto lightSetOf = [&](int i) { return reinterpret_cast<P::LightSet*>(&lights[i]); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Application::Scene::Model::TalmereModelObject model(chara_.get(), nullptr);
    auto& effectActor = chara_->effectActor;
    // Set before the clip starts: the effect takes it when it joins.
    model.SetModelState(kStateBefore);
    model.SetLightSet(lightsOf(0));
    Start(EffectCut(c.flags));
    Frame();
    ASSERT_EQ(Listeners().effects.size(), 1u);
    FakeEffect* effect = Listeners().effects[0].get();
    EXPECT_EQ(effect->option, static_cast<std::uint32_t>(kStateBefore));
    EXPECT_EQ(effect->lightSet, lightSetOf(0));
    EXPECT_EQ(effectActor.GetEffectCount(), 1u);
    EXPECT_EQ(effect->GetListenerCount(), 2u);  // the clip and the effect actor

    model.SetModelState(kStateWhileRunning);
    model.SetLightSet(lightsOf(1));
    EXPECT_EQ(effect->option, static_cast<std::uint32_t>(kStateWhileRunning));
    EXPECT_EQ(effect->lightSet, lightSetOf(1));

    switch (c.end) {
      case End::kEffectEnded:
        effect->ReportEnded();
        break;
      case End::kClipFinished:
        Frame(8);
        EXPECT_EQ(Listeners().Of("DetachEffect").size(), 1u);
        break;
      case End::kEffectReleased:
        Listeners().effects.clear();
        effect = nullptr;
        Frame();
        break;
    }
    EXPECT_EQ(effectActor.GetEffectCount(), 0u);
    model.SetModelState(kStateAfter);
    model.SetLightSet(lightsOf(2));
    EXPECT_EQ(effectActor.GetState(), kStateAfter);
    if (effect != nullptr) {
      EXPECT_EQ(effect->GetListenerCount(), 0u);
      EXPECT_EQ(effect->option, static_cast<std::uint32_t>(kStateWhileRunning));
      EXPECT_EQ(effect->lightSet, lightSetOf(1));
    }
  }
}

TEST_F(ActionEffectClips, WithTheDisplaySwitchOffAnEffectClipEndsInItsFirstPassWithoutAnEffect) {
  AppClip::SetEffectDisplay(false);
  Start(EffectCut());
  Frame();
  AppClip::SetEffectDisplay(true);
  EXPECT_TRUE(Listeners().Of("CreateEffect").empty());
  // The finish request is served in the same pass.
  EXPECT_GE(GetClip(0)->GetState(), static_cast<std::int32_t>(Sch::ClipState::kExited));
  EXPECT_EQ(chara_->effectActor.GetStage(), 0);
  // Without an effect actor the clip makes no effect either.
  Restart();
  chara_->hasEffectActor = false;
  Start(EffectCut());
  Frame();
  EXPECT_TRUE(Listeners().Of("CreateEffect").empty());
}

// Clips 0-3 of one block: the list clip, an action clip, a show/hide clip
// and another action clip; the list names 1, 99 (no clip), 2 (no action)
// and 3.
TEST_F(ActionEffectClips, EffectListClipsReachOnlyTheActionClipsTheyName) {
  struct Case {
    const char* name;
    const char* listClass;
    Bytes record;
    const char* call;
    std::vector<std::vector<double>> numbers;
  };
  const Case cases[] = {
      {"end", "TalmereEffectEndClip", Files::EffectEndRecord({1, 99, 2, 3}), "EndEffects", {{1}, {3}}},
      {"A to B",
       "TalmereEffectAtoBClip",
       Files::EffectAtoBRecord({1, 99, 2, 3}),
       "SetEffectStage",
       {{1, 2}, {3, 2}}},
      {"an empty list", "TalmereEffectEndClip", Files::EffectEndRecord({}), "EndEffects", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    CutDataFiles::CutFileWriter writer =
        OneClipCut(c.listClass, 0, c.record, 20 * kFrameTicks, kFrameTicks, kBoundActor);
    writer.clipClasses.push_back({"ActionClip", 0});
    writer.clipClasses.push_back({"TalmereShowHideClip", 0});
    CutDataFiles::SubClipSpec spec;
    spec.endTime = 10 * kFrameTicks;
    for (std::uint8_t cls : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{1}}) {
      CutDataFiles::Clip clip;
      clip.clipClass = cls;
      clip.actor = kBoundActor;
      clip.record = cls == 1 ? CutDataFiles::ActionClipRecord(spec) : Files::ShowHideRecord(1);
      writer.blocks[0].clips.push_back(clip);
    }
    ActionClipLog().calls.clear();
    Start(writer);
    Frame(3);
    const auto calls = ActionClipLog().Of(c.call);
    ASSERT_EQ(calls.size(), c.numbers.size());
    for (std::size_t i = 0; i < calls.size(); ++i) ExpectNumbers(calls[i], c.numbers[i]);
  }
}

}  // namespace
