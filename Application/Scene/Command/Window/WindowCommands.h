#pragma once

// The window commands (0 to 33) by which the main side drives a window's
// scene-side twin. They travel as scene packets of type command + 20 with a
// payload of at most 120 bytes. SendCommandBuffer cuts a finished
// draw-parameter buffer into the chunks the scene side reassembles.

#include <cstdint>
#include <functional>
#include <span>

namespace Application::Scene::Command::Window {

enum WindowCommand : std::int32_t {
  kSetColour = 0,
  kSetBackground = 1,
  kSetRectangle = 2,
  kSetMatrix = 3,
  kSetClip = 4,
  kSetSkinStyleName = 5,
  kSetSkinStyleKey = 6,
  kSetSkinResource = 7,
  kSetSkinValue1 = 8,
  kSetSkinValue2 = 9,
  kSetSkinVariant = 10,
  kImageReference = 11,
  kSetUiScale = 12,
  kSetZ = 13,
  kSetOffset = 14,
  kSetAnimation = 15,
  kGotoLabel = 16,
  kSetAnimationPlaying = 17,
  kSetAnimationBlend = 18,
  kSetIcons = 19,
  kSetFontColour = 20,
  kBufferChunk = 21,
  kBufferLastChunk = 22,
  kSetAnchorFlags = 23,
  kSetAnchorTarget = 24,
  kSetAnchorJoint = 25,
  kSetAnchorOffset = 26,
  kAttach = 27,
  kSelectContext = 28,
  kCreateContext = 29,
  kDestroyContext = 30,
  kSetVisible = 31,
  kSetHighlight = 32,
  kSetFontColourSource = 33,
};

inline constexpr std::int32_t kLastWindowCommand = kSetFontColourSource;
// Scene packet type of a command.
inline constexpr std::uint16_t kWindowCommandPacketBase = 20;
inline constexpr std::uint32_t kMaxCommandPayload = 120;
// The 100-byte name fields.
inline constexpr std::uint32_t kNameFieldSize = 100;
inline constexpr std::uint32_t kJointNameSize = 16;
inline constexpr std::uint32_t kMaxIcons = 8;

// Sends one command; false when it cannot be queued now.
using CommandSink = std::function<bool(std::int32_t command, const void* payload, std::uint32_t size)>;

// Sends the buffer as commands 21 (120-byte chunks while more than 120 bytes
// remain) and one 22 with the rest (empty for an empty buffer). Answers
// false at the first command that cannot be queued.
bool SendCommandBuffer(std::span<const std::uint8_t> buffer, const CommandSink& send);

// Window keys: non-zero, unique among live windows. The main side numbers
// its windows with a counter instead of using their addresses.
class WindowKeyCounter {
 public:
  std::uint32_t Next() {
    if (++last_ == 0) ++last_;
    return last_;
  }

 private:
  std::uint32_t last_ = 0;
};

}  // namespace Application::Scene::Command::Window
