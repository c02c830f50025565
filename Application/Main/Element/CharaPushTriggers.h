#pragma once

// The push triggers and the state watch of a character: two named zones
// (a circle, or a fan about the character's facing) that tell the script
// actor when the controlled character comes inside and leaves, and three
// actor states whose changes the script actor is told.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Application::Main::Element {

class CharaScriptEvents;
class RelativeElement;

class CharaPushTriggers {
 public:
  static constexpr std::size_t kSlots = 2;
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::int32_t kStates = 3;
  static constexpr std::uint32_t kEnabled = 1u << 0;
  static constexpr std::uint32_t kFan = 1u << 1;
  // The fan's axis below was worked out for the facing `axisFacing`.
  static constexpr std::uint32_t kAxisKnown = 1u << 4;

  // A place as the elements keep it (x, y, z; the fourth is not read).
  using Position = std::array<float, 4>;

  // What the per-tick test reads of a slot. The names live apart, after
  // every slot's numbers, so that a tick reads one short run of bytes.
  struct Zone {
    std::uint32_t flags = 0;
    float radius = 0.0f;
    float height = 0.0f;
    float fanOffset = 0.0f;
    float fanHalfAngle = 0.0f;
    // A fan holds the subject where the cosine of its angle off the axis
    // exceeds this (the half-angle's cosine, so no arc cosine per test).
    float fanCosine = 2.0f;
    // The axis as a unit vector across the ground (sine, cosine of the
    // facing plus the offset), kept until the facing changes.
    float axisX = 0.0f;
    float axisZ = 1.0f;
    float axisFacing = 0.0f;
  };

  void SetCircle(std::string_view name, float radius, float height);
  void SetFan(std::string_view name, float radius, float height, float offset, float halfAngle);
  void Remove(std::string_view name);
  bool IsPushing(std::string_view name) const;
  void SetFilter(const std::vector<std::string_view>& names);
  // Whether the slot is enabled and named in the filter; then its radius.
  bool IsOffered(std::size_t slot, float& radius) const;

  // The inside bits against the subject at `subject` (null: none) for a
  // character at `self`, then the enter and leave reports. The facing (about
  // the vertical axis) is asked only for a fan with the subject in its reach.
  // A test repeats nothing while the zones, both places and (with the
  // subject in a fan's reach) the facing are what the last one saw: its
  // inside bits would be the same and every report is already made.
  // Inline: the repeated test is the usual one, asked of every character
  // every tick.
  void Test(const Position* subject, const Position& self, const RelativeElement& facing,
            CharaScriptEvents* script) {
    if (!SeenBefore(subject, self, facing)) Retest(subject, self, facing, script);
  }
  // Whether a test can change anything: a slot is enabled or still inside.
  // Inline: asked of every character every tick.
  bool IsQuiet() const { return (enabledSlots_ | insideSlots_ | reportedSlots_) == 0; }

  void SetStateWatch(std::int32_t state, bool on);
  bool TestState(std::int32_t state) const;
  // The actor's current state bits (event 71).
  void SetCurrentStates(std::uint8_t mask) { stateCurrent_ = static_cast<std::uint8_t>(mask & 7u); }
  // The enter and leave reports of the watched states that changed.
  void ReportStates(CharaScriptEvents* script) {
    if (HasStatesToReport()) ReportChangedStates(script);
  }
  bool HasStatesToReport() const { return ((stateCurrent_ ^ stateReported_) & stateEnabled_) != 0; }

 private:
  using Name = std::array<char, kNameSize>;
  struct Names {
    Name name{};
    Name filter{};
  };

  // What the last test saw; `state` is cleared whenever a zone is set,
  // renamed or removed. Places are compared bit for bit, so a repeated test
  // is skipped only where it would compute exactly what it did.
  static constexpr std::uint8_t kSeenAlone = 1u << 0;
  static constexpr std::uint8_t kSeenSubject = 1u << 1;
  static constexpr std::uint8_t kSeenFanReached = 1u << 2;
  struct Place {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
  };
  struct Seen {
    Place subject;
    Place self;
    float facing = 0.0f;
    // kSeenAlone or kSeenSubject (none: nothing seen), kSeenFanReached.
    std::uint8_t state = 0;
  };

  static bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  }
  static bool SamePlace(const Position& a, const Place& b) {
    return SameBits(a[0], b.x) && SameBits(a[1], b.y) && SameBits(a[2], b.z);
  }
  bool SeenBefore(const Position* subject, const Position& self, const RelativeElement& facing) const {
    // The subject first: where anything moves, it is usually the controlled
    // character, and the test then stops at its first coordinate.
    if (subject == nullptr) return seen_.state == kSeenAlone && SamePlace(self, seen_.self);
    if ((seen_.state & kSeenSubject) == 0 || !SamePlace(*subject, seen_.subject) ||
        !SamePlace(self, seen_.self))
      return false;
    // With both places unchanged a fan out of reach stays out of reach, so
    // the facing matters only where one was reached.
    return (seen_.state & kSeenFanReached) == 0 || SameFacing(facing);
  }
  bool SameFacing(const RelativeElement& facing) const;
  void Retest(const Position* subject, const Position& self, const RelativeElement& facing,
              CharaScriptEvents* script);
  // Whether the subject at (dx, dz) across the ground from the character
  // lies within the fan's half-angle of its axis for the character's
  // facing, which it asks and keeps for the next test's comparison. Out of
  // line: a fan with the subject in reach is the rare case.
  bool InsideFan(Zone& zone, const RelativeElement& facing, float dx, float dz, float horizontalSquared);
  // The enter and leave reports of the slots in `changed`, in slot order.
  void ReportSlots(std::uint32_t changed, CharaScriptEvents* script);
  void ReportChangedStates(CharaScriptEvents* script);
  // The slot named `name`, or kSlots.
  std::size_t Find(std::string_view name) const;
  // The slot named `name`, else the first unnamed one, else kSlots.
  std::size_t FindOrFree(std::string_view name) const;

  // The update's state first (the states and the zones), the names after.
  std::uint8_t stateEnabled_ = 0;
  std::uint8_t stateCurrent_ = 0;
  std::uint8_t stateReported_ = 0;
  // Bit i: slot i is enabled; holds the subject; its enter was reported.
  std::uint8_t enabledSlots_ = 0;
  std::uint8_t insideSlots_ = 0;
  std::uint8_t reportedSlots_ = 0;
  std::array<Zone, kSlots> zones_{};
  Seen seen_;
  std::array<Names, kSlots> names_{};
};

}  // namespace Application::Main::Element
