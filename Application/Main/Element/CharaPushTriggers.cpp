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

CharaPushTriggers::Slot* CharaPushTriggers::Find(std::string_view name) {
  for (Slot& slot : slots_)
    if (NameIs(slot.name, name)) return &slot;
  return nullptr;
}

const CharaPushTriggers::Slot* CharaPushTriggers::Find(std::string_view name) const {
  for (const Slot& slot : slots_)
    if (NameIs(slot.name, name)) return &slot;
  return nullptr;
}

CharaPushTriggers::Slot* CharaPushTriggers::FindOrFree(std::string_view name) {
  if (name.empty()) return nullptr;
  if (Slot* slot = Find(name)) return slot;
  for (Slot& slot : slots_)
    if (slot.name[0] == '\0') return &slot;
  return nullptr;
}

void CharaPushTriggers::SetCircle(std::string_view name, float radius, float height) {
  Slot* slot = FindOrFree(name);
  if (slot == nullptr) return;
  slot->flags = (slot->flags | kEnabled) & ~kFan;
  CopyName(slot->name, name);
  slot->radius = radius;
  slot->height = height;
}

void CharaPushTriggers::SetFan(std::string_view name, float radius, float height, float offset,
                               float halfAngle) {
  Slot* slot = FindOrFree(name);
  if (slot == nullptr) return;
  slot->flags |= kEnabled | kFan;
  CopyName(slot->name, name);
  slot->radius = radius;
  slot->height = height;
  slot->fanOffset = offset;
  slot->fanHalfAngle = halfAngle;
}

void CharaPushTriggers::Remove(std::string_view name) {
  if (Slot* slot = Find(name)) slot->flags &= ~kEnabled;
}

bool CharaPushTriggers::IsPushing(std::string_view name) const {
  const Slot* slot = Find(name);
  return slot != nullptr && (slot->flags & kInside) != 0;
}

void CharaPushTriggers::SetFilter(const std::vector<std::string_view>& names) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (i < names.size()) {
      CopyName(slots_[i].filter, names[i]);
    } else {
      slots_[i].filter.fill('\0');
    }
  }
}

bool CharaPushTriggers::IsOffered(std::size_t slot, float& radius) const {
  if (slot >= kSlots || (slots_[slot].flags & kEnabled) == 0) return false;
  const std::string_view name = NameOf(slots_[slot].name);
  const bool filtered = std::any_of(slots_.begin(), slots_.end(), [name](const Slot& s) {
    return !name.empty() && NameOf(s.filter) == name;
  });
  if (!filtered) return false;
  radius = slots_[slot].radius;
  return true;
}

bool CharaPushTriggers::IsQuiet() const {
  return std::none_of(slots_.begin(), slots_.end(),
                      [](const Slot& s) { return (s.flags & (kEnabled | kInside | kReported)) != 0; });
}

void CharaPushTriggers::Test(const Place* subject, const Place& self, const RelativeElement& facing,
                             CharaScriptEvents* script) {
  float dx = 0.0f, dy = 0.0f, dz = 0.0f;
  if (subject != nullptr) {
    dx = subject->x - self.x;
    dy = subject->y - self.y;
    dz = subject->z - self.z;
  }
  const float distanceSquared = dx * dx + dy * dy + dz * dz;
  for (Slot& slot : slots_) {
    bool inside = false;
    if ((slot.flags & kEnabled) != 0 && subject != nullptr) {
      inside = std::fabs(dy) <= slot.height && distanceSquared <= slot.radius * slot.radius;
      if (inside && (slot.flags & kFan) != 0) {
        const float axis = facing.GetWorldDirection() + slot.fanOffset;
        const float horizontal = std::sqrt(dx * dx + dz * dz);
        float cosine = 1.0f;
        if (horizontal > 0.0f) cosine = (std::sin(axis) * dx + std::cos(axis) * dz) / horizontal;
        inside = std::acos(std::clamp(cosine, -1.0f, 1.0f)) < slot.fanHalfAngle;
      }
    }
    slot.flags = inside ? (slot.flags | kInside) : (slot.flags & ~kInside);
  }
  // Reports after every slot is tested, in slot order.
  for (Slot& slot : slots_) {
    const bool inside = (slot.flags & kInside) != 0;
    const bool reported = (slot.flags & kReported) != 0;
    if (inside == reported || slot.name[0] == '\0') continue;
    slot.flags = inside ? (slot.flags | kReported) : (slot.flags & ~kReported);
    if (script == nullptr) continue;
    if (inside) {
      script->OnLookAtSlotEntered(NameOf(slot.name));
    } else {
      script->OnLookAtSlotLeft(NameOf(slot.name));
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
