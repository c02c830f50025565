#include "Application/Scene/Command/Window/ModuleWindowFonts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Component/source/Draw/PrimitiveBatcher.h"
#include "Component/source/Font/FontInterface.h"
#include "Component/source/Font/FontModule.h"
#include "Component/source/Font/TextLayoutRequest.h"

namespace Application::Scene::Command::Window {

namespace {

constexpr std::int32_t kNoWidthLimit = std::numeric_limits<std::int32_t>::max();

// A factor the font multiplies its advances by: the given one when it is a
// positive number, otherwise 1 (an unset factor must not collapse the text).
float Factor(float given) {
  return std::isfinite(given) && given > 0.0f ? given : 1.0f;
}

}  // namespace

// The drawing part of one module font.
class ModuleWindowFonts::ModuleFont final : public WindowFont {
 public:
  ModuleFont(ModuleWindowFonts& owner, Component::Font::FontDrawInterface& font)
      : owner_(owner), font_(font) {}

  bool IsReady(bool createTextures) override { return font_.IsReady(createTextures); }

  // The run is drawn in the font's draw mode from (0, 0) at the batcher's
  // transform, wrapped at the record's box width (the toolkit laid the
  // line out to fit it; a box without width does not wrap) and revealed as
  // far as the record's reveal limit and step allow the text's waits and
  // page codes. The text was measured with factors of 1, so the attribute
  // value is the size factor only where it is a real factor and the extra
  // horizontal factor stays 1; the edge colour is the batcher's, which the
  // caller set for this run.
  void DrawText(const Yorb::Misc::Utf8String& text, const TextDrawParameter& parameter) override {
    const Component::Draw::Colour& edge = Component::Draw::PrimitiveBatcher::GetTextShadowColor();
    const float edgeRgb[3] = {edge.r, edge.g, edge.b};
    font_.SetEdgeColor(edgeRgb);
    float colours[8] = {parameter.textColour.r,   parameter.textColour.g,   parameter.textColour.b,
                        parameter.textColour.a,   parameter.secondColour.r, parameter.secondColour.g,
                        parameter.secondColour.b, parameter.secondColour.a};
    Component::Font::TextLayoutRequest request;
    request.flags = static_cast<std::int32_t>(parameter.styleFlags);
    request.colours = colours;
    request.sizeScale = Factor(parameter.attributeValue);
    request.horizontalScale = 1.0f;
    request.extraLineSpacing = 0;
    request.width = parameter.boxWidth > 0 ? parameter.boxWidth : kNoWidthLimit;
    request.height = std::max(parameter.boxHeight, 0);
    request.wait = parameter.revealLimit;
    request.keys = parameter.revealStep;
    font_.LayoutDraw(text.GetBuffer(), request);
  }

  void Release() override {
    font_.Release();
    owner_.Forget(this);  // deletes this font
  }

  Component::Font::FontDrawInterface& Draw() { return font_; }

 private:
  ModuleWindowFonts& owner_;
  Component::Font::FontDrawInterface& font_;
};

ModuleWindowFonts::ModuleWindowFonts(Component::Font::FontModuleInterface& module) : module_(module) {}

ModuleWindowFonts::~ModuleWindowFonts() {
  for (const std::unique_ptr<ModuleFont>& font : fonts_) font->Draw().Release();
}

WindowFont* ModuleWindowFonts::GetFontDraw(std::uint32_t kind, std::uint32_t sizeCode) {
  if (sizeCode < kMinSize || sizeCode > kMaxSize ||
      kind > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    return nullptr;
  Component::Font::FontDrawInterface* font =
      module_.GetFontDraw(static_cast<std::int32_t>(sizeCode), static_cast<std::int32_t>(kind));
  if (font == nullptr) return nullptr;
  fonts_.push_back(std::make_unique<ModuleFont>(*this, *font));
  return fonts_.back().get();
}

void ModuleWindowFonts::Forget(const ModuleFont* font) {
  const auto it = std::find_if(fonts_.begin(), fonts_.end(),
                               [font](const std::unique_ptr<ModuleFont>& own) { return own.get() == font; });
  if (it != fonts_.end()) fonts_.erase(it);
}

}  // namespace Application::Scene::Command::Window
