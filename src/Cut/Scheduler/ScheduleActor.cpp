#include "src/Cut/Scheduler/ScheduleActor.h"

#include <algorithm>

namespace YORB::Ulka::Engine::Cut::Scheduler {

const char* ActorBase::GetName() const {
  if (data_ == nullptr) return "";
  std::memcpy(name_, data_ + kNameOffset, 16);
  name_[16] = '\0';
  return name_;
}

bool ActorBase::AddListener(IActorListener* listener) {
  if (listener == nullptr || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
    return false;
  listeners_.push_back(listener);
  return true;
}

bool ActorBase::RemoveListener(IActorListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
