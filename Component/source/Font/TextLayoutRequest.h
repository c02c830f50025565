#pragma once

#include <cstdint>

namespace Component::Font {

// The caller's record of one layout request; the style fields go in and
// come back out, so a long text can be laid out in pieces.
struct TextLayoutRequest {
  std::int32_t flags = 0;    // in/out: style flags at the start and the end
  float* colours = nullptr;  // in/out: text colour then edge colour, RGBA (may be null)
  float originX = 0.0f;      // drawing: screen position of pen (0, 0)
  float originY = 0.0f;
  float horizontalScale = 1.0f;  // in; out in mode 0
  float sizeScale = 1.0f;        // in/out
  std::int32_t extraLineSpacing = 0;
  std::int32_t width = 0;       // modes 1, 2 in: wrapping width; modes 0, 1 out: widest line
  std::int32_t height = 0;      // modes 1, 2 in: height limit (0 none); modes 0, 1 out
  std::int32_t characters = 0;  // modes 0, 1 in: limit (0 none); out: characters counted
  std::int32_t wait = 0;        // mode 2 in: wait budget (left over out); mode 0 out: sum of waits
  std::int32_t keys = 0;        // mode 2 in: page breaks allowed (left over out); mode 0 out
  std::int32_t consumed = 0;    // out: bytes of encoded text used
};

// Stop codes of a layout run.
enum LayoutStop : int {
  kStopKeys = -1,
  kStopWait = -2,
  kStopIcon = -3,
  kStopHeight = -4,
};

}  // namespace Component::Font
