#pragma once

// Window text drawn by the fonts of a font module: the drawing part of the
// module's font of a (kind, size code) pair, which draws a text record's run
// in the font's draw mode with the record's parameter block.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Command/Window/WindowFont.h"

namespace Component::Font {
class FontModuleInterface;
}  // namespace Component::Font

namespace Application::Scene::Command::Window {

// The font kind is the module's face and the size code its pixel size (the
// toolkit's font family and size, as the host's measuring fonts take them).
// Fonts are asked for and released on the drawing thread only; each font
// given out holds one reference of the module's font until its Release.
class ModuleWindowFonts final : public WindowFontSource {
 public:
  // Pixel sizes a module font can have (its cache key holds 16 bits).
  static constexpr std::uint32_t kMinSize = 1;
  static constexpr std::uint32_t kMaxSize = 65535;

  explicit ModuleWindowFonts(Component::Font::FontModuleInterface& module);
  // Gives back the references of fonts never released.
  ~ModuleWindowFonts() override;
  ModuleWindowFonts(const ModuleWindowFonts&) = delete;
  ModuleWindowFonts& operator=(const ModuleWindowFonts&) = delete;

  // Null for a size outside [kMinSize, kMaxSize], a kind no face can be,
  // or when the module has no such font.
  WindowFont* GetFontDraw(std::uint32_t kind, std::uint32_t sizeCode) override;
  std::size_t GetHeldCount() const { return fonts_.size(); }

 private:
  class ModuleFont;
  void Forget(const ModuleFont* font);

  Component::Font::FontModuleInterface& module_;
  std::vector<std::unique_ptr<ModuleFont>> fonts_;
};

}  // namespace Application::Scene::Command::Window
