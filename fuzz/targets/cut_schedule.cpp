// Cut scheduler data played through the cut player with every actor and
// clip kind: the cut scene's chunks, blocks, tracks, actor and clip records
// and local resource tables, and the sub-schedules clips build from nodes
// the cut finds by name. The first byte picks what the rest is:
//   0  a cut scene ('scb')
//   1  an action-curve schedule ('acb') an action clip of a fixed cut plays
//   2  a motion-curve schedule ('mcb') a motion clip plays; the motion
//      object's parameter view then reads its actor records
//   3  a cut scene ('scb') a schedule actor of a fixed cut runs nested
//   4  an action-curve schedule as an actor's own schedule object
//   5  a motion-curve schedule as an actor's own schedule object (its motion
//      "motion" given), its key tables and records read through the object
// Each runs for a few frames.

#include <cstdint>
#include <vector>

#include "fuzz/CutPlayerHarness.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Cut/Plugins/Motion/CurveSchedulerFactory.h"
#include "src/Cut/Plugins/Motion/MotionClips.h"
#include "src/Cut/Plugins/Motion/SubScheduleKinds.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CurveObject.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "tests/src/Fw/SceneObject/ControllerDoubles.h"
#include "tools/CutData/CutScheduleFiles.h"

namespace ControllerTest = YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;

namespace {

using CutDataFiles::Bytes;
constexpr int kFrames = 12;

CutDataFiles::Clip ClipOf(std::uint8_t clipClass, std::int32_t start, Bytes record) {
  CutDataFiles::Clip clip;
  clip.clipClass = clipClass;
  clip.start = start;
  clip.record = std::move(record);
  return clip;
}

// A one-block cut whose actor 0 is bound to the stand-in scene object and
// whose resource table names the node the fuzzed bytes become.
Bytes ParentCut(std::vector<CutDataFiles::TypeEntry> classes, std::vector<CutDataFiles::Clip> clips,
                CutDataFiles::ResourceEntry entry, std::vector<CutDataFiles::Actor> actors = {}) {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"SceneActor", 0}, {"ProxyActor", 0}, {"ScheduleActor", 0}};
  writer.clipClasses = std::move(classes);
  writer.writeTracks = false;
  writer.writePacks = false;
  if (actors.empty()) {
    CutDataFiles::Actor hero;
    hero.name = "hero";
    actors = {hero};
  }
  writer.actors = std::move(actors);
  writer.resourceTable = {entry};
  CutDataFiles::Block block;
  block.name = "main";
  block.length = 900000;
  block.flags = 1;
  block.clips = std::move(clips);
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer.Build();
}

const Bytes& ActionParent() {
  static const Bytes bytes = [] {
    CutDataFiles::SubClipSpec spec;
    spec.flags = 0x80;
    spec.loopBase = 2;
    spec.endTime = 150000;
    spec.length = 40000;
    return ParentCut({{"ActionClip", 0}}, {ClipOf(0, 0, CutDataFiles::ActionClipRecord(spec))},
                     {"act", Fuzz::CutHarness::kAcb});
  }();
  return bytes;
}

const Bytes& MotionParent() {
  static const Bytes bytes = [] {
    CutDataFiles::SubClipSpec spec;
    spec.endTime = static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerSecond);
    spec.length = static_cast<std::int32_t>(2 * YORB::Ulka::Engine::Common::kTicksPerSecond);
    return ParentCut({{"MotionClip", 0}, {"MotionEndBlendClip", 0}},
                     {ClipOf(0, 0, CutDataFiles::MotionClipRecord(spec)),
                      ClipOf(1, 30000, CutDataFiles::MotionEndBlendRecord(0))},
                     {"mot", Fuzz::CutHarness::kMcb});
  }();
  return bytes;
}

const Bytes& NestingParent() {
  static const Bytes bytes =
      ParentCut({{"StartSubScheduleClip", 0}, {"ScheduleActorClip", 0}, {"EndSubScheduleClip", 0}},
                {ClipOf(0, 0, {}), ClipOf(1, 0, {}), ClipOf(0, 10000, {}), ClipOf(2, 80000, {})},
                {"nested", Fuzz::CutHarness::kScb}, {CutDataFiles::ScheduleActorRecord(2, "sched", 0, {})});
  return bytes;
}

// Every read of the motion object's parameter view and its layer tables.
void ReadMotionRecords(YORB::Ulka::Engine::Cut::Scheduler::Scheduler* scheduler, const Bytes& file) {
  namespace P = YORB::Ulka::Engine::Cut::Plugins;
  for (std::int64_t i = 0; i < 2; ++i) {
    auto* clip = dynamic_cast<P::MotionClip*>(scheduler->GetClip(i));
    if (clip == nullptr) continue;
    P::MotionObject* object = clip->GetMotionObject();
    (void)object->GetHeaderByte();
    if (auto* parameter = object->GetParameter()) {
      (void)parameter->GetHeaderWord();
      (void)parameter->GetHeaderByte();
      (void)parameter->GetExtraBlock();
      const std::int32_t count = parameter->GetParameterCount();
      for (std::int32_t p = -1; p <= count; ++p) {
        (void)parameter->HasFloats(p);
        (void)parameter->GetIntCount(p);
        (void)parameter->GetInts(p);
        (void)parameter->GetFloats(p);
      }
    }
    object->SetAllLayersFromTable(0, 1, 0);
    object->SetAllLayersFromTable(3, 2, 1);
    for (std::int32_t layer = -1; layer < 4; ++layer) object->SetLayerFromTable(layer, 1, 0);
    char name[P::MotionObject::kResourceNameSize];
    (void)object->GetMotionResourceName(name);
    // A layer mask record from the file's own tail bytes.
    if (file.size() >= 8) {
      Bytes mask(file.end() - 8, file.end());
      mask.resize(2048, 0);  // room for the largest layer count
      object->ApplyLayerMask(mask.data());
    }
  }
}

// Finds every clip the schedules name, through the schedule controller.
class CountingCollector : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::IClipCollector {
 public:
  bool Gather(YORB::Ulka::Engine::Fw::SceneObject::Controllers::IClipSource& source,
              const char* className) override {
    std::vector<YORB::Ulka::Engine::Fw::SceneObject::Controllers::ClipResourceRef> found;
    source.GetClipResources(className, found);
    return ++steps < kCapacity;
  }
  bool Rewind() override { return steps > 0; }
  int steps = 0;
};

// The bytes as an actor's own schedule: made by its schedule controller
// through the cut module's schedulers and stepped by it.
void RunAsActorSchedule(const Bytes& file, bool motion) {
  namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
  namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
  namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  using Object = YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject;
  YORB::Ulka::Engine::Common::TaskManager tasks(
      YORB::Ulka::Engine::Common::TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  YORB::Ulka::Engine::Cut::Plugins::CurveSchedulerFactory factory(nullptr, 0, nullptr);
  YORB::Ulka::Engine::Cut::Plugins::RegisterSubScheduleActors(factory.GetActorFactory());
  YORB::Ulka::Engine::Cut::Plugins::RegisterSubScheduleClips(factory.GetClipFactory());
  C::SetSchedulerFactory(&factory);
  C::InitializeScheduleSystem(&factory, 0);
  YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* clip =
      ControllerTest::MakeMotion(30.0f, "motion");
  clip->SetResourceId(R::ResourceUid::FromText("motion"));
  {
    ControllerTest::SkeletonDouble skeleton;
    SO::Actor actor("hero", 0, nullptr);
    actor.CreateReferenceResource();
    actor.Insert(clip, 0);
    SO::MotionController* motions = actor.GetModelObject()->CreateMotionController(&skeleton);
    C::ScheduleController* schedules = actor.CreateScheduleController();
    Fuzz::CutHarness::Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode> node =
        Fuzz::CutHarness::MakeNode(file, motion ? Fuzz::CutHarness::kMcb : Fuzz::CutHarness::kAcb, "curve");
    Object* object = node.Get() != nullptr ? schedules->CreateScheduleObject(node.Get()) : nullptr;
    if (object != nullptr) {
      object->SetState(Object::kPlaying);
      for (int i = 0; i < kFrames; ++i) {
        YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
        schedules->Update(ticks);
        if (auto* curve = dynamic_cast<C::MccObject*>(object); curve != nullptr && i % 4 == 1) {
          curve->PostAllKeysFromTable(i / 4, 1, (i & 8) != 0, 6);
          for (std::int32_t channel = -1; channel < 3; ++channel) curve->PostKeyFromTable(channel, i / 4, 0);
        }
      }
      char name[Object::kResourceNameSize];
      for (std::int32_t index = -1; index < 4; ++index) (void)object->GetResourceName(name, index);
      std::int32_t block = 0;
      (void)object->SelectBlockByName(&block, "main");
      if (auto* base = dynamic_cast<C::ScheduleObjectBase*>(object);
          base != nullptr && base->GetScheduler() != nullptr) {
        CountingCollector collector;
        schedules->FindClips(&collector, base->GetScheduler(), "ActionClip");
      }
      object->SetState(Object::kHalted);
      object->SetState(Object::kPlaying);
      YORB::Ulka::Engine::Common::FrameTicks ticks(10000);
      schedules->Update(ticks);
    }
    schedules->DestroyAllScheduleObjects();
    motions->DestroyAllMotions();
    actor.Clear();
  }
  clip->Release();
  C::ShutdownScheduleSystem();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 18)) return 0;
  const std::uint8_t selector = data[0];
  // The node copies the bytes; an exact-size vector lets the sanitizer see
  // any read past the file.
  Bytes file(data + 1, data + size);
  file.shrink_to_fit();
  Fuzz::CutHarness::PlayerHarness harness;
  switch (selector) {
    case 0: {
      if (harness.Start(file) == nullptr) return 0;
      harness.Frames(kFrames);
      break;
    }
    case 1:
    case 2:
    case 3: {
      const Bytes& parent = selector == 1 ? ActionParent() : selector == 2 ? MotionParent() : NestingParent();
      auto* cut = harness.Start(parent);
      if (cut == nullptr) return 0;
      const std::uint32_t type = selector == 1   ? Fuzz::CutHarness::kAcb
                                 : selector == 2 ? Fuzz::CutHarness::kMcb
                                                 : Fuzz::CutHarness::kScb;
      harness.Provide(cut, file, type, selector == 1 ? "act" : selector == 2 ? "mot" : "nested");
      harness.Frames(kFrames);
      if (selector == 2 && cut->GetScheduler() != nullptr) ReadMotionRecords(cut->GetScheduler(), file);
      harness.Frames(2);
      break;
    }
    case 4:
    case 5:
      RunAsActorSchedule(file, selector == 5);
      break;
    default:
      return 0;
  }
  return 0;
}
