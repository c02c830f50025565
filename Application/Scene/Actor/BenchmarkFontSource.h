#pragma once

// Where the benchmark actor takes its fonts: the measuring and the drawing
// side of the bitmap font of a pixel size, face 0. The world's font module
// serves them (FontModuleFontSource); tests hand in fonts of their own.

#include <cstdint>

#include "Component/source/Font/FontInterface.h"

namespace Component::Font {
class FontModuleInterface;
}

namespace Application::Scene::Actor {

class BenchmarkFontSource {
 public:
  virtual ~BenchmarkFontSource() = default;
  // Each answer holds a reference that the caller gives back with Release;
  // null when there is no font.
  virtual Component::Font::FontInterface* GetFont(std::int32_t size) = 0;
  virtual Component::Font::FontDrawInterface* GetFontDraw(std::int32_t size) = 0;
};

class FontModuleFontSource : public BenchmarkFontSource {
 public:
  static constexpr std::int32_t kFace = 0;

  explicit FontModuleFontSource(Component::Font::FontModuleInterface* fonts) : fonts_(fonts) {}
  Component::Font::FontInterface* GetFont(std::int32_t size) override;
  Component::Font::FontDrawInterface* GetFontDraw(std::int32_t size) override;

 private:
  Component::Font::FontModuleInterface* fonts_;
};

}  // namespace Application::Scene::Actor
