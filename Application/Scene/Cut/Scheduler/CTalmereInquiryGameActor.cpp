#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"

#include <cstdio>
#include <typeinfo>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Cut/Scheduler/TalmereProxyActor.h"

namespace Application::Scene::Cut::Scheduler {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {
// An identified proxy's id in decimal and the terminator.
constexpr std::size_t kIdTextSize = 16;
}  // namespace

CTalmereInquiryGameActor::CTalmereInquiryGameActor(Actor::TalmereWorld* world) : world_(world) {}

CTalmereInquiryGameActor::~CTalmereInquiryGameActor() = default;

Actor::TalmereActor* CTalmereInquiryGameActor::FindGameActor(const Sch::IProxyActor* proxy) const {
  if (proxy == nullptr || world_ == nullptr) return nullptr;
  const Actor::TalmereActorContainerMap& actors = world_->GetTalmereActorContainer()->GetActorMap();
  if (typeid(*proxy) == typeid(TalmereProxyActor)) {
    const auto* own = static_cast<const TalmereProxyActor*>(proxy);
    if (own->IsCaster() || own->IsTarget()) {
      if (std::optional<std::int32_t> id = own->GetLookUpActorId()) {
        if (Actor::TalmereActor* actor = actors.FindActor(static_cast<std::uint32_t>(*id))) return actor;
      }
    }
    return actors.FindActorByName(own->GetProxyName());
  }
  // Another kind of proxy: its name, or its id in decimal.
  if (proxy->IsNamed()) return actors.FindActorByName(proxy->GetProxyName());
  char text[kIdTextSize];
  std::snprintf(text, sizeof(text), "%d", static_cast<int>(proxy->GetProxyId()));
  return actors.FindActorByName(text);
}

Sch::IScheduleActor* CTalmereInquiryGameActor::Inquire(const Sch::IProxyActor* proxy) {
  Actor::TalmereActor* actor = FindGameActor(proxy);
  if (actor == nullptr) return nullptr;
  std::unique_ptr<Sch::VirtualActor>& standIn = standIns_[actor];
  if (!standIn) standIn = std::make_unique<Sch::VirtualActor>(actor);
  return standIn.get();
}

}  // namespace Application::Scene::Cut::Scheduler
