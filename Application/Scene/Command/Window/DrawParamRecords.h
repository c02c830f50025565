#pragma once

// The draw-parameter command buffer: records of a window's drawing laid
// back to back (little-endian, no header, no padding), recorded on the main
// thread and replayed on the scene thread every frame until a newer complete
// buffer replaces it. Every record starts with a 4-byte kind word; the
// replay finds the next record by adding the size the current one reports.
//
// The kind word is a value of RecordKind (the buffer never leaves the
// process, but it must not hold addresses: the replay dispatches on it).

#include <cstddef>
#include <cstdint>
#include <span>

#include "Application/Scene/Command/Window/WindowFont.h"
#include "Application/Scene/Command/Window/WindowStacks.h"

namespace Application::Scene::Command::Window {

class WindowDrawTarget;
class WindowTextures;

namespace DrawParam {

enum class RecordKind : std::uint32_t {
  kDrawRectangle = 0x57440001,
  kDrawLine = 0x57440002,
  kDrawText = 0x57440003,
  kPushTransform = 0x57440004,
  kPopTransform = 0x57440005,
  kDrawImage = 0x57440006,
  kDrawImageWithMask = 0x57440007,
  kPushColor = 0x57440008,
  kPopColor = 0x57440009,
  kDrawingCommand = 0x5744000A,
};

// Fixed sizes (DrawText: the smallest, without text).
inline constexpr std::uint32_t kDrawRectangleSize = 36;
inline constexpr std::uint32_t kDrawLineSize = 40;
inline constexpr std::uint32_t kDrawTextHeaderSize = 104;
inline constexpr std::uint32_t kPushTransformSize = 68;
inline constexpr std::uint32_t kPopTransformSize = 4;
inline constexpr std::uint32_t kDrawImageSize = 60;
inline constexpr std::uint32_t kDrawImageWithMaskSize = 80;
inline constexpr std::uint32_t kPushColorSize = 20;
inline constexpr std::uint32_t kPopColorSize = 4;
inline constexpr std::uint32_t kDrawingCommandHeaderSize = 8;

// A colour component of this value takes the font colour stack's text colour.
inline constexpr float kFromFontColour = -200000.0f;

// DrawImage modes, at this offset of the record.
inline constexpr std::size_t kImageModeField = 8;
inline constexpr std::uint32_t kImageStretch = 0;
inline constexpr std::uint32_t kImageTile = 0x80;
// The most tiles one tiled image draws (whole tiles and edge strips); a
// record that needs more is refused.
inline constexpr std::int64_t kMaxImageTiles = 1 << 16;

// Written over a refused record's image mode or text font kind: the record
// draws nothing from then on (its line was written when it was refused).
inline constexpr std::uint32_t kRefusedRecord = 0xFFFFFFFF;

// DrawingCommand modes.
inline constexpr std::uint32_t kCommandPause = 0;
inline constexpr std::uint32_t kCommandFontColour = 1;

// The largest reveal limit of a text record.
inline constexpr std::int64_t kRevealLimitMax = 0x7FFFFFFF;

// The rounded size of a text record with n bytes of text.
constexpr std::uint64_t DrawTextSize(std::uint64_t textLength) {
  return (textLength + 107) & ~std::uint64_t{3};
}

// Field offsets of the text record.
namespace TextField {
inline constexpr std::size_t kTextColour = 4;
inline constexpr std::size_t kEdgeColour = 20;
inline constexpr std::size_t kX = 36;
inline constexpr std::size_t kY = 40;
inline constexpr std::size_t kBoxWidth = 44;
inline constexpr std::size_t kBoxHeight = 48;
inline constexpr std::size_t kStyleFlags = 52;
inline constexpr std::size_t kRevealStart = 56;
inline constexpr std::size_t kAttributeValue = 64;
inline constexpr std::size_t kRevealStep = 68;
inline constexpr std::size_t kSizeCode = 72;
inline constexpr std::size_t kFontKind = 76;
inline constexpr std::size_t kTextLength = 80;
inline constexpr std::size_t kElementInteger = 84;
inline constexpr std::size_t kRevealDelay = 88;
inline constexpr std::size_t kElementFloat = 92;
inline constexpr std::size_t kOwnColours = 96;
inline constexpr std::size_t kText = 97;
}  // namespace TextField

// The replay context handed to every record.
struct DrawParamContext {
  // The window's replay start offset (a pause moves it).
  std::int32_t* replayStart = nullptr;
  WindowStacks* stacks = nullptr;
  WindowDrawTarget* target = nullptr;
  WindowTextures* textures = nullptr;
  FontManagerInterface* fonts = nullptr;
  std::int32_t offset = 0;
  std::uint64_t now = 0;
  // The colour stack's top, refreshed before every record.
  SColor colour = kWhite;
  bool stop = false;
  // Stack depths at the start of the replay: pops never go below them.
  std::size_t colourFloor = 0;
  std::size_t matrixFloor = 0;
};

enum class ReplayEnd : std::uint8_t {
  kEnd,        // ran to the end of the buffer
  kStopped,    // a record ended this frame's replay (a pause)
  kMalformed,  // a record ran past the buffer or its kind names no record
};

// The size of the record at `offset`, or 0 when it is malformed (unknown
// kind, or running past the end of the buffer).
std::uint64_t RecordSizeAt(std::span<const std::uint8_t> buffer, std::size_t offset);

// Performs one record; its size, or 0 (nothing done) for a malformed one.
std::uint64_t Execute(std::span<std::uint8_t> buffer, DrawParamContext& context);

// Replays the buffer from *context.replayStart. The colour and matrix stacks
// are left as they were found: records cannot pop entries they did not
// push, and what they pushed and left is popped at the end.
ReplayEnd Replay(std::span<std::uint8_t> buffer, DrawParamContext& context);

}  // namespace DrawParam
}  // namespace Application::Scene::Command::Window
