#include "src/Sd/Layout/Listener.h"

#include <cmath>

#include "src/Sd/Layout/ListenerManager.h"

namespace YORB::Ulka::Engine::Sd::Layout {

Listener::Listener(std::int32_t kind, std::int32_t id, ListenerManager* manager)
    : kind_(kind), id_(id), manager_(manager) {
  view_.SetIdentity();
}

bool Listener::HasNaN(const Math::Vector& v) {
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

bool Listener::HasNaN(const Math::Matrix& m) {
  constexpr int kTranslationRow = 3;
  return std::isnan(m.m[kTranslationRow][0]) || std::isnan(m.m[kTranslationRow][1]) ||
         std::isnan(m.m[kTranslationRow][2]);
}

void Listener::SetEnabled(bool on) {
  if (on)
    flags_ |= kEnabled;
  else
    flags_ &= static_cast<std::uint8_t>(~kEnabled);
}

bool Listener::SetPosition(const Math::Vector& position) {
  if (!SetPositionQuiet(position)) return false;
  flags_ |= kMoved;
  return true;
}

bool Listener::SetPositionQuiet(const Math::Vector& position) {
  if (HasNaN(position)) return false;
  position_ = position;
  flags_ &= static_cast<std::uint8_t>(~kMatrixMode);
  return true;
}

bool Listener::GetPosition(Math::Vector& out) const {
  if (IsMatrixMode()) {
    alignas(16) Math::Matrix inverse;
    view_.InverseAffine(inverse);
    out = {inverse.m[3][0], inverse.m[3][1], inverse.m[3][2], 1.0f};
  } else {
    out = position_;
  }
  return true;
}

void Listener::SetRotation(const Math::Vector& angles) {
  rotation_ = angles;
  flags_ &= static_cast<std::uint8_t>(~kMatrixMode);
}

bool Listener::GetRotation(Math::Vector& out) const {
  if (IsMatrixMode()) return false;
  out = rotation_;
  return true;
}

bool Listener::SetMatrix(const Math::Matrix& view) {
  if (!SetMatrixQuiet(view)) return false;
  flags_ |= kMoved;
  return true;
}

bool Listener::SetMatrixQuiet(const Math::Matrix& view) {
  if (HasNaN(view)) return false;
  view_ = view;
  flags_ |= kMatrixMode;
  return true;
}

bool Listener::GetMatrix(Math::Matrix& out) const {
  if (!IsMatrixMode()) return false;
  out = view_;
  return true;
}

bool Listener::SetEndListener(std::int32_t, std::int32_t) {
  return false;
}

std::int32_t Listener::GetEndListener(std::int32_t) const {
  return 0;
}

bool Listener::SetFraction(float) {
  return false;
}

bool Listener::GetFraction(float&) const {
  return false;
}

bool Listener::ReferencesListener(std::int32_t) const {
  return false;
}

bool LineListener::SetEndListener(std::int32_t id, std::int32_t end) {
  if (end < 0 || end >= kEnds || id == GetId()) return false;
  const Listener* target = Manager()->FindListener(id);
  if (target == nullptr) return false;
  if (target->ReferencesListener(GetId())) return false;
  ends_[end] = id;
  return true;
}

std::int32_t LineListener::GetEndListener(std::int32_t end) const {
  return end >= 0 && end < kEnds ? ends_[end] : 0;
}

bool LineListener::SetFraction(float t) {
  fraction_ = t;
  return true;
}

bool LineListener::GetFraction(float& out) const {
  out = fraction_;
  return true;
}

void LineListener::SetEndOffset(std::int32_t end, const Math::Vector& offset) {
  if (end >= 0 && end < kEnds) offsets_[end] = offset;
}

bool LineListener::ReferencesListener(std::int32_t id) const {
  return ReferencesListenerAt(id, 0);
}

bool LineListener::ReferencesListenerAt(std::int32_t id, std::int32_t depth) const {
  // A chain this deep can only be a cycle: treat it as leading back.
  if (depth > kMaxDepth) return true;
  for (std::int32_t end : ends_) {
    if (end == 0) continue;
    if (end == id) return true;
    const Listener* next = Manager()->FindListener(end);
    if (next != nullptr && next->GetKind() == kLineListener &&
        static_cast<const LineListener*>(next)->ReferencesListenerAt(id, depth + 1))
      return true;
  }
  return false;
}

bool LineListener::Resolve() {
  return ResolveAt(0);
}

bool LineListener::ResolveAt(std::int32_t depth) {
  if (!IsEnabled()) return false;
  if (depth > kMaxDepth) return false;
  alignas(16) Math::Vector points[kEnds];
  alignas(16) Math::Vector rotations[kEnds];
  for (std::int32_t e = 0; e < kEnds; ++e) {
    points[e] = offsets_[e];
    rotations[e] = {1.0f, 0.0f, 0.0f, 0.0f};
    if (ends_[e] == 0) continue;
    Listener* end = Manager()->FindListener(ends_[e]);
    if (end == nullptr) continue;
    if (end->GetKind() == kLineListener) static_cast<LineListener*>(end)->ResolveAt(depth + 1);
    alignas(16) Math::Vector position;
    end->GetPosition(position);
    points[e].Add(points[e], position);
    alignas(16) Math::Vector rotation;
    if (end->GetRotation(rotation)) rotations[e] = rotation;
  }
  alignas(16) Math::Vector span;
  points[1].Subtract(span, points[0]);
  span.Scale(span, fraction_);
  alignas(16) Math::Vector position;
  points[0].Add(position, span);
  StorePosition(position);
  if ((lineFlags_ & kInterpolateRotation) != 0) {
    rotations[1].Subtract(span, rotations[0]);
    span.Scale(span, fraction_);
    alignas(16) Math::Vector rotation;
    rotations[0].Add(rotation, span);
    StoreRotation(rotation);
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
