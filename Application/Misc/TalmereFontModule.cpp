#include "Application/Misc/TalmereFontModule.h"

namespace Application::Misc {

namespace {

constexpr std::uint32_t kNormalFaces[] = {0x000C0002, 0x000C0003, 0x000C0000, 0, 0x000C0004};
constexpr std::uint32_t kBootFaces[] = {0x27950001};

std::int32_t Mapped(std::int32_t face) {
  return face == TalmereFontModule::kFaceWithoutFile ? TalmereFontModule::kFaceInItsPlace : face;
}

}  // namespace

const std::uint32_t* TalmereFontModule::FaceTable(bool boot, std::int32_t* count) {
  *count = boot ? static_cast<std::int32_t>(std::size(kBootFaces))
                : static_cast<std::int32_t>(std::size(kNormalFaces));
  return boot ? kBootFaces : kNormalFaces;
}

TalmereFontModule::TalmereFontModule(Component::Resource::ResourceModuleInterface* resources, bool boot,
                                     Component::Font::FontTextureMaker* textureMaker)
    : FontModule(resources, boot ? kBootFaces : kNormalFaces,
                 boot ? static_cast<std::int32_t>(std::size(kBootFaces))
                      : static_cast<std::int32_t>(std::size(kNormalFaces)),
                 false, textureMaker) {}

Component::Font::BitmapFont* TalmereFontModule::GetFont(std::int32_t size, std::int32_t face) {
  return FontModule::GetFont(size, Mapped(face));
}

Component::Font::FontDrawInterface* TalmereFontModule::GetFontDraw(std::int32_t size, std::int32_t face) {
  return FontModule::GetFontDraw(size, Mapped(face));
}

}  // namespace Application::Misc
