#include "src/Dramo/Controller/CutInstanceFace.h"

#include "src/Dramo/Controller/PhysicsInstance.h"

namespace YORB::Ulka::Engine::Dramo::Controller {

std::int32_t CutInstanceFace::GetEntryCount() const {
  return instance_.GetEntryCount();
}
const char* CutInstanceFace::GetEntryName(std::int32_t entry) const {
  return instance_.GetEntryName(entry);
}
std::int32_t CutInstanceFace::GetEntryKind(std::int32_t entry) const {
  return static_cast<std::int32_t>(instance_.GetEntryKind(entry));
}
void CutInstanceFace::FadeIn(std::int32_t entry, float seconds, std::int32_t curve) {
  instance_.FadeIn(entry, seconds, curve);
}
void CutInstanceFace::FadeOut(std::int32_t entry, float seconds, std::int32_t curve) {
  instance_.FadeOut(entry, seconds, curve);
}
void CutInstanceFace::BlendIn(std::int32_t entry, float seconds, std::int32_t curve) {
  instance_.BlendIn(entry, seconds, curve);
}
void CutInstanceFace::BlendOut(std::int32_t entry, float seconds, std::int32_t curve) {
  instance_.BlendOut(entry, seconds, curve);
}
void CutInstanceFace::Pause(std::int32_t entry) {
  instance_.PauseEntry(entry);
}
void CutInstanceFace::Resume(std::int32_t entry) {
  instance_.ResumeEntry(entry);
}
void CutInstanceFace::ResetEntry(std::int32_t entry, float seconds) {
  instance_.AdvanceEntry(entry, seconds);
}
void CutInstanceFace::ResetAll(float seconds) {
  instance_.AdvanceAll(seconds);
}
void CutInstanceFace::SetIKWeight(std::int32_t entry, float weight) {
  instance_.SetIKTargetSpeed(entry, weight);
}
void CutInstanceFace::SetIKTarget(std::int32_t entry, const Math::Vector& position) {
  instance_.SetIKTargetPosition(entry, &position);
}
std::int32_t CutInstanceFace::FindLimit(std::int32_t entry, const char* name) const {
  const std::int32_t object = instance_.FindIKObject(entry, name);
  return object >= 0 ? object : instance_.FindLookAtJoint(entry, name);
}
void CutInstanceFace::SetLimitBox(std::int32_t entry, std::int32_t limit, const float (&range)[4]) {
  const Math::Vector degrees{range[0], range[1], range[2], range[3]};
  instance_.SetLookAtLimits(entry, limit, &degrees);
}
void CutInstanceFace::SetLimitMatrix(std::int32_t entry, std::int32_t jointLimit, std::int32_t elementLimit,
                                     const Math::Vector* const (&vectors)[8], float weight) {
  Math::Vector values[8];
  for (int k = 0; k < 8; ++k) {
    if (vectors[k] == nullptr) return;
    values[k] = *vectors[k];
  }
  instance_.SetLookAtJointLimits(entry, jointLimit, elementLimit, values, weight);
}

}  // namespace YORB::Ulka::Engine::Dramo::Controller
