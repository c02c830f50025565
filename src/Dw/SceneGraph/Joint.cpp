#include "src/Dw/SceneGraph/Joint.h"

#include <cstring>

namespace YORB::Ulka::Engine::Dw::SceneGraph::Detail {

namespace {
bool Is(const char* a, const char* b) {
  return a != nullptr && std::strcmp(a, b) == 0;
}
}  // namespace

bool Joint::GetFloat(const char* channel, float* out) const {
  if (source_ == nullptr || !source_->GetFloat(channel, out)) return false;
  if (Is(channel, "useeuler") && out != nullptr) {
    *out = (transform_->flags & JointTransformBlock::kFlagQuaternion) != 0 ? 0.0f : 1.0f;
  }
  return true;
}

bool Joint::SetFloat(const char* channel, float value) {
  if (source_ == nullptr || !source_->SetFloat(channel, value)) return false;
  if (Is(channel, "useeuler")) {
    if (value > 0.0f) {
      transform_->flags &= static_cast<std::uint8_t>(~JointTransformBlock::kFlagQuaternion);
    } else {
      transform_->flags |= JointTransformBlock::kFlagQuaternion;
    }
  }
  return true;
}

bool Joint::GetInteger(const char* channel, int* out) const {
  if (Is(channel, "RootInput") && out != nullptr) *out = 0;
  return true;
}

bool Joint::GetQuaternionAddress(const char* channel, float** out) {
  if (out != nullptr) *out = Is(channel, "quat") ? &transform_->rotation.x : nullptr;
  return true;
}

bool Joint::GetVectorAddress(const char* channel, float** out) {
  if (out == nullptr) return true;
  if (Is(channel, "trans")) {
    *out = &transform_->translation.x;
  } else if (Is(channel, "scale")) {
    *out = &transform_->scale.x;
  } else {
    *out = nullptr;
  }
  return true;
}

bool Joint::GetFloatAddress(const char* channel, float** out) {
  if (channel == nullptr || out == nullptr) return false;
  struct Entry {
    const char* name;
    float* address;
  };
  const Entry entries[] = {
      {"trans", &transform_->translation.x}, {"tx", &transform_->translation.x},
      {"ty", &transform_->translation.y},    {"tz", &transform_->translation.z},
      {"quat", &transform_->rotation.x},     {"rx", &transform_->rotation.x},
      {"qx", &transform_->rotation.x},       {"ry", &transform_->rotation.y},
      {"qy", &transform_->rotation.y},       {"rz", &transform_->rotation.z},
      {"qz", &transform_->rotation.z},       {"qw", &transform_->rotation.w},
      {"scale", &transform_->scale.x},       {"sx", &transform_->scale.x},
      {"sy", &transform_->scale.y},          {"sz", &transform_->scale.z},
  };
  for (const Entry& entry : entries) {
    if (std::strcmp(channel, entry.name) == 0) {
      *out = entry.address;
      return true;
    }
  }
  return false;
}

void Joint::SetTranslation(const Math::Vector& translation) {
  transform_->translation = Math::Vector{translation.x, translation.y, translation.z, 1.0f};
}

void Joint::SetRotationMatrix(const Math::Matrix& local) {
  transform_->storedLocal = local;
  transform_->useStoredMatrix = 1;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Detail
