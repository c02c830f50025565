#include "src/Fw/Services/SchedulerManager.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace YORB::Ulka::Engine::Fw::Framework::Scheduler;

// Creators that tell which class they stand for: each class name gets a
// creator of its own from a fixed pool, and the catalog remembers which.
template <int N>
void* ActorCreatorAt(std::size_t* size, CreationCursor*, void*, const void*, std::int32_t) {
  if (size) *size = N;
  return nullptr;
}
template <int N>
void* ClipCreatorAt(std::size_t* size, CreationCursor*, void*, const void*) {
  if (size) *size = N;
  return nullptr;
}

template <int... I>
constexpr std::array<ActorCreator, sizeof...(I)> ActorPool(std::integer_sequence<int, I...>) {
  return {&ActorCreatorAt<I>...};
}
template <int... I>
constexpr std::array<ClipCreator, sizeof...(I)> ClipPool(std::integer_sequence<int, I...>) {
  return {&ClipCreatorAt<I>...};
}

class CatalogDouble : public ICutClassCatalog {
 public:
  ActorCreator FindActorCreator(const char* className) override {
    if (!className || missing == className) return nullptr;
    auto [it, added] = actors.emplace(className, actorPool_[actors.size()]);
    return it->second;
  }
  ClipCreator FindClipCreator(const char* className) override {
    if (!className || missing == className) return nullptr;
    auto [it, added] = clips.emplace(className, clipPool_[clips.size()]);
    return it->second;
  }
  // The class a creator stands for.
  std::string ClassOfActor(ActorCreator creator) const {
    for (const auto& [name, c] : actors) {
      if (c == creator) return name;
    }
    return "";
  }
  std::string ClassOfClip(ClipCreator creator) const {
    for (const auto& [name, c] : clips) {
      if (c == creator) return name;
    }
    return "";
  }

  std::map<std::string, ActorCreator> actors;
  std::map<std::string, ClipCreator> clips;
  std::string missing;

 private:
  std::array<ActorCreator, 16> actorPool_ = ActorPool(std::make_integer_sequence<int, 16>());
  std::array<ClipCreator, 96> clipPool_ = ClipPool(std::make_integer_sequence<int, 96>());
};

void* BuiltInIfClip(std::size_t*, CreationCursor*, void*, const void*) {
  return nullptr;
}

class TargetsDouble : public ISchedulerTargets {
 public:
  TargetsDouble() { playerClips.Insert("IfClip", &BuiltInIfClip); }
  ~TargetsDouble() override {
    delete layoutActors;
    delete layoutClips;
  }
  void ClearDeferredWork() override { calls.push_back("clear deferred"); }
  ActorKindRegistry* GetPlayerActorFactory() override { return &playerActors; }
  ClipKindRegistry* GetPlayerClipFactory() override { return &playerClips; }
  void FinalizePlayer() override { calls.push_back("player finalize"); }
  void SetUpScheduleShared(YORB::Ulka::Engine::Fw::SceneObject::IWorld*, std::intptr_t parameter) override {
    calls.push_back("schedule set up " + std::to_string(parameter));
    if (!scheduleActors) scheduleActors = std::make_unique<ActorKindRegistry>();
    if (!scheduleClips) scheduleClips = std::make_unique<ClipKindRegistry>();
  }
  ActorKindRegistry* GetScheduleActorFactory() override { return scheduleActors.get(); }
  ClipKindRegistry* GetScheduleClipFactory() override { return scheduleClips.get(); }
  void ReleaseScheduleShared() override {
    calls.push_back("schedule release");
    scheduleActors.reset();
    scheduleClips.reset();
  }
  void SetLayoutActorFactory(ActorKindRegistry* registry) override {
    calls.push_back("layout actors");
    layoutActors = registry;
  }
  void SetLayoutClipFactory(ClipKindRegistry* registry) override {
    calls.push_back("layout clips");
    layoutClips = registry;
  }
  void SetUpLayoutScheduler() override { calls.push_back("layout set up 1"); }
  void SetUpLayoutSchedulerClips() override { calls.push_back("layout set up 2"); }

  std::vector<std::string> calls;
  ActorKindRegistry playerActors;
  ClipKindRegistry playerClips;
  std::unique_ptr<ActorKindRegistry> scheduleActors;
  std::unique_ptr<ClipKindRegistry> scheduleClips;
  ActorKindRegistry* layoutActors = nullptr;
  ClipKindRegistry* layoutClips = nullptr;
};

class SchedulerManagerTest : public ::testing::Test {
 protected:
  TargetsDouble targets_;
  CatalogDouble catalog_;
  SchedulerManager manager_{&targets_, &catalog_};
};

TEST_F(SchedulerManagerTest, InitializeRegistersCutThenScheduleThenLayoutKinds) {
  ASSERT_TRUE(manager_.Initialize(nullptr, 5));
  EXPECT_EQ(targets_.calls, (std::vector<std::string>{"clear deferred", "schedule set up 5", "layout actors",
                                                      "layout clips", "layout set up 1", "layout set up 2"}));
}

TEST_F(SchedulerManagerTest, CutActorKindsCreateTheirPluginClasses) {
  ASSERT_TRUE(manager_.Initialize(nullptr, 0));
  const struct {
    const char* name;
    const char* className;
  } cases[] = {
      {"CharacterActor", "Cut::Plugins::CharacterActor"}, {"MapActor", "Cut::Plugins::MapActor"},
      {"SoundActor", "Cut::Plugins::SoundActor"},         {"MotionCommand", "Cut::Plugins::MotionActor"},
      {"LayerActor", "Cut::Plugins::LayerActor"},         {"ActionActor", "Cut::Plugins::ActionActor"},
      {"ScheduleActor", "Cut::Plugins::ScheduleActor"},   {"LayoutActor", "Cut::Plugins::LayoutActor"},
  };
  ASSERT_EQ(targets_.playerActors.Size(), 8u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(targets_.playerActors.NameAt(i), cases[i].name);
    EXPECT_EQ(catalog_.ClassOfActor(targets_.playerActors.Find(cases[i].name)), cases[i].className);
  }
}

TEST_F(SchedulerManagerTest, CutClipKindsAreEightyInOrderAfterTheBuiltInOnes) {
  ASSERT_TRUE(manager_.Initialize(nullptr, 0));
  ClipKindRegistry& clips = targets_.playerClips;
  ASSERT_EQ(clips.Size(), 81u);
  EXPECT_EQ(clips.NameAt(0), "IfClip");
  EXPECT_EQ(clips.Find("IfClip"), &BuiltInIfClip);
  EXPECT_EQ(clips.NameAt(1), "LocalCameraClip");
  EXPECT_EQ(clips.NameAt(22), "TextLabelClip");
  EXPECT_EQ(clips.NameAt(80), "MotionClip_");
  const struct {
    const char* name;
    const char* className;
  } cases[] = {
      {"CameraClip", "Cut::Plugins::CameraClip"},
      {"SEClip", "Cut::Plugins::SEClip"},
      {"LUTColorCorrectionClip", "Cut::Plugins::LUTColorCorrectionClip"},
      {"CalculateRegisterClip", "Cut::Scheduler::CalculateRegisterClip"},
      {"NumberClip", "Cut::Scheduler::NumberClip"},
      {"StringClip", "Cut::Scheduler::StringClip"},
      {"MotionClip", "Cut::Plugins::MotionClip"},
      {"MotionClip_", "Cut::Plugins::MotionClip_"},
  };
  for (const auto& c : cases) EXPECT_EQ(catalog_.ClassOfClip(clips.Find(c.name)), c.className) << c.name;
  EXPECT_NE(clips.Find("MotionClip"), clips.Find("MotionClip_"));
}

TEST_F(SchedulerManagerTest, ScheduleControllersGetTheirSmallerVocabulary) {
  ASSERT_TRUE(manager_.Initialize(nullptr, 0));
  ASSERT_TRUE(targets_.scheduleActors);
  ASSERT_TRUE(targets_.scheduleClips);
  EXPECT_EQ(targets_.scheduleActors->Size(), 3u);
  EXPECT_EQ(catalog_.ClassOfActor(targets_.scheduleActors->Find("MotionCommand")),
            "Cut::Plugins::MotionActor");
  EXPECT_EQ(targets_.scheduleActors->Find("CharacterActor"), nullptr);
  EXPECT_EQ(targets_.scheduleClips->Size(), 39u);  // PushPopClip is inserted twice
  EXPECT_EQ(targets_.scheduleClips->Find("TextLabelClip"), nullptr);
  EXPECT_EQ(targets_.scheduleClips->Find("IfClip"), nullptr);
  // The same creators as the cut scene player's.
  EXPECT_EQ(targets_.scheduleClips->Find("PushPopClip"), targets_.playerClips.Find("PushPopClip"));
  EXPECT_EQ(targets_.scheduleClips->NameAt(38), "MotionClip_");
}

TEST_F(SchedulerManagerTest, LayoutSchedulerGetsEmptyRegistries) {
  ASSERT_TRUE(manager_.Initialize(nullptr, 0));
  ASSERT_NE(targets_.layoutActors, nullptr);
  ASSERT_NE(targets_.layoutClips, nullptr);
  EXPECT_EQ(targets_.layoutActors->Size(), 0u);
  EXPECT_EQ(targets_.layoutClips->Size(), 0u);
}

TEST_F(SchedulerManagerTest, AClassTheCutModuleLacksLeavesItsNameUnknown) {
  catalog_.missing = "Cut::Plugins::WindClip";
  ASSERT_TRUE(manager_.Initialize(nullptr, 0));
  EXPECT_FALSE(targets_.playerClips.Contains("WindClip"));
  EXPECT_FALSE(targets_.scheduleClips->Contains("WindClip"));
  EXPECT_EQ(targets_.playerClips.Size(), 80u);
}

// The application's override: base first, then replace by name.
class ApplicationSchedulerManager : public SchedulerManager {
 public:
  using SchedulerManager::SchedulerManager;
  bool RegisterCutSceneKinds() override {
    if (!SchedulerManager::RegisterCutSceneKinds()) return false;
    ClipKindRegistry* clips = GetTargets()->GetPlayerClipFactory();
    clips->Erase("SEClip");
    return clips->Insert("SEClip", &BuiltInIfClip);
  }
};

TEST(SchedulerManagerOverride, ReplacesAKindAfterTheBaseRegistration) {
  TargetsDouble targets;
  CatalogDouble catalog;
  ApplicationSchedulerManager manager(&targets, &catalog);
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  EXPECT_EQ(targets.playerClips.Find("SEClip"), &BuiltInIfClip);
  // A second insert of a present name keeps the first creator.
  EXPECT_FALSE(targets.playerClips.Insert("SEClip", nullptr));
  EXPECT_EQ(targets.playerClips.Find("SEClip"), &BuiltInIfClip);
}

TEST_F(SchedulerManagerTest, FinalizeReleasesAndDeletesTheOwnedObject) {
  struct Owned : YORB::Ulka::Engine::Memory::Object {
    explicit Owned(bool* gone) : gone_(gone) {}
    ~Owned() override { *gone_ = true; }
    bool* gone_;
  };
  bool gone = false;
  ASSERT_TRUE(manager_.Initialize(nullptr, 0));
  manager_.SetOwnedObject(new Owned(&gone));
  targets_.calls.clear();
  manager_.Finalize();
  EXPECT_EQ(targets_.calls, (std::vector<std::string>{"schedule release", "player finalize"}));
  EXPECT_TRUE(gone);
}

TEST_F(SchedulerManagerTest, ValidOnlyWithBothCapacities) {
  EXPECT_FALSE(manager_.IsValid());
  manager_.SetCapacities(128, 0);
  EXPECT_FALSE(manager_.IsValid());
  manager_.SetCapacities(128, 1024);
  EXPECT_TRUE(manager_.IsValid());
}

TEST(CutKindTables, EveryClipNameIsKnownAndScheduleNamesAreASubset) {
  std::set<std::string> clips;
  for (std::size_t i = 0; i < CutKindTables::kClipCount; ++i) clips.insert(CutKindTables::Clips()[i].name);
  EXPECT_EQ(clips.size(), 80u);
  for (std::size_t i = 0; i < CutKindTables::kScheduleClipInsertCount; ++i) {
    EXPECT_EQ(clips.count(CutKindTables::ScheduleClipNames()[i]), 1u)
        << CutKindTables::ScheduleClipNames()[i];
  }
  EXPECT_EQ(CutKindTables::ClassOf("NoSuchClip"), nullptr);
}

}  // namespace
