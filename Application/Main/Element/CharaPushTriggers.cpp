#include "Application/Main/Element/CharaPushTriggers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Application/Main/Element/CharaScriptEvents.h"
#include "Application/Main/Element/RelativeElement.h"

namespace Application::Main::Element {

namespace {

bool NameIs(const std::array<char, CharaPushTriggers::kNameSize>& stored, std::string_view name) {
  if (name.empty() || name.size() >= stored.size()) return false;
  return std::strncmp(stored.data(), name.data(), name.size()) == 0 && stored[name.size()] == '\0';
}

void CopyName(std::array<char, CharaPushTriggers::kNameSize>& to, std::string_view name) {
  to.fill('\0');
  std::memcpy(to.data(), name.data(), std::min(name.size(), to.size() - 1));
}

std::string_view NameOf(const std::array<char, CharaPushTriggers::kNameSize>& stored) {
  return {stored.data(), ::strnlen(stored.data(), stored.size())};
}

}  // namespace

std::size_t CharaPushTriggers::Find(std::string_view name) const {
  for (std::size_t i = 0; i < kSlots; ++i)
    if (NameIs(names_[i].name, name)) return i;
  return kSlots;
}

std::size_t CharaPushTriggers::FindOrFree(std::string_view name) const {
  if (name.empty()) return kSlots;
  if (const std::size_t found = Find(name); found < kSlots) return found;
  for (std::size_t i = 0; i < kSlots; ++i)
    if (names_[i].name[0] == '\0') return i;
  return kSlots;
}

void CharaPushTriggers::SetCircle(std::string_view name, float radius, float height) {
  const std::size_t slot = FindOrFree(name);
  if (slot >= kSlots) return;
  Zone& zone = zones_[slot];
  seen_.valid = false;
  zone.flags = (zone.flags | kEnabled) & ~kFan;
  CopyName(names_[slot].name, name);
  zone.radius = radius;
  zone.height = height;
}

void CharaPushTriggers::SetFan(std::string_view name, float radius, float height, float offset,
                               float halfAngle) {
  const std::size_t slot = FindOrFree(name);
  if (slot >= kSlots) return;
  Zone& zone = zones_[slot];
  seen_.valid = false;
  zone.flags |= kEnabled | kFan;
  CopyName(names_[slot].name, name);
  zone.radius = radius;
  zone.height = height;
  zone.fanOffset = offset;
  zone.fanHalfAngle = halfAngle;
}

void CharaPushTriggers::Remove(std::string_view name) {
  if (const std::size_t slot = Find(name); slot < kSlots) {
    zones_[slot].flags &= ~kEnabled;
    seen_.valid = false;
  }
}

bool CharaPushTriggers::IsPushing(std::string_view name) const {
  const std::size_t slot = Find(name);
  return slot < kSlots && (zones_[slot].flags & kInside) != 0;
}

void CharaPushTriggers::SetFilter(const std::vector<std::string_view>& names) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (i < names.size()) {
      CopyName(names_[i].filter, names[i]);
    } else {
      names_[i].filter.fill('\0');
    }
  }
}

bool CharaPushTriggers::IsOffered(std::size_t slot, float& radius) const {
  if (slot >= kSlots || (zones_[slot].flags & kEnabled) == 0) return false;
  const std::string_view name = NameOf(names_[slot].name);
  const bool filtered = std::any_of(names_.begin(), names_.end(), [name](const Names& n) {
    return !name.empty() && NameOf(n.filter) == name;
  });
  if (!filtered) return false;
  radius = zones_[slot].radius;
  return true;
}

bool CharaPushTriggers::SameFacing(const RelativeElement& facing) const {
  return SameBits(facing.GetWorldDirection(), seen_.facing);
}

void CharaPushTriggers::Retest(const Place* subject, const Place& self, const RelativeElement& facing,
                               CharaScriptEvents* script) {
  float dx = 0.0f, dy = 0.0f, dz = 0.0f;
  if (subject != nullptr) {
    dx = subject->x - self.x;
    dy = subject->y - self.y;
    dz = subject->z - self.z;
  }
  const float distanceSquared = dx * dx + dy * dy + dz * dz;
  bool fanReached = false;
  float direction = 0.0f;
  for (Zone& zone : zones_) {
    bool inside = false;
    if ((zone.flags & kEnabled) != 0 && subject != nullptr) {
      inside = std::fabs(dy) <= zone.height && distanceSquared <= zone.radius * zone.radius;
      if (inside && (zone.flags & kFan) != 0) {
        if (!fanReached) direction = facing.GetWorldDirection();
        fanReached = true;
        const float axis = direction + zone.fanOffset;
        const float horizontal = std::sqrt(dx * dx + dz * dz);
        float cosine = 1.0f;
        if (horizontal > 0.0f) cosine = (std::sin(axis) * dx + std::cos(axis) * dz) / horizontal;
        inside = std::acos(std::clamp(cosine, -1.0f, 1.0f)) < zone.fanHalfAngle;
      }
    }
    zone.flags = inside ? (zone.flags | kInside) : (zone.flags & ~kInside);
  }
  seen_ = {subject != nullptr ? *subject : Place{}, self, direction, true, subject != nullptr, fanReached};
  // Reports after every slot is tested, in slot order.
  for (std::size_t i = 0; i < kSlots; ++i) {
    Zone& zone = zones_[i];
    const bool inside = (zone.flags & kInside) != 0;
    const bool reported = (zone.flags & kReported) != 0;
    if (inside == reported || names_[i].name[0] == '\0') continue;
    zone.flags = inside ? (zone.flags | kReported) : (zone.flags & ~kReported);
    if (script == nullptr) continue;
    if (inside) {
      script->OnLookAtSlotEntered(NameOf(names_[i].name));
    } else {
      script->OnLookAtSlotLeft(NameOf(names_[i].name));
    }
  }
}

void CharaPushTriggers::SetStateWatch(std::int32_t state, bool on) {
  if (state < 0 || state >= kStates) return;
  const auto bit = static_cast<std::uint8_t>(1u << state);
  stateEnabled_ = static_cast<std::uint8_t>(on ? (stateEnabled_ | bit) : (stateEnabled_ & ~bit));
}

bool CharaPushTriggers::TestState(std::int32_t state) const {
  return state >= 0 && state < kStates && (stateCurrent_ & (1u << state)) != 0;
}

void CharaPushTriggers::ReportChangedStates(CharaScriptEvents* script) {
  for (std::int32_t state = 0; state < kStates; ++state) {
    const auto bit = static_cast<std::uint8_t>(1u << state);
    if ((stateEnabled_ & bit) == 0) continue;
    const bool current = (stateCurrent_ & bit) != 0;
    const bool reported = (stateReported_ & bit) != 0;
    if (current && !reported) {
      stateReported_ = static_cast<std::uint8_t>(stateReported_ | bit);
      if (script != nullptr) script->OnStateEntered(state);
    } else if (!current && reported) {
      stateReported_ = static_cast<std::uint8_t>(stateReported_ & ~bit);
      if (script != nullptr) script->OnStateLeft(state);
    }
  }
}

}  // namespace Application::Main::Element
