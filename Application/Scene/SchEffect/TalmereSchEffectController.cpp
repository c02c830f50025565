#include "Application/Scene/SchEffect/TalmereSchEffectController.h"

#include <algorithm>

namespace Application::Scene::SchEffect {

using Vfx::ParameterKey;
using Vfx::ParameterRecord;
using Vfx::VfxActionBlock;
using Vfx::VfxTalmereParameter;

TalmereSchEffectController::TalmereSchEffectController(ISchEffectHost& host, void* ownerData,
                                                       std::int32_t keepReferences, std::int32_t limit)
    : host_(host), ownerData_(ownerData), keepReferences_(keepReferences), limit_(limit), container_(host) {}

ISchEffectSchedule* TalmereSchEffectController::Start(std::intptr_t ownerValue, ResourceNode* held,
                                                      ResourceNode* cutResource,
                                                      const VfxTalmereParameter& parameter) {
  if (limit_ == 0) {
    return nullptr;
  }
  if (limit_ > 0) {
    // Room for the new one: the oldest running schedules are told to stop
    // (Update removes them once they have).
    auto excess = static_cast<std::int64_t>(entries_.size()) - limit_;
    for (const SchEffectEntry& entry : entries_) {
      if (excess < 0) {
        break;
      }
      if (entry.schedule->GetState() != ISchEffectSchedule::kStopped) {
        entry.schedule->Stop();
        --excess;
      }
    }
  }
  ISchEffectSchedule* schedule = container_.CreateSchedule(cutResource, parameter);
  if (schedule == nullptr) {
    return nullptr;
  }
  schedule->Play();
  if (held != nullptr) {
    host_.AddReference(held);
  }
  const std::uint8_t handle = nextHandle_;
  nextHandle_ = nextHandle_ == 255 ? 1 : static_cast<std::uint8_t>(nextHandle_ + 1);
  entries_.push_back(SchEffectEntry{ownerValue, held, cutResource, schedule, handle});
  return schedule;
}

ISchEffectSchedule* TalmereSchEffectController::StartWithTargets(std::intptr_t ownerValue, ResourceNode* held,
                                                                 ResourceNode* cutResource,
                                                                 std::uint32_t casterId,
                                                                 const std::vector<std::uint32_t>& targets) {
  const auto parameter = TalmereSchEffectContainer::MakeParameter(casterId, targets);
  return Start(ownerValue, held, cutResource, *parameter);
}

ISchEffectSchedule* TalmereSchEffectController::StartWithActionRecord(std::intptr_t ownerValue,
                                                                      ResourceNode* held,
                                                                      ResourceNode* cutResource,
                                                                      const VfxActionBlock& action) {
  VfxTalmereParameter parameter;
  if (action.casterId != 0) {
    parameter.SetCaster(ParameterRecord{ParameterKey::kCaster, action.casterId, 0});
  }
  // The record's count is outside data to this code: at most the 18 entries it has.
  const std::size_t count = std::min<std::size_t>(action.targetCount, VfxActionBlock::kMaxTargets);
  for (std::size_t i = 0; i < count; ++i) {
    parameter.AddTarget(ParameterRecord{ParameterKey::kTarget, action.targets[i].actorId, 0});
  }
  parameter.GetActionBlock() = action;
  return Start(ownerValue, held, cutResource, parameter);
}

void TalmereSchEffectController::Release(const SchEffectEntry& entry) {
  container_.ReleaseSchedule(entry.schedule);
  if (keepReferences_ == 0 && entry.held != nullptr) {
    host_.ReleaseReference(entry.held);
  }
}

void TalmereSchEffectController::Update() {
  for (const SchEffectEntry& entry : entries_) {
    if (entry.schedule->GetState() == ISchEffectSchedule::kStopped) {
      stopped_.push_back(entry.schedule);
    }
  }
  for (ISchEffectSchedule* schedule : stopped_) {
    Remove(schedule);
  }
  stopped_.clear();
}

void TalmereSchEffectController::Remove(ISchEffectSchedule* schedule) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [schedule](const SchEffectEntry& entry) {
    return entry.schedule == schedule;
  });
  if (it == entries_.end()) {
    return;
  }
  const SchEffectEntry entry = *it;
  entries_.erase(it);
  Release(entry);
}

void TalmereSchEffectController::RemoveAll() {
  std::vector<SchEffectEntry> all;
  all.swap(entries_);
  for (const SchEffectEntry& entry : all) {
    Release(entry);
  }
  stopped_.clear();
}

bool TalmereSchEffectController::Contains(const ISchEffectSchedule* schedule) const {
  return schedule != nullptr &&
         std::any_of(entries_.begin(), entries_.end(),
                     [schedule](const SchEffectEntry& e) { return e.schedule == schedule; });
}

std::uint8_t TalmereSchEffectController::GetHandle(const ISchEffectSchedule* schedule) const {
  for (const SchEffectEntry& entry : entries_) {
    if (entry.schedule == schedule) {
      return entry.handle;
    }
  }
  return 0;
}

ISchEffectSchedule* TalmereSchEffectController::FindByHandle(std::uint8_t handle) const {
  for (const SchEffectEntry& entry : entries_) {
    if (handle != 0 && entry.handle == handle) {
      return entry.schedule;
    }
  }
  return nullptr;
}

bool TalmereSchEffectController::IsBusy() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const SchEffectEntry& entry) {
    return entry.schedule->GetState() != ISchEffectSchedule::kStopped;
  });
}

}  // namespace Application::Scene::SchEffect
