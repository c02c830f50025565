#include "Application/Scene/SchEffect/TalmereSchEffectContainer.h"

namespace Application::Scene::SchEffect {

using Vfx::ParameterKey;
using Vfx::ParameterRecord;
using Vfx::VfxTalmereParameter;

std::unique_ptr<VfxTalmereParameter> TalmereSchEffectContainer::MakeParameter(
    std::uint32_t casterId, const std::vector<std::uint32_t>& targets) {
  auto parameter = std::make_unique<VfxTalmereParameter>();
  if (casterId != 0) {
    parameter->SetCaster(ParameterRecord{ParameterKey::kCaster, casterId, 0});
  }
  for (std::uint32_t id : targets) {
    parameter->AddTarget(ParameterRecord{ParameterKey::kTarget, id, 0});
  }
  return parameter;
}

ISchEffectSchedule* TalmereSchEffectContainer::CreateSchedule(ResourceNode* cutResource,
                                                              const VfxTalmereParameter& parameter) {
  if (cutResource == nullptr) {
    return nullptr;
  }
  ISchEffectSchedule* schedule = host_.CreateSchedule(cutResource);
  if (schedule == nullptr) {
    return nullptr;
  }
  Node& node = nodes_.emplace_back();
  node.schedule = schedule;
  node.parameter = std::make_unique<VfxTalmereParameter>(parameter);
  schedule->SetParameter(node.parameter.get());
  return schedule;
}

ISchEffectSchedule* TalmereSchEffectContainer::CreateScheduleWithTargets(
    ResourceNode* cutResource, std::uint32_t casterId, const std::vector<std::uint32_t>& targets) {
  const auto parameter = MakeParameter(casterId, targets);
  return CreateSchedule(cutResource, *parameter);
}

void TalmereSchEffectContainer::ReleaseSchedule(ISchEffectSchedule* schedule) {
  for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
    if (it->schedule == schedule) {
      host_.ReleaseSchedule(schedule);
      nodes_.erase(it);
      return;
    }
  }
}

const VfxTalmereParameter* TalmereSchEffectContainer::FindParameter(
    const ISchEffectSchedule* schedule) const {
  for (const Node& node : nodes_) {
    if (node.schedule == schedule) {
      return node.parameter.get();
    }
  }
  return nullptr;
}

}  // namespace Application::Scene::SchEffect
