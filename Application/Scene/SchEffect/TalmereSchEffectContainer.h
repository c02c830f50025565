#pragma once

// Makes the cut scene objects of effect schedules and keeps, for each, a
// private copy of its parameter record, whose address the schedule's clips
// find in its register.

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "Application/Scene/SchEffect/ISchEffectHost.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"

namespace Application::Scene::SchEffect {

class TalmereSchEffectContainer {
 public:
  explicit TalmereSchEffectContainer(ISchEffectHost& host) : host_(host) {}
  // Frees the parameter copies; the schedules are released by the
  // controller's RemoveAll before.
  virtual ~TalmereSchEffectContainer() = default;
  TalmereSchEffectContainer(const TalmereSchEffectContainer&) = delete;
  TalmereSchEffectContainer& operator=(const TalmereSchEffectContainer&) = delete;

  virtual ISchEffectSchedule* CreateSchedule(ResourceNode* cutResource,
                                             const Vfx::VfxTalmereParameter& parameter);
  // A caster id of 0: no caster.
  virtual ISchEffectSchedule* CreateScheduleWithTargets(ResourceNode* cutResource, std::uint32_t casterId,
                                                        const std::vector<std::uint32_t>& targets);
  void ReleaseSchedule(ISchEffectSchedule* schedule);

  std::size_t GetNodeCount() const { return nodes_.size(); }
  // The copy the schedule's clips read; null for a schedule it does not hold.
  const Vfx::VfxTalmereParameter* FindParameter(const ISchEffectSchedule* schedule) const;
  Vfx::VfxTalmereParameter* FindParameter(const ISchEffectSchedule* schedule) {
    return const_cast<Vfx::VfxTalmereParameter*>(std::as_const(*this).FindParameter(schedule));
  }

  static std::unique_ptr<Vfx::VfxTalmereParameter> MakeParameter(std::uint32_t casterId,
                                                                 const std::vector<std::uint32_t>& targets);

 private:
  struct Node {
    ISchEffectSchedule* schedule = nullptr;
    std::unique_ptr<Vfx::VfxTalmereParameter> parameter;
  };

  ISchEffectHost& host_;
  std::list<Node> nodes_;
};

}  // namespace Application::Scene::SchEffect
