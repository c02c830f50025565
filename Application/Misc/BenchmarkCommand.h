#pragma once

// The event vocabulary shared by the benchmark's main-thread element and its
// scene-thread actor. Every event carries one signed 32-bit payload.

#include <cstdint>

namespace Application::Misc {

class BenchmarkManagerCommand {
 public:
  enum BenchmarkEvent : std::int32_t {
    // Element to actor.
    kStart = 0,  // payload bit 0: loop mode, bit 1: random preset
    kAbort = 1,
    kKeyPressed = 2,
    kClicked = 3,
    kEndRequest = 4,
    // Actor to element.
    kRestart = 5,
    kShowResults = 6,  // payload: the result music id
    kFadeOut = 7,      // payload: the music fade value
    kFinished = 8,
  };

  static constexpr std::int32_t kStartLoopBit = 1 << 0;
  static constexpr std::int32_t kStartRandomPresetBit = 1 << 1;
  static constexpr std::uint32_t kResultMusicId = 0x07FE001C;
  static constexpr std::int32_t kMusicFadeValue = 1000;
  static constexpr std::uint32_t kPayloadSize = sizeof(std::int32_t);

  // The id the element and its actor share, and the actor kind the element
  // asks the scene to create.
  static constexpr std::uint32_t kElementId = 0xC000000A;
  static constexpr std::uint32_t kElementKind = 20;
  static constexpr std::uint32_t kActorKind = 29;

 protected:
  BenchmarkManagerCommand() = default;
  ~BenchmarkManagerCommand() = default;
};

}  // namespace Application::Misc
