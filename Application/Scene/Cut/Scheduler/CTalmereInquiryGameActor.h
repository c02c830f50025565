#pragma once

// The game's answer to the cut scheduler's question which game actor stands
// behind a proxy actor: the caster and the target by the actor id their
// character record names (when it asks for that), every proxy otherwise by
// its name (or its id written in decimal) among the world's actors.

#include <map>
#include <memory>

#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/ScheduleActor.h"

namespace Application::Scene::Actor {
class TalmereActor;
class TalmereWorld;
}  // namespace Application::Scene::Actor

namespace Application::Scene::Cut::Scheduler {

class CTalmereInquiryGameActor : public YORB::Ulka::Engine::Cut::Scheduler::IInquiryGameActor {
 public:
  explicit CTalmereInquiryGameActor(Actor::TalmereWorld* world);
  ~CTalmereInquiryGameActor() override;
  CTalmereInquiryGameActor(const CTalmereInquiryGameActor&) = delete;
  CTalmereInquiryGameActor& operator=(const CTalmereInquiryGameActor&) = delete;

  // The game actor, or null.
  Actor::TalmereActor* FindGameActor(const YORB::Ulka::Engine::Cut::Scheduler::IProxyActor* proxy) const;
  // The scheduler binds a proxy to a cut actor: the game actor found is
  // answered as a cut actor that stands for it (one per game actor, kept
  // while this object lives).
  YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* Inquire(
      const YORB::Ulka::Engine::Cut::Scheduler::IProxyActor* proxy) override;

  Actor::TalmereWorld* GetWorld() const { return world_; }

 private:
  Actor::TalmereWorld* world_;
  std::map<Actor::TalmereActor*, std::unique_ptr<YORB::Ulka::Engine::Cut::Scheduler::VirtualActor>> standIns_;
};

}  // namespace Application::Scene::Cut::Scheduler
