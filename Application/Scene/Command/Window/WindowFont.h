#pragma once

// Fonts as window drawing sees them: a font that draws one text run with a
// parameter block, the source that makes fonts by (kind, size code), and the
// shared font manager that text records ask.

#include <cstdint>

#include "Application/Scene/Command/Window/WindowMath.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Scene::Command::Window {

// The parameter block of one text run, in the order the font reads it.
struct TextDrawParameter {
  std::uint32_t styleFlags = 0;
  SColor textColour{};
  SColor secondColour{0.0f, 0.0f, 0.0f, 0.0f};
  float elementFloat = 0.0f;
  float attributeValue = 1.0f;
  std::int32_t elementInteger = 0;
  std::int32_t boxWidth = 0;
  std::int32_t boxHeight = 0;
  std::int32_t reserved0 = 0;
  // How much of the text is revealed (the font's meaning; negative: none).
  std::int32_t revealLimit = 0;
  std::int32_t revealStep = 0;
  std::int32_t reserved1 = 0;
};

class WindowFont {
 public:
  virtual ~WindowFont() = default;
  virtual bool IsReady(bool createTextures) = 0;
  // Draws at the batcher's current transform.
  virtual void DrawText(const Yorb::Misc::Utf8String& text, const TextDrawParameter& parameter) = 0;
  // Gives the font back to its module.
  virtual void Release() = 0;
};

// The world's font module: the drawing part of the font of a kind and size
// code, or null.
class WindowFontSource {
 public:
  virtual ~WindowFontSource() = default;
  virtual WindowFont* GetFontDraw(std::uint32_t kind, std::uint32_t sizeCode) = 0;
};

namespace DrawParam {

class FontManagerInterface {
 public:
  virtual ~FontManagerInterface() = default;
  virtual WindowFont* GetFont(std::uint32_t kind, std::uint32_t sizeCode) = 0;
};

}  // namespace DrawParam

}  // namespace Application::Scene::Command::Window
