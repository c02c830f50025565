#include "src/PackResource/PackFileParam.h"

#include <algorithm>

namespace YORB::Ulka::Tools::TargetViewer::PackResource {

PackFileParam::PackFileParam(IPackSceneGraph* graph) : graph_(graph) {
  listeners_.reserve(kReservedListeners);
}

void PackFileParam::AddListener(PackResourceListener* listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void PackFileParam::RemoveListener(PackResourceListener* listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::replace(listeners_.begin(), listeners_.end(), listener, static_cast<PackResourceListener*>(nullptr));
}

}  // namespace YORB::Ulka::Tools::TargetViewer::PackResource
