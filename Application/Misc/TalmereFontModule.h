#pragma once

#include <cstdint>

#include "Component/source/Font/FontModule.h"

namespace Application::Misc {

// The program's font module: its face table (five faces, face 3 without a
// file and served by face 0; the boot table has one face).
class TalmereFontModule : public Component::Font::FontModule {
 public:
  static constexpr std::int32_t kFaceWithoutFile = 3;
  static constexpr std::int32_t kFaceInItsPlace = 0;

  TalmereFontModule(Component::Resource::ResourceModuleInterface* resources, bool boot,
                    Component::Font::FontTextureMaker* textureMaker = nullptr);

  Component::Font::BitmapFont* GetFont(std::int32_t size, std::int32_t face) override;
  Component::Font::FontDrawInterface* GetFontDraw(std::int32_t size, std::int32_t face) override;

  static const std::uint32_t* FaceTable(bool boot, std::int32_t* count);
};

}  // namespace Application::Misc
