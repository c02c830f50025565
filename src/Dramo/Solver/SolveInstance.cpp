#include "src/Dramo/Solver/SolveInstance.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

SolveInstance::SolveInstance(Solver::ScratchArena& arena, std::int32_t index,
                             std::atomic<std::int32_t>* pending, Platform::HANDLE allHandled)
    : arena_(arena), port_(index, this, handlers_, pending, allHandled), index_(index) {}

void SolveInstance::Bind(std::uint16_t kind) {
  // Kinds 0 and 2 have no handler.
  if (kind == 0 || kind == 2 || kind >= Solver::kMessageKinds) return;
  handlers_[kind] = &SolveInstance::Invoke;
}

void SolveInstance::Invoke(void* self, const Solver::SolveMessage& message) {
  auto& instance = *static_cast<SolveInstance*>(self);
  switch (message.kind) {
    case 1:
      instance.Quit(message);
      break;
    case 3:
      instance.OnKind3(message);
      break;
    case 4:
      instance.UpdateBodyRange(message);
      break;
    case 5:
      instance.UpdateShapeRange(message);
      break;
    case 6:
      instance.OnKind6(message);
      break;
    case 7:
      instance.BroadPhaseRange(message);
      break;
    case 8:
      instance.CollidePrimitiveRange(message);
      break;
    case 9:
      instance.CollideConvexRange(message);
      break;
    case 10:
      instance.CollideConcaveRange(message);
      break;
    case 11:
      instance.OnKind11(message);
      break;
    case 12:
      instance.OnKind12(message);
      break;
    case 13:
      instance.OnKind13(message);
      break;
    case 14:
      instance.OnKind14(message);
      break;
    case 15:
      instance.UpdateSleepCounters(message);
      break;
    case 16:
      instance.OnKind16(message);
      break;
    case 17:
      instance.RunRayQueries(message);
      break;
    default:
      break;
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
