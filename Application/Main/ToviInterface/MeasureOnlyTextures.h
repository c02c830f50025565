#pragma once

#include "Component/source/Font/FontSource.h"

namespace Application::Main::ToviInterface {

// The texture maker of the main thread's font module: the main thread only
// measures and breaks text (the scene thread draws with its own fonts), so
// its fonts get a stand-in texture that is never drawn with and no device
// texture is made off the drawing thread.
class MeasureOnlyTextures final : public Component::Font::FontTextureMaker {
 public:
  Component::Draw::TextureObject* CreateTexture(const std::uint8_t*, std::uint32_t) override {
    return reinterpret_cast<Component::Draw::TextureObject*>(&slot_);
  }
  void DestroyTexture(Component::Draw::TextureObject*) override {}

 private:
  char slot_ = 0;
};

}  // namespace Application::Main::ToviInterface
