#include "Application/Main/Element/CharaPushTriggers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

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

// The cosine above which the angle off a fan's axis is under `halfAngle`.
// Past a half turn every direction is inside; at or below nothing is, and
// where the cosine rounds to 1 only the axis itself is.
float FanCosine(float halfAngle) {
  constexpr float kHalfTurn = std::numbers::pi_v<float>;
  if (!(halfAngle > 0.0f)) return 2.0f;
  if (halfAngle > kHalfTurn) return -2.0f;
  const float cosine = std::cos(halfAngle);
  return cosine < 1.0f ? cosine : std::nextafter(1.0f, 0.0f);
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
  seen_.state = 0;
  zone.flags = (zone.flags | kEnabled) & ~kFan;
  enabledSlots_ = static_cast<std::uint8_t>(enabledSlots_ | (1u << slot));
  CopyName(names_[slot].name, name);
  zone.radius = radius;
  zone.height = height;
}

void CharaPushTriggers::SetFan(std::string_view name, float radius, float height, float offset,
                               float halfAngle) {
  const std::size_t slot = FindOrFree(name);
  if (slot >= kSlots) return;
  Zone& zone = zones_[slot];
  seen_.state = 0;
  zone.flags |= kEnabled | kFan;
  enabledSlots_ = static_cast<std::uint8_t>(enabledSlots_ | (1u << slot));
  CopyName(names_[slot].name, name);
  zone.radius = radius;
  zone.height = height;
  zone.fanOffset = offset;
  zone.fanHalfAngle = halfAngle;
  zone.fanCosine = FanCosine(halfAngle);
  zone.flags &= ~kAxisKnown;
}

void CharaPushTriggers::Remove(std::string_view name) {
  if (const std::size_t slot = Find(name); slot < kSlots) {
    zones_[slot].flags &= ~kEnabled;
    enabledSlots_ = static_cast<std::uint8_t>(enabledSlots_ & ~(1u << slot));
    seen_.state = 0;
  }
}

bool CharaPushTriggers::IsPushing(std::string_view name) const {
  const std::size_t slot = Find(name);
  return slot < kSlots && (insideSlots_ & (1u << slot)) != 0;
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

void CharaPushTriggers::Retest(const Position* subject, const Position& self, const RelativeElement& facing,
                               CharaScriptEvents* script) {
  std::uint32_t insideSlots = 0;
  // The places are read before anything is stored: the stores below are
  // floats too, and would otherwise make the compiler read them again.
  // Field by field: a whole record built and copied costs twice the stores.
  const Place own{self[0], self[1], self[2]};
  seen_.state = kSeenAlone;
  if (subject != nullptr) {
    const Place other{(*subject)[0], (*subject)[1], (*subject)[2]};
    const float dx = other.x - own.x;
    const float dy = other.y - own.y;
    const float dz = other.z - own.z;
    seen_.subject = other;
    seen_.state = kSeenSubject;
    const float distanceSquared = dx * dx + dy * dy + dz * dz;
    for (std::size_t i = 0; i < kSlots; ++i) {
      Zone& zone = zones_[i];
      // Written as "not within" so that a place that is not a number is
      // outside, as the comparison within says.
      if ((zone.flags & kEnabled) == 0 || !(std::fabs(dy) <= zone.height) ||
          !(distanceSquared <= zone.radius * zone.radius))
        continue;
      if ((zone.flags & kFan) != 0 && !InsideFan(zone, facing, dx, dz, dx * dx + dz * dz)) continue;
      insideSlots |= 1u << i;
    }
  }
  seen_.self = own;
  insideSlots_ = static_cast<std::uint8_t>(insideSlots);
  if (const std::uint32_t changed = insideSlots ^ reportedSlots_; changed != 0) ReportSlots(changed, script);
}

void CharaPushTriggers::ReportSlots(std::uint32_t changed, CharaScriptEvents* script) {
  // Reports after every slot is tested, in slot order; an unnamed slot is
  // never reported.
  for (std::size_t i = 0; i < kSlots; ++i) {
    const auto bit = static_cast<std::uint8_t>(1u << i);
    if ((changed & bit) == 0 || names_[i].name[0] == '\0') continue;
    const bool inside = (insideSlots_ & bit) != 0;
    reportedSlots_ = static_cast<std::uint8_t>(inside ? (reportedSlots_ | bit) : (reportedSlots_ & ~bit));
    if (script == nullptr) continue;
    if (inside) {
      script->OnLookAtSlotEntered(NameOf(names_[i].name));
    } else {
      script->OnLookAtSlotLeft(NameOf(names_[i].name));
    }
  }
}

bool CharaPushTriggers::InsideFan(Zone& zone, const RelativeElement& facing, float dx, float dz,
                                  float horizontalSquared) {
  const float direction = facing.GetWorldDirection();
  seen_.facing = direction;
  seen_.state = static_cast<std::uint8_t>(seen_.state | kSeenFanReached);
  // The axis is worked out again only when the facing changed, so a
  // moving subject costs no sine or cosine.
  if ((zone.flags & kAxisKnown) == 0 || !SameBits(zone.axisFacing, direction)) {
    const float axis = direction + zone.fanOffset;
    zone.axisX = std::sin(axis);
    zone.axisZ = std::cos(axis);
    zone.axisFacing = direction;
    zone.flags |= kAxisKnown;
  }
  // Straight above or below the character the angle counts as none.
  if (!(horizontalSquared > 0.0f)) return zone.fanHalfAngle > 0.0f;
  const float cosine = (zone.axisX * dx + zone.axisZ * dz) / std::sqrt(horizontalSquared);
  return std::min(cosine, 1.0f) > zone.fanCosine;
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
