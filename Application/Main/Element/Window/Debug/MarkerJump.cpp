#include "Application/Main/Element/Window/Debug/MarkerJump.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Application::Main::Element::Window::Debug {

namespace {

constexpr float kPi = 3.1415927410125732f;
constexpr float kTwoPi = 6.2831854820251465f;
constexpr float kHalfCircleDegrees = 180.0f;

void SendVector(DebugTargets& targets, std::uint32_t id, std::uint32_t kind, const DebugVector4& vector) {
  const float values[4] = {vector.x, vector.y, vector.z, vector.w};
  std::uint8_t bytes[sizeof values];
  std::memcpy(bytes, values, sizeof values);
  targets.SendCharaEvent(id, kind, bytes);
}

void MoveCamera(DebugTargets& targets, const DebugVector4& position) {
  if (targets.HasCamera()) {
    targets.SetCameraPosition(position);
  }
}

void AppendVector(std::ostringstream& text, const char* tag, const DebugVector4& vector) {
  text << ' ' << tag << '(' << vector.x << ',' << vector.y << ',' << vector.z << ')';
}

std::ostringstream ItemHead(int index, const Yorb::Misc::Utf8String& name) {
  std::ostringstream text;
  text << index << ":>" << name.GetBuffer();
  return text;
}

}  // namespace

Yorb::Misc::Utf8String MarkerItemText(int index, const PositionMarkerData& marker) {
  std::ostringstream text = ItemHead(index, marker.name);
  AppendVector(text, "P", marker.position);
  return Yorb::Misc::Utf8String(text.str());
}

Yorb::Misc::Utf8String MarkerItemText(int index, const PosMarkerData& marker) {
  std::ostringstream text = ItemHead(index, marker.name);
  AppendVector(text, "P", marker.position);
  AppendVector(text, "R", marker.rotation);
  AppendVector(text, "S", marker.scale);
  return Yorb::Misc::Utf8String(text.str());
}

float WrapDirection(float y) {
  if (y >= 0.0f) {
    return y - std::trunc((y + kPi) / kTwoPi) * kTwoPi;
  }
  return y - std::trunc((y - kPi) / kTwoPi) * kTwoPi;
}

int MarkerIndexOf(const Yorb::Misc::Utf8String& label) {
  return std::atoi(label.GetBuffer());
}

void JumpToMarker(DebugTargets& targets, const PositionMarkerData& marker) {
  switch (targets.GetActiveKind()) {
    case DebugActiveKind::kChara:
      SendVector(targets, targets.GetActiveId(), kCharaEventPosition, marker.position);
      break;
    case DebugActiveKind::kNone:
    case DebugActiveKind::kCamera:
      MoveCamera(targets, marker.position);
      break;
    case DebugActiveKind::kOther:
      break;
  }
}

void JumpToMarker(DebugTargets& targets, const PosMarkerData& marker) {
  if (targets.GetActiveKind() != DebugActiveKind::kChara) {
    MoveCamera(targets, marker.position);
    return;
  }
  const std::uint32_t id = targets.GetActiveId();
  SendVector(targets, id, kCharaEventScale, marker.scale);
  const DebugVector4 radians{marker.rotation.x * kPi / kHalfCircleDegrees,
                             marker.rotation.y * kPi / kHalfCircleDegrees,
                             marker.rotation.z * kPi / kHalfCircleDegrees, 1.0f};
  targets.SetCharaDirection(id, WrapDirection(radians.y));
  SendVector(targets, id, kCharaEventRotation, radians);
  SendVector(targets, id, kCharaEventPosition, marker.position);
}

}  // namespace Application::Main::Element::Window::Debug
