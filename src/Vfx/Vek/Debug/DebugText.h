#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

struct TextColour {
  float r, g, b, a;
};

inline constexpr TextColour kTextWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr TextColour kTextBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr TextColour kTextYellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr TextColour kTextRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr std::int32_t kDebugFontSize = 10;
inline constexpr std::int32_t kDebugLineHeight = 16;

// The renderer's debug text routine, as the debug pages see it.
class ITextOutput {
 public:
  virtual ~ITextOutput() = default;
  virtual void DrawText(std::int32_t x, std::int32_t y, const char* text, const TextColour& colour,
                        std::int32_t fontSize) = 0;
};

// Draws the text in black one pixel down and right, then in white (or the
// given colour) in place. Nothing without an output.
void DrawShadowedText(ITextOutput* output, std::int32_t x, std::int32_t y, const char* text);
void DrawShadowedTextColoured(ITextOutput* output, std::int32_t x, std::int32_t y, const char* text,
                              const TextColour& colour);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
