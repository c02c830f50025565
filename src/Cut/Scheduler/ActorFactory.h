#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/Placement.h"
#include "src/Cut/Scheduler/RegistClassFactory.h"
#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// Actor kinds by kind name; made with "CommonActor" and "ProxyActor".
class ActorFactory : public RegistClassFactory<ActorCreator> {
 public:
  static constexpr const char* kCommonActorName = "CommonActor";
  static constexpr const char* kProxyActorName = "ProxyActor";

  ActorFactory();
  // The kind's new actor in the block; null for a kind without creator.
  IScheduleActor* Create(const ActorType* kind, const std::uint8_t* record, ResourceReference* reference,
                         BumpBlock* block) const;
  // The bytes the kind's actor takes; 0 for a kind without creator.
  std::size_t GetSize(const ActorType* kind, const std::uint8_t* record) const;
};

// The creator of actor kind T.
template <class T>
IScheduleActor* CreateActor(const std::uint8_t* data, ResourceReference* reference, const ActorType* kind,
                            BumpBlock* block, std::size_t* sizeOut) {
  return PlaceCreated<T>(block, sizeOut, data, reference, kind);
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
