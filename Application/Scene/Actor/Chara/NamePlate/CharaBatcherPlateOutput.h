#pragma once

// The program's end of the name plates: a shown plate's batch is drawn
// through the process-wide 2D batcher under the plate's screen transform in
// the batch's render type and colour. Text runs go to the text drawer the
// program gives, else to the font of the world's font module: each name is
// drawn as glyphs centred above the plate's point. Without either they are
// not drawn (said once).

#include <cstdint>
#include <functional>

#include "Application/Scene/Actor/Chara/NamePlate/CharaNamePlateList.h"

namespace Application::Scene::Actor::Chara::NamePlate {

class CharaBatcherPlateOutput final : public CharaNamePlateOutput {
 public:
  // Draws one text run at the batcher's current transform.
  using TextDrawer = std::function<void(const CharaNamePlateText&)>;

  // The names are drawn in the font the world itself holds while it lives
  // (its icon font), so asking for it each plate never frees it between
  // frames.
  static constexpr std::int32_t kFontSize = 16;
  static constexpr std::int32_t kFontFace = 0;

  explicit CharaBatcherPlateOutput(TextDrawer text = {}) : text_(std::move(text)) {}

  void DrawPlate(const CharaNamePlateBatch& batch,
                 const YORB::Ulka::Engine::Math::Matrix& transform) override;
  void SetFontModule(Component::Font::FontModuleInterface* fonts) override { fonts_ = fonts; }

 private:
  // One name in the world's font, centred on the plate's point with its
  // line above it; nothing while the font is not ready.
  void DrawWithFont(const CharaNamePlateText& text);
  void ReportOnce(const char* message);

  TextDrawer text_;
  Component::Font::FontModuleInterface* fonts_ = nullptr;
  bool reported_ = false;
};

}  // namespace Application::Scene::Actor::Chara::NamePlate
