// The character element as a target of the target searches: its place in
// the searches' copy, its screen hit test and the look-at at its target.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/ElementId.h"

namespace Application::Main::Element {

namespace {

using YORB::Ulka::Engine::Math::Vector;

constexpr float kMiss = -1.0f;

// A usable extent of the reported bounds: positive and finite.
bool IsUsableExtent(float extent) {
  return extent > 0.0f && extent < std::numeric_limits<float>::max();
}

}  // namespace

void CharaElement::OnWorldPlaceChanged() {
  Position scratch;
  const Position& world = GetWorldPosition(scratch);
  // The parents' w add up with the places; the search copy holds a point.
  SetSearchPosition(Vector{world[0], world[1], world[2], 1.0f});
}

float CharaElement::GetHitHalfWidth() const {
  // The bounds are two corners of a box (x, y, z, w each); only the
  // extents are read, whatever place the corners are given in.
  const float across = std::max(std::fabs(bounds_[4] - bounds_[0]), std::fabs(bounds_[6] - bounds_[2]));
  return IsUsableExtent(across) ? 0.5f * across : kDefaultHalfWidth;
}

float CharaElement::GetHitHeight() const {
  const float height = std::fabs(bounds_[5] - bounds_[1]);
  return IsUsableExtent(height) ? height : kDefaultHeight;
}

float CharaElement::HitTestScreen(const Vector& screenPoint, const CameraElement& camera) const {
  const Vector place = GetSearchPosition();
  const float halfWidth = GetHitHalfWidth();
  const float height = GetHitHeight();
  // The character is drawn: the middle of its box lies within the depth
  // range.
  Vector projected{};
  if (!camera.IsInDepthRange(Vector{place.x, place.y + 0.5f * height, place.z, 1.0f}, projected))
    return kMiss;
  // The screen rectangle about the box's eight corners, each in front of
  // the camera (one behind it has no place on the screen).
  float left = std::numeric_limits<float>::max();
  float right = -left;
  float bottom = left;
  float top = -left;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector point{place.x + ((corner & 1) != 0 ? halfWidth : -halfWidth),
                       place.y + ((corner & 2) != 0 ? height : 0.0f),
                       place.z + ((corner & 4) != 0 ? halfWidth : -halfWidth), 1.0f};
    // The depth test's answer does not matter here, only whether it
    // projected the corner (it leaves a point behind the camera alone).
    projected.w = 0.0f;
    camera.IsInDepthRange(point, projected);
    if (projected.w == 0.0f) return kMiss;
    left = std::min(left, projected.x);
    right = std::max(right, projected.x);
    bottom = std::min(bottom, projected.y);
    top = std::max(top, projected.y);
  }
  if (!(screenPoint.x >= left && screenPoint.x <= right && screenPoint.y >= bottom && screenPoint.y <= top))
    return kMiss;
  const float distance =
      std::hypot(screenPoint.x - 0.5f * (left + right), screenPoint.y - 0.5f * (bottom + top));
  // A hit stays a hit however large the rectangle (a character right in
  // front of the camera).
  return std::min(distance, std::nextafter(ElementFactory::kScreenHitLimit, 0.0f));
}

void CharaElement::LookAtCharacter(TalmereElement* other, float weight) {
  LookAtCharacter(CharaLookAt::kServer, other != nullptr ? other->GetId() : kNullId, weight, false);
}

}  // namespace Application::Main::Element
