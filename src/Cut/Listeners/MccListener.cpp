#include "src/Cut/Listeners/MccListener.h"

namespace SceneObjectFaces = YORB::Ulka::Engine::Common::ISceneObject;

namespace YORB::Ulka::Engine::Cut::Listeners {

std::uint64_t MccListener::Attach(SceneObjectFaces::IScheduleObject* object) {
  if (object == nullptr || source_ == nullptr) return value_;
  source_->DropValue(object, value_, kDropFirst, kDropSecond);
  value_ = source_->NewValue(object);
  return value_;
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
