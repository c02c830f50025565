#pragma once

// The program's end of the name plates: a shown plate's batch is drawn
// through the process-wide 2D batcher under the plate's screen transform in
// the batch's render type and colour. Text runs go to the text drawer the
// program gives; without one they are not drawn (said once).

#include <functional>

#include "Application/Scene/Actor/Chara/CharaNamePlateList.h"

namespace Application::Scene::Actor::Chara {

class CharaBatcherPlateOutput final : public CharaNamePlateOutput {
 public:
  // Draws one text run at the batcher's current transform.
  using TextDrawer = std::function<void(const CharaNamePlateText&)>;

  explicit CharaBatcherPlateOutput(TextDrawer text = {}) : text_(std::move(text)) {}

  void DrawPlate(const CharaNamePlateBatch& batch,
                 const YORB::Ulka::Engine::Math::Matrix& transform) override;

 private:
  TextDrawer text_;
  bool reported_ = false;
};

}  // namespace Application::Scene::Actor::Chara
