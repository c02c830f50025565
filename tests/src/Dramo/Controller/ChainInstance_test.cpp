#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Cloth/ChainObject.h"
#include "src/Dramo/Cloth/ClothMath.h"
#include "src/Dramo/Cloth/Constraints.h"
#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/WorldPhysics.h"
#include "src/Dramo/Data/DrfReader.h"
#include "tests/src/Dramo/Controller/ControllerFixtures.h"

namespace YORB::Ulka::Engine::Dramo::Controller {
namespace {

using Misc::ChainInstance;
using Testing::FakeSkeleton;
using Testing::HairEntry;
using Testing::MessageLog;

constexpr float kFrame = 1.0f / 60.0f;

// A character: skeleton, physics instance and its written data image.
struct Character {
  explicit Character(std::vector<DrfFiles::EntryDesc> entries, PhysicsSystem* system = nullptr)
      : instance(system) {
    Testing::AddHairSkeleton(skeleton);
    DrfFiles::DrfDesc desc;
    desc.entries = std::move(entries);
    image = DrfFiles::WriteDrf(desc);
    instance.SetJointProxy(&skeleton);
    attached = AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr);
  }
  // One 60-Hz frame as the model object steps it.
  void Frame() {
    instance.SetStepCount(1.0f);
    instance.Step(kFrame);
  }
  ChainInstance* Chain(std::int32_t entry) const {
    auto* sub = instance.GetSubInstance(entry);
    return sub != nullptr && sub->GetKind() == Misc::kChainInstance ? static_cast<ChainInstance*>(sub)
                                                                    : nullptr;
  }

  FakeSkeleton skeleton;
  DrfFiles::Bytes image;
  PhysicsInstance instance;
  bool attached = false;
};

TEST(ChainInstance, HairFromWrittenDataHangsUnderGravityAndWritesTheBones) {
  Character c({HairEntry("hair", true)});
  ASSERT_TRUE(c.attached);
  ChainInstance* chain = c.Chain(0);
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->GetChainCount(), 1u);
  EXPECT_TRUE(chain->IsEnabled());
  EXPECT_EQ(chain->GetWeight(), 1.0f);
  const Math::Vector rootBefore = c.skeleton.WorldPosition(2);
  for (int f = 0; f < 120; ++f) c.Frame();
  const ClothDynamics::ChainObject& strand = *chain->GetChain(0);
  EXPECT_NEAR(strand.Joint(0)->position.x, rootBefore.x, 1e-4f) << "the pinned root stays on its bone";
  for (int i = 1; i < 5; ++i) {
    EXPECT_LT(strand.Joint(i)->position.y, strand.Joint(i - 1)->position.y) << i;
    const float d =
        Collision::Length3(Collision::Sub(strand.Joint(i)->position, strand.Joint(i - 1)->position));
    EXPECT_LE(d, 0.12f + 1e-4f) << i;
  }
  // The bones follow: the tip bone now hangs well below the head.
  EXPECT_GT(c.skeleton.writes, 0);
  EXPECT_LT(c.skeleton.WorldPosition(6).y, rootBefore.y - 0.2f);
}

TEST(ChainInstance, EachChainAdvancesExactlyOncePerFrameWhicheverClockRuns) {
  WorldPhysics world;
  world.SetUp();
  Character c({HairEntry("hair", true), HairEntry("second", true)}, &world);
  ASSERT_EQ(world.GetInstanceCount(), 1u);
  // The model objects step their instances; the world's update leaves them.
  world.SetFlags(WorldPhysics::kModelsStep);
  for (int f = 0; f < 10; ++f) {
    c.Frame();
    world.Update(kFrame);
  }
  EXPECT_EQ(c.Chain(0)->GetGroupStepCount(), 10u);
  EXPECT_EQ(c.Chain(1)->GetGroupStepCount(), 10u);
  // Without the flag the world's update is the clock.
  world.SetFlags(0);
  for (int f = 0; f < 10; ++f) world.Update(kFrame);
  EXPECT_EQ(c.Chain(0)->GetGroupStepCount(), 20u);
  // A frame of 0 s and a paused world step nothing.
  world.Update(0.0f);
  world.SetFlags(WorldPhysics::kPaused);
  world.Update(kFrame);
  EXPECT_EQ(c.Chain(0)->GetGroupStepCount(), 20u);
  world.SetFlags(0);
  world.OnUpdateModelsPhysics(Engine::Common::FrameTicks(Engine::Common::kTicksPerSecond / 60));
  EXPECT_EQ(c.Chain(0)->GetGroupStepCount(), 21u);
}

TEST(ChainInstance, FadesByEntryName) {
  Character c({HairEntry("cape", false), HairEntry("hair", true)});
  const std::int32_t cape = c.instance.FindEntry("cape");
  const std::int32_t hair = c.instance.FindEntry("hair");
  ASSERT_EQ(cape, 0);
  ASSERT_EQ(hair, 1);
  EXPECT_EQ(c.instance.FindEntry("missing"), -1);
  EXPECT_FALSE(c.Chain(cape)->IsEnabled()) << "inactive at start: faded out at once";
  // A half-second fade of the cape: at 60 Hz it reaches 1 after 30 frames.
  c.instance.FadeIn(cape, 0.5f, 1);
  for (int f = 0; f < 15; ++f) c.Frame();
  EXPECT_NEAR(c.Chain(cape)->GetWeight(), 0.5f, 1e-4f);
  for (int f = 0; f < 15; ++f) c.Frame();
  EXPECT_NEAR(c.Chain(cape)->GetWeight(), 1.0f, 1e-6f);
  EXPECT_EQ(c.Chain(cape)->GetGroupStepCount(), 30u);
  // Fading the hair out stops its steps once the fade has ended.
  c.instance.FadeOut(hair, 0.1f, 1);
  for (int f = 0; f < 10; ++f) c.Frame();
  EXPECT_FALSE(c.Chain(hair)->IsEnabled());
  const auto steps = c.Chain(hair)->GetGroupStepCount();
  c.Frame();
  EXPECT_EQ(c.Chain(hair)->GetGroupStepCount(), steps);
  // A blend-out of 0 s keeps simulating but stops writing the skeleton.
  c.instance.BlendOut(cape, 0.0f, 1);
  c.Frame();
  EXPECT_FALSE(c.Chain(cape)->IsBlended());
  const int writes = c.skeleton.writes;
  for (int f = 0; f < 5; ++f) c.Frame();
  EXPECT_EQ(c.skeleton.writes, writes);
  EXPECT_EQ(c.Chain(cape)->GetGroupStepCount(), 47u) << "one step in every frame since it was faded in";
}

TEST(ChainInstance, AdvanceRebuildsAndKeepsARunningChainOn) {
  Character c({HairEntry("hair", true)});
  for (int f = 0; f < 30; ++f) c.Frame();
  c.instance.AdvanceEntry(0, 0.05f);
  ChainInstance* chain = c.Chain(0);
  EXPECT_TRUE(chain->IsEnabled());
  EXPECT_EQ(chain->GetWeight(), 1.0f);
  EXPECT_EQ(chain->GetChainCount(), 1u);
  EXPECT_EQ(chain->GetGroupStepCount(), 32u) << "30 frames, then 0.05 s in two steps of 1/30 s";
}

// Group steps and time scale of one physics step, against the rule written out:
// a = time scale x dt x 30 frames; fixed rate: one step of min(a, 1); else
// n = trunc(a + 0.95) steps of a / n from a = 1.1 on, one of a below.
TEST(ChainInstance, IntervalAndFixedRateTable) {
  struct Case {
    const char* name;
    bool fixedRate;
    std::uint8_t interval;
    float timeScale;  // dt = 1/30, so a = timeScale
    std::uint64_t steps;
    float scale;
  } cases[] = {
      {"fixed rate, a 1.5", true, 1, 1.5f, 1, 1.0f}, {"fixed rate, a 0.5", true, 1, 0.5f, 1, 0.5f},
      {"free, a 1.5", false, 1, 1.5f, 2, 0.75f},     {"free, a 1.05", false, 1, 1.05f, 1, 1.05f},
      {"free, a 3.0", false, 1, 3.0f, 3, 1.0f},      {"free, interval 2, a 0.5", false, 2, 0.5f, 1, 1.0f},
  };
  for (const Case& k : cases) {
    ChainInstance::SetFixedRate(k.fixedRate);
    Character c({HairEntry("hair", true)});
    ChainInstance* chain = c.Chain(0);
    ASSERT_NE(chain, nullptr) << k.name;
    c.instance.SetChainInterval(k.interval);
    c.instance.SetScale(k.timeScale);
    c.instance.Step(1.0f / 30.0f);
    EXPECT_EQ(chain->GetGroupStepCount(), k.steps) << k.name;
    EXPECT_NEAR(chain->GetGroup().GetTimeScale(), k.scale, 1e-6f) << k.name;
  }
  ChainInstance::SetFixedRate(true);
}

// Interval 2: the sub-step count and scale are worked out on every second
// step; the step between keeps the last scale and does one group step.
TEST(ChainInstance, IntervalTwoRecomputesOnEverySecondStep) {
  ChainInstance::SetFixedRate(false);
  Character c({HairEntry("hair", true)});
  ChainInstance* chain = c.Chain(0);
  c.instance.SetChainInterval(2);
  const float scales[] = {1.5f, 3.0f, 0.5f, 0.5f};
  const std::uint64_t steps[] = {2, 3, 4, 5};           // 2 sub-steps, then 1, then 1, then 1
  const float groupScale[] = {1.5f, 1.5f, 1.0f, 1.0f};  // 2 x 0.75, kept, 2 x 0.5, kept
  for (int k = 0; k < 4; ++k) {
    c.instance.SetScale(scales[k]);
    c.instance.Step(1.0f / 30.0f);
    EXPECT_EQ(chain->GetGroupStepCount(), steps[k]) << k;
    EXPECT_NEAR(chain->GetGroup().GetTimeScale(), groupScale[k], 1e-6f) << k;
  }
  ChainInstance::SetFixedRate(true);
}

TEST(ChainInstance, IntervalRecordByteZeroIsOne) {
  DrfFiles::EntryDesc e = HairEntry("hair", true);
  e.chainByte = 0;
  Character zero({e});
  EXPECT_EQ(zero.Chain(0)->GetInterval(), 1);
  e.chainByte = 3;
  Character three({e});
  EXPECT_EQ(three.Chain(0)->GetInterval(), 3);
}

// Constraint records name a chain and a particle by index: what was not built
// is refused, unknown kinds are reported, the rest bind.
TEST(ChainInstance, ConstraintRecordsAreCheckedAgainstWhatWasBuilt) {
  struct Case {
    const char* name;
    DrfFiles::ConstraintDesc record;
    std::int32_t built;
    const char* message;
  } cases[] = {
      {"pin on joint 0", Testing::Pin(0, 0, "hair0"), 1, nullptr},
      {"pin on a chain never built", Testing::Pin(3, 0, "hair0"), 0, "was not built"},
      {"pin past the chain's joints", Testing::Pin(0, 5, "hair0"), 0, "was not built"},
      {"spring to a particle past the end", {2, {0, 1, 0, 9}, "", {0.1f, 0.5f}}, 0, "was not built"},
      {"spring inside", {2, {0, 1, 0, 3}, "", {0.1f, 0.5f}}, 1, nullptr},
      {"nail", {3, {0, 2, 0, 0}, "head", {0, 0, 0, 0.1f, 0.5f}}, 1, nullptr},
      {"unknown kind 7", {7, {0, 0, 0, 0}, "", {}}, 0, "Unknown constraint type(7)"},
  };
  for (const Case& k : cases) {
    MessageLog log;
    DrfFiles::EntryDesc e = HairEntry("hair", true);
    e.constraints = {k.record};
    Character c({e});
    ASSERT_TRUE(c.attached) << k.name;
    std::int32_t built = 0;
    const auto& containers = c.Chain(0)->GetGroup().GetConstraintContainers();
    for (std::size_t i = 0; i < containers.Size(); ++i) built += containers[i]->GetCount();
    EXPECT_EQ(built, k.built) << k.name;
    if (k.message != nullptr) EXPECT_TRUE(log.Contains(k.message)) << k.name;
    if (k.record.kind == 7) {
      EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                              [](const std::string& l) {
                                return l.find("Unknown constraint type(7)") != std::string::npos;
                              }),
                2)
          << "reported by the counting and the binding pass";
    }
    for (int f = 0; f < 5; ++f) c.Frame();  // and steps safely
  }
}

TEST(ChainInstance, CollidersAndForcesFromRecordsAreBuilt) {
  DrfFiles::EntryDesc e = HairEntry("hair", true);
  DrfFiles::ShapeDesc sphere;
  sphere.type = 1;
  sphere.bone = "head";
  sphere.size = {0.12f, 0, 0};
  DrfFiles::ShapeDesc box;  // cloth cannot use boxes: reported and skipped
  box.type = 2;
  box.bone = "head";
  e.chains[0].shapes = {sphere, box};
  DrfFiles::ShapeDesc capsule;
  capsule.type = 3;
  capsule.bone = "hair1";
  capsule.size = {0.02f, 0.1f, 0};
  e.chains[0].joints[1].shapes = {capsule};
  DrfFiles::ForceDesc wind;
  wind.kind = 2;
  wind.bone = "root";
  wind.params.assign(14, 0.1f);
  e.forces = {wind};
  MessageLog log;
  Character c({e});
  const ClothDynamics::ClothGroup& group = c.Chain(0)->GetGroup();
  EXPECT_EQ(group.GetCollisions().Size(), 2u);
  EXPECT_EQ(group.GetForces().Size(), 2u) << "the entry's wind and the default gravity";
  EXPECT_EQ(c.Chain(0)->GetChain(0)->GetForces().Size(), 2u);
  EXPECT_FALSE(log.lines.empty());
  // Joint indices: chain colliders, then per joint its name, colliders and
  // forces, then entry forces and pins.
  std::vector<std::int16_t> joints(16, -2);
  const std::int32_t n = c.Chain(0)->CollectJointIndices(joints.data());
  EXPECT_EQ(n, 2 + 5 + 1 + 1 + 1);
  EXPECT_EQ(joints[0], 1);
  EXPECT_EQ(joints[2], 2);
  EXPECT_EQ(joints[4], 3) << "the capsule on hair1";
  EXPECT_EQ(joints[8], 0) << "the wind's root";
  EXPECT_EQ(joints[9], 2) << "the pin's hair0";
  for (int f = 0; f < 30; ++f) c.Frame();
}

// Every object, operator, collision, force and constraint container of a
// build sits in the one block measured by the first build; a rebuild reuses
// the block, and a build needing more than the block is measured again
// instead of writing past it.
TEST(ChainInstance, OneMeasuredBlockHoldsTheBuild) {
  DrfFiles::EntryDesc e = HairEntry("hair", true);
  DrfFiles::ShapeDesc sphere;
  sphere.type = 1;
  sphere.bone = "head";
  sphere.size = {0.12f, 0, 0};
  e.chains[0].shapes = {sphere};
  Character c({e});
  ChainInstance* chain = c.Chain(0);
  ASSERT_NE(chain, nullptr);
  const auto* block = static_cast<const unsigned char*>(chain->GetObjectBlock());
  const std::size_t size = chain->GetObjectBlockSize();
  ASSERT_NE(block, nullptr);
  ASSERT_GT(size, 0u);
  auto inside = [&](const void* p) {
    const auto* at = static_cast<const unsigned char*>(p);
    return at >= block && at < block + size;
  };
  const ClothDynamics::ClothGroup& group = chain->GetGroup();
  for (std::size_t i = 0; i < chain->GetChainCount(); ++i) {
    EXPECT_TRUE(inside(chain->GetObject(i))) << "object " << i;
    EXPECT_TRUE(inside(chain->GetEnvelopeOperator(i))) << "operator " << i;
  }
  for (std::size_t i = 0; i < group.GetCollisions().Size(); ++i)
    EXPECT_TRUE(inside(group.GetCollisions()[i]));
  for (std::size_t i = 0; i < group.GetForces().Size(); ++i) EXPECT_TRUE(inside(group.GetForces()[i]));
  for (std::size_t i = 0; i < group.GetConstraintContainers().Size(); ++i)
    EXPECT_TRUE(inside(group.GetConstraintContainers()[i]));
  for (int f = 0; f < 10; ++f) c.Frame();
  c.instance.AdvanceEntry(0, 0.05f);
  EXPECT_EQ(chain->GetObjectBlock(), block) << "the rebuild reuses the block";
  EXPECT_EQ(chain->GetObjectBlockSize(), size);
  EXPECT_TRUE(inside(chain->GetObject(0)));
  for (int f = 0; f < 10; ++f) c.Frame();
}

// Stored references count from a base that may move (as a compacting
// memory's do); here the base moves to another image.
class MovingMemory final : public Fw::SceneObject::Controllers::ICompactionMemory {
 public:
  std::uintptr_t ToAddress(std::uintptr_t offset) const override { return base + offset; }
  std::uintptr_t ToOffset(std::uintptr_t address) const override { return address - base; }
  std::uintptr_t base = 0;
};

// A rebuild whose record needs more than the measured block is measured
// again into a larger block rather than written past the end.
TEST(ChainInstance, ARebuildNeedingMoreIsMeasuredAgain) {
  DrfFiles::DrfDesc small;
  small.entries = {HairEntry("hair", true)};
  DrfFiles::DrfDesc large = small;
  large.entries[0].chains.push_back(Testing::HairChain(5, "hair"));
  const DrfFiles::Bytes bigger = DrfFiles::WriteDrf(large);
  DrfFiles::Bytes image = DrfFiles::WriteDrf(small);
  ASSERT_EQ(Data::DrfEntryAt(image.data(), 0) - image.data(),
            Data::DrfEntryAt(bigger.data(), 0) - bigger.data());
  image.resize(bigger.size() + 64, 0);  // the names of the larger record lie within the bytes handed over
  FakeSkeleton skeleton;
  Testing::AddHairSkeleton(skeleton);
  PhysicsInstance instance(nullptr);
  instance.SetJointProxy(&skeleton);
  MovingMemory memory;
  memory.base = reinterpret_cast<std::uintptr_t>(image.data());
  ASSERT_TRUE(AddDrfToInstance(&instance, image.data(), image.size(), &memory, nullptr));
  auto* chain = static_cast<ChainInstance*>(instance.GetSubInstance(0));
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->GetChainCount(), 1u);
  const std::size_t size = chain->GetObjectBlockSize();
  memory.base = reinterpret_cast<std::uintptr_t>(bigger.data());
  instance.AdvanceEntry(0, 0.0f);
  EXPECT_EQ(chain->GetChainCount(), 2u);
  EXPECT_GT(chain->GetObjectBlockSize(), size);
  const auto* block = static_cast<const unsigned char*>(chain->GetObjectBlock());
  for (std::size_t i = 0; i < chain->GetChainCount(); ++i) {
    const auto* at = reinterpret_cast<const unsigned char*>(chain->GetObject(i));
    EXPECT_TRUE(at >= block && at < block + chain->GetObjectBlockSize()) << i;
  }
  for (int f = 0; f < 5; ++f) {
    instance.SetStepCount(1.0f);
    instance.Step(kFrame);
  }
}

TEST(ChainInstance, TranslateMovesEveryChainWithTheBody) {
  Character c({HairEntry("hair", true)});
  c.Frame();
  const Math::Vector before = c.Chain(0)->GetChain(0)->Joint(3)->position;
  const Math::Vector delta{1.0f, 0.0f, 0.0f, 0.0f};
  c.instance.Translate(&delta);
  EXPECT_NEAR(c.Chain(0)->GetChain(0)->Joint(3)->position.x, before.x + 1.0f, 1e-5f);
}

TEST(ChainInstance, WithoutJointProxyNothingIsBuilt) {
  MessageLog log;
  DrfFiles::DrfDesc desc;
  desc.entries = {HairEntry("hair", true)};
  DrfFiles::Bytes image = DrfFiles::WriteDrf(desc);
  PhysicsInstance instance(nullptr);
  ASSERT_TRUE(AddDrfToInstance(&instance, image.data(), image.size(), nullptr, nullptr));
  auto* chain = static_cast<ChainInstance*>(instance.GetSubInstance(0));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetChainCount(), 0u);
  EXPECT_TRUE(log.Contains("JointProxy"));
  instance.Step(kFrame);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Controller
