// The framework's scheduler manager registers the engine's cut classes by
// name through the engine catalog; the cut scheduler builds with them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Actor/ObjectClips.h"
#include "src/Cut/Plugins/Camera/CameraClips.h"
#include "src/Cut/Plugins/Light/LightAddClip.h"
#include "src/Cut/Plugins/Motion/LayerActor.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/RegisterClips.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/Services/SchedulerManager.h"
#include "src/Lay/CutClips/EngineClassCatalog.h"
#include "tests/support/CutNodes.h"
#include "tools/CutData/CutDataFiles.h"

namespace {

namespace Cut = YORB::Ulka::Engine::Cut;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace LC = YORB::Ulka::Engine::Lay::CutClips;
namespace FwS = YORB::Ulka::Engine::Fw::Framework::Scheduler;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

// The owners of the registries, as the framework's manager sees them.
class Targets : public FwS::ISchedulerTargets {
 public:
  void ClearDeferredWork() override {}
  FwS::ActorKindRegistry* GetPlayerActorFactory() override { return &playerActors; }
  FwS::ClipKindRegistry* GetPlayerClipFactory() override { return &playerClips; }
  void FinalizePlayer() override {}
  void SetUpScheduleShared(YORB::Ulka::Engine::Fw::SceneObject::IWorld*, std::intptr_t) override {}
  FwS::ActorKindRegistry* GetScheduleActorFactory() override { return &scheduleActors; }
  FwS::ClipKindRegistry* GetScheduleClipFactory() override { return &scheduleClips; }
  void ReleaseScheduleShared() override {}
  void SetLayoutActorFactory(FwS::ActorKindRegistry* registry) override { layoutActors.reset(registry); }
  void SetLayoutClipFactory(FwS::ClipKindRegistry* registry) override { layoutClips.reset(registry); }
  void SetUpLayoutScheduler() override {}
  void SetUpLayoutSchedulerClips() override {}

  FwS::ActorKindRegistry playerActors, scheduleActors;
  FwS::ClipKindRegistry playerClips, scheduleClips;
  std::unique_ptr<FwS::ActorKindRegistry> layoutActors;
  std::unique_ptr<FwS::ClipKindRegistry> layoutClips;
};

TEST(FrameworkKinds, TheManagerRegistersEveryEngineKindThroughTheCatalog) {
  Targets targets;
  FwS::SchedulerManager manager(&targets, &LC::GetEngineClassCatalog());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  EXPECT_EQ(targets.playerClips.Size(), FwS::CutKindTables::kClipCount);
  EXPECT_EQ(targets.playerActors.Size(), FwS::CutKindTables::kActorCount);
  EXPECT_EQ(targets.scheduleActors.Size(), FwS::CutKindTables::kScheduleActorCount);
  // One schedule clip name is inserted twice.
  EXPECT_EQ(targets.scheduleClips.Size(), FwS::CutKindTables::kScheduleClipInsertCount - 1);
  for (std::size_t i = 0; i < FwS::CutKindTables::kClipCount; ++i) {
    const char* name = FwS::CutKindTables::Clips()[i].name;
    EXPECT_NE(LC::GetEngineClassCatalog().ToCutCreator(targets.playerClips.Find(name)), nullptr) << name;
  }
  manager.Finalize();
}

struct CreatorCase {
  const char* name;           // the cut data's clip class name
  Sch::ClipCreator expected;  // the scheduler's creator behind it
  std::size_t size;
};

TEST(FrameworkKinds, AFrameworkCreatorSizesAndPlacesItsCutClass) {
  Targets targets;
  FwS::SchedulerManager manager(&targets, &LC::GetEngineClassCatalog());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  const CreatorCase cases[] = {
      {"CameraClip", &Sch::CreateClip<P::CameraClip>, sizeof(P::CameraClip)},
      {"LightAddClip", &Sch::CreateClip<P::LightAddClip>, sizeof(P::LightAddClip)},
      {"LoadClip", &Sch::CreateClip<P::LoadClip>, sizeof(P::LoadClip)},
      {"NumberClip", &Sch::CreateClip<Sch::NumberClip>, sizeof(Sch::NumberClip)},
  };
  for (const CreatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    FwS::ClipCreator creator = targets.playerClips.Find(c.name);
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(LC::GetEngineClassCatalog().ToCutCreator(creator), c.expected);
    const std::uint8_t record[32] = {32, 0};
    std::size_t size = 0;
    EXPECT_EQ(creator(&size, nullptr, nullptr, record), nullptr);
    EXPECT_EQ(size, c.size);

    // Placed at the block's start; the cursor follows the block.
    alignas(16) std::uint8_t bytes[1024];
    ASSERT_LE(c.size, sizeof(bytes));
    Sch::BumpBlock block(bytes, c.size);
    const Sch::ClipType type{c.name, 0};
    Sch::FrameworkClipContext context{&type, &block};
    FwS::CreationCursor cursor;
    void* made = creator(nullptr, &cursor, &context, record);
    ASSERT_EQ(made, static_cast<void*>(bytes));
    auto* clip = static_cast<Sch::ClipBase*>(made);
    EXPECT_EQ(clip->GetData(), record);
    EXPECT_EQ(cursor.next, bytes + c.size);
    EXPECT_TRUE(block.IsFull());
    // A full block or no context places nothing.
    EXPECT_EQ(creator(nullptr, &cursor, &context, record), nullptr);
    EXPECT_EQ(creator(nullptr, &cursor, nullptr, record), nullptr);
    clip->~ClipBase();
  }
  manager.Finalize();
}

TEST(FrameworkKinds, AFrameworkActorCreatorPlacesItsActorKind) {
  FwS::ActorCreator creator = LC::GetEngineClassCatalog().FindActorCreator("Cut::Plugins::LayerActor");
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(LC::GetEngineClassCatalog().ToCutCreator(creator), &Sch::CreateActor<P::LayerActor>);
  std::size_t size = 0;
  const std::uint8_t record[32] = {};
  EXPECT_EQ(creator(&size, nullptr, nullptr, record, 3), nullptr);
  EXPECT_EQ(size, sizeof(P::LayerActor));
  alignas(16) std::uint8_t bytes[sizeof(P::LayerActor)];
  Sch::BumpBlock block(bytes, sizeof(bytes));
  const Sch::ActorType kind{"LayerActor", 0};
  Sch::FrameworkActorContext context{nullptr, &kind, &block};
  FwS::CreationCursor cursor;
  void* made = creator(nullptr, &cursor, &context, record, 3);
  ASSERT_EQ(made, static_cast<void*>(bytes));
  EXPECT_EQ(cursor.next, bytes + sizeof(bytes));
  static_cast<Sch::IScheduleActor*>(static_cast<P::LayerActor*>(made))->~IScheduleActor();
  EXPECT_EQ(LC::GetEngineClassCatalog().FindActorCreator("Cut::Plugins::NoSuchActor"), nullptr);
  EXPECT_EQ(LC::GetEngineClassCatalog().FindActorCreator(nullptr), nullptr);
}

// A creator of the framework's form that the catalog did not make.
void* ForeignCreator(std::size_t*, FwS::CreationCursor*, void*, const void*) {
  return nullptr;
}

// A one-block cut: "CalculateRegisterClip" sets register 3 to 70000, then
// "SetNumberRegisterClip" is the class of a clip a later frame runs.
CutDataFiles::CutFileWriter RegisterCut() {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}};
  writer.clipClasses = {{"CalculateRegisterClip", 0}};
  writer.writeTracks = false;
  writer.writePacks = false;
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 10000;
  block.flags = 1;
  CutDataFiles::Clip calc;
  calc.clipClass = 0;
  calc.record = {3, 2, 0, 0, 0, 0, 0, 0};  // register 3 = constant (mode 2)
  const std::int32_t constant = 70000;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&constant);
  calc.record.insert(calc.record.end(), bytes, bytes + sizeof(constant));
  block.clips = {calc};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

// Plays the cut one frame on a player whose factories hold what was imported.
std::int32_t PlayRegisterCut(const Targets* targets) {
  Cut::CutScenePlayer::CutScenePlayer player;
  EXPECT_TRUE(player.Initialize(nullptr, 0));
  if (targets != nullptr) {
    LC::GetEngineClassCatalog().ImportClipKinds(targets->playerClips, *player.GetClipFactory());
    LC::GetEngineClassCatalog().ImportActorKinds(targets->playerActors, *player.GetActorFactory());
  }
  Held<Sch::CutDataResourceNode> node = TestSupport::MakeCutSceneNode(RegisterCut().Build());
  Cut::CutScenePlayer::CutSceneObject* cut = player.CreateCutSceneObject(node.Get(), 0);
  EXPECT_NE(cut, nullptr);
  if (cut == nullptr) return -1;
  cut->Play();
  std::int64_t ticks = 10000;
  player.Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
  const std::int32_t value = cut->GetScheduleRegister()->GetNumber(3);
  player.Finalize();
  return value;
}

TEST(FrameworkKinds, ACutFilePlaysThroughTheFrameworksRegistry) {
  Targets targets;
  FwS::SchedulerManager manager(&targets, &LC::GetEngineClassCatalog());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  EXPECT_EQ(PlayRegisterCut(&targets), 70000);
  // The same player without the framework's kinds does not know the class.
  EXPECT_EQ(PlayRegisterCut(nullptr), 0);
  manager.Finalize();
}

TEST(FrameworkKinds, ImportFollowsTheRegistrysNamesAndCreators) {
  Targets targets;
  FwS::SchedulerManager manager(&targets, &LC::GetEngineClassCatalog());
  ASSERT_TRUE(manager.Initialize(nullptr, 0));
  // As an application would: a name replaced by another class, and a kind of
  // its own whose creator the catalog does not know.
  targets.playerClips.Erase("NumberClip");
  targets.playerClips.Insert("NumberClip",
                             LC::GetEngineClassCatalog().FindClipCreator("Cut::Scheduler::StringClip"));
  targets.playerClips.Insert("GameClip", &ForeignCreator);
  Sch::ClipFactory factory;
  factory.Regist("NumberClip", &Sch::CreateClip<Sch::NumberClip>);  // replaced by the import
  EXPECT_EQ(LC::GetEngineClassCatalog().ImportClipKinds(targets.playerClips, factory),
            FwS::CutKindTables::kClipCount);
  EXPECT_EQ(factory.Find("NumberClip"), &Sch::CreateClip<Sch::StringClip>);
  EXPECT_EQ(factory.Find("CameraClip"), &Sch::CreateClip<P::CameraClip>);
  EXPECT_EQ(factory.Find("GameClip"), nullptr);
  EXPECT_EQ(factory.GetCount(), FwS::CutKindTables::kClipCount);
  manager.Finalize();
}

}  // namespace
