#include "Application/Scene/Actor/Chara/NamePlate/CharaBatcherPlateOutput.h"

#include "Component/source/Draw/PrimitiveBatcher.h"
#include "Component/source/Font/BitmapFont.h"
#include "Component/source/Font/FontModule.h"
#include "platform/Kernel/Debug.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Scene::Actor::Chara::NamePlate {

namespace Batcher = Component::Draw::PrimitiveBatcher;

namespace {
// The font's horizontal alignment of a run about its x.
constexpr std::int32_t kAlignCentre = 1;
// The plate's text kind and flag word are the drawer's own: the font draws
// the plain style.
constexpr std::int32_t kPlainStyle = 0;
}  // namespace

void CharaBatcherPlateOutput::DrawPlate(const CharaNamePlateBatch& batch,
                                        const YORB::Ulka::Engine::Math::Matrix& transform) {
  Batcher::SetState(transform);
  Batcher::SelectType(batch.mode, false);
  Batcher::SetColor(batch.colour.x, batch.colour.y, batch.colour.z, batch.colour.w);
  for (const CharaNamePlateText& text : batch.texts) {
    if (text_) {
      text_(text);
    } else if (fonts_ != nullptr) {
      DrawWithFont(text);
    } else {
      ReportOnce(
          "CharaBatcherPlateOutput: no text drawer or font module; the name plates' names are not drawn\n");
    }
  }
  Batcher::Flush();
  YORB::Ulka::Engine::Math::Matrix identity{};
  identity.SetIdentity();
  Batcher::SetState(identity);
}

void CharaBatcherPlateOutput::DrawWithFont(const CharaNamePlateText& text) {
  Component::Font::BitmapFont* font = fonts_->GetFont(kFontSize, kFontFace);
  if (font == nullptr) {
    ReportOnce("CharaBatcherPlateOutput: the world's font module has no name-plate font\n");
    return;
  }
  // A font still loading draws from a later frame on.
  if (font->IsReady(true)) {
    const float colour[4] = {text.colour.x, text.colour.y, text.colour.z, text.colour.w};
    // The font's factors: an overall one and a further horizontal one.
    const float size = text.scaleY;
    const float wide = size != 0.0f ? text.scaleX / size : 1.0f;
    const float above = -static_cast<float>(font->GetLineHeight()) * size;
    font->Draw(0.0f, above, Yorb::Misc::Utf8String(text.text), colour, kPlainStyle, size, wide, kAlignCentre);
  }
  font->Release();
}

void CharaBatcherPlateOutput::ReportOnce(const char* message) {
  if (reported_) return;
  reported_ = true;
  Platform::OutputDebugStringA(message);
}

}  // namespace Application::Scene::Actor::Chara::NamePlate
