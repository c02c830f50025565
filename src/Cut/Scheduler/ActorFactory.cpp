#include "src/Cut/Scheduler/ActorFactory.h"

#include "src/Cut/Scheduler/ProxyActor.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

ActorFactory::ActorFactory() {
  Regist(kCommonActorName, &CreateActor<CommonActor>);
  Regist(kProxyActorName, &CreateActor<ProxyActor>);
}

IScheduleActor* ActorFactory::Create(const ActorType* kind, const std::uint8_t* record,
                                     ResourceReference* reference, BumpBlock* block) const {
  if (kind == nullptr) return nullptr;
  ActorCreator creator = Find(kind->name);
  return creator == nullptr ? nullptr : creator(record, reference, kind, block, nullptr);
}

std::size_t ActorFactory::GetSize(const ActorType* kind, const std::uint8_t* record) const {
  if (kind == nullptr) return 0;
  ActorCreator creator = Find(kind->name);
  if (creator == nullptr) return 0;
  std::size_t size = 0;
  creator(record, nullptr, kind, nullptr, &size);
  return size;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
