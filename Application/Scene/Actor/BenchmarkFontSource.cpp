#include "Application/Scene/Actor/BenchmarkFontSource.h"

#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontModule.h"

namespace Application::Scene::Actor {

Component::Font::FontInterface* FontModuleFontSource::GetFont(std::int32_t size) {
  return fonts_ != nullptr ? fonts_->GetFont(size, kFace) : nullptr;
}

Component::Font::FontDrawInterface* FontModuleFontSource::GetFontDraw(std::int32_t size) {
  return fonts_ != nullptr ? fonts_->GetFontDraw(size, kFace) : nullptr;
}

}  // namespace Application::Scene::Actor
