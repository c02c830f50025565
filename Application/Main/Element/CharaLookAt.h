#pragma once

// Where a character's head turns: two channels, each with three sources of
// requests (script, server, default) ranked by priority. The arbitration
// sends a channel's winner once; an unchanged winner sends nothing more.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Application::Main::Element {

class CharaLookAt {
 public:
  static constexpr std::uint32_t kNoTarget = 0xC0000000u;
  static constexpr std::size_t kChannels = 2;
  static constexpr std::size_t kSources = 3;
  static constexpr std::size_t kPartNameSize = 16;
  enum Source : std::int32_t { kScript = 0, kServer = 1, kDefault = 2 };
  enum Type : std::uint16_t {
    kStop = 0,
    kCharacter = 1,
    kPosition = 2,
    kDirection = 3,
    kCharacterAlternate = 4,
    kNone = 5
  };
  // Events to the actor.
  static constexpr std::uint32_t kEventStop = 9;
  static constexpr std::uint32_t kEventCharacter = 10;
  static constexpr std::uint32_t kEventCharacterPart = 11;
  static constexpr std::uint32_t kEventPosition = 12;
  static constexpr std::uint32_t kEventDirection = 13;
  static constexpr std::size_t kLargestEvent = 40;

  struct Request {
    std::uint16_t flags = 0;
    std::uint8_t priority = 0;
    std::uint8_t decay = 0;
    std::uint32_t target = kNoTarget;
    std::array<char, kPartNameSize> part{};
    // A float blend for the character types, an integer otherwise.
    std::uint32_t value = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Type GetType() const { return static_cast<Type>((flags >> 1) & 7u); }
    bool IsCurrent() const { return (flags & kCurrent) != 0; }
  };

  // One event of the arbitration.
  struct Event {
    std::uint32_t kind = 0;
    std::uint32_t size = 0;
    std::array<std::uint8_t, kLargestEvent> bytes{};
  };

  static constexpr std::uint16_t kCurrent = 1u << 0;
  static constexpr std::uint16_t kOption = 1u << 4;

  // Empty requests, the default source of both channels asking to stop
  // (priority 1, no decay).
  CharaLookAt();

  // Sources 0 (script, priority 200) and 1 (server, 100); others are
  // ignored. `self` is the asking element's id, which is stored as none.
  void LookAtCharacter(std::int32_t source, std::uint32_t self, std::uint32_t target, const char* part,
                       float blend, bool alternate);
  void LookAtPosition(std::int32_t source, float x, float y, float z, std::int32_t value);
  void LookAtDirection(std::int32_t source, float x, float y, std::int32_t value);
  void Cancel(std::int32_t source);
  // Every request is sent again by the next arbitration.
  void ClearCurrent();

  // The channel's arbitration: true with the event to send.
  bool Arbitrate(std::size_t channel, Event& out);
  // Whether the channel's arbitration would change nothing (its requests
  // are unchanged since the last one and none decays).
  bool IsSettled(std::size_t channel) const { return !changed_[channel]; }

  const Request& Get(std::size_t channel, std::size_t source) const { return requests_[channel][source]; }

 private:
  void Store(std::int32_t source, const Request& request);

  // A channel whose requests are unchanged since its last arbitration and
  // whose priorities do not decay can send nothing: its arbitration is
  // skipped (every request the element stores has no decay).
  std::array<bool, kChannels> changed_{true, true};
  std::array<std::array<Request, kSources>, kChannels> requests_{};
};

}  // namespace Application::Main::Element
