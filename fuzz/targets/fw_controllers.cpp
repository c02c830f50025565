// The controllers' readers of cut actor records: an actor's schedule
// controller builds an action-curve or motion-curve object over a schedule
// whose actor records are the input's (the header record's resource index,
// parameter count, flags and extra block; the layer records' int and float
// counts), binds the motion through the actor's motion controller, plays it
// a few frames, posts keys, and reads every field through the parameter
// view. The schedule is a stand-in serving the records; the motion is a
// small animation file from the animation writer.
// Input: byte 0 picks the kind (even: action curve, odd: motion curve),
// byte 1 the key values, then records as <length byte><bytes>.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/CurveObject.h"
#include "src/Fw/SceneObject/MccParameter.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/ScheduleController.h"
#include "tests/src/Fw/SceneObject/ControllerDoubles.h"

namespace ControllerTest = YORB::Ulka::Engine::Fw::SceneObject::ControllerTest;

namespace {

namespace C = YORB::Ulka::Engine::Fw::SceneObject::Controllers;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;
namespace R = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace ISO = YORB::Ulka::Engine::Common::ISceneObject;
constexpr std::size_t kMaxRecords = 40;

// Hands out the one schedule the current input made.
class Factory : public C::ISchedulerFactory {
 public:
  C::IScheduler* CreateActionScheduler(R::ResourceNode*, SO::Actor*) override { return Take(); }
  C::IScheduler* CreateMotionScheduler(R::ResourceNode*, SO::Actor*) override { return Take(); }
  C::IScheduler* Take() {
    C::IScheduler* s = next;
    next = nullptr;
    return s;
  }
  ControllerTest::SchedulerDouble* next = nullptr;
};

R::ResourceNode* NewNode(std::uint32_t type, std::uint32_t id) {
  auto* node = new R::ResourceRoot(R::ResourceUid::Set(id, 0, 0, 0), type);
  node->AddRef();
  return node;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const bool motion = (data[0] & 1) != 0;
  const std::uint8_t keys = data[1];
  // Each record in a vector of its exact size: reads past it are seen.
  std::vector<std::vector<std::uint8_t>> records;
  for (std::size_t at = 2; at < size && records.size() < kMaxRecords;) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    records.emplace_back(data + at + 1, data + at + 1 + length);
    at += 1 + length;
  }

  YORB::Ulka::Engine::Common::TaskManager tasks{
      YORB::Ulka::Engine::Common::TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  Factory factory;
  C::SetSchedulerFactory(&factory);
  C::InitializeScheduleSystem(nullptr, 0);
  R::ResourceNode* node =
      NewNode(motion ? C::ScheduleController::kMotionCurveType : C::ScheduleController::kActionCurveType, 1);
  static YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* motionFile =
      ControllerTest::MakeMotion(30.0f);
  {
    SO::Actor actor{"hero", 0, nullptr};
    ControllerTest::SkeletonDouble skeleton;
    actor.GetModelObject()->CreateMotionController(&skeleton);
    C::ScheduleController* controller = actor.CreateScheduleController();
    auto* schedule = new ControllerTest::SchedulerDouble();
    schedule->resources = {motionFile, nullptr};
    schedule->blockLength = 30 * 10010;
    schedule->SetActors(records);
    factory.next = schedule;
    ISO::IScheduleObject* object = controller->CreateScheduleObject(node);
    if (factory.next != nullptr) delete factory.next;  // never asked for
    factory.next = nullptr;
    if (object != nullptr) {
      object->SetState(ISO::IScheduleObject::kPlaying);
      for (int frame = 0; frame < 6; ++frame) {
        const YORB::Ulka::Engine::Common::FrameTicks ticks(10010);
        controller->Update(ticks);
        if (auto* curve = dynamic_cast<C::MccObject*>(object)) {
          curve->PostKey(frame - 1, keys, keys * frame, static_cast<std::uint8_t>(frame & 1));
          curve->PostKeyFromTable(frame - 1, keys, static_cast<std::uint8_t>(frame & 1));
        }
      }
      (void)object->GetLength();
    }
    controller->DestroyAllScheduleObjects();
  }
  // The parameter view over records alone (the object above may not bind).
  {
    ControllerTest::SchedulerDouble alone;
    alone.SetActors(records);
    C::MccParameter parameter(&alone);
    (void)parameter.GetHeaderWord();
    (void)parameter.GetHeaderByte();
    (void)parameter.GetExtraBlock();
    for (std::int32_t i = -1; i <= parameter.GetParameterCount(); ++i) {
      (void)parameter.HasFloats(i);
      const std::int32_t count = parameter.GetIntCount(i);
      if (const std::uint8_t* ints = parameter.GetInts(i)) {
        std::uint32_t sum = 0;
        for (std::int32_t k = 0; k < count * 4; ++k) sum += ints[k];
        (void)sum;
      }
      (void)parameter.GetFloats(i);
    }
  }
  node->Release();
  C::ShutdownScheduleSystem();
  return 0;
}
