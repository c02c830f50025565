#pragma once

// The program's name-plate drawer: the plates' names are drawn in the
// preparation pass, but whether and where a plate shows is known only at
// its character's draw. So each plate's batch is kept in a deferred list
// and handed to the 2D output when its character's draw ends: with the
// screen transform the plate was placed with, or dropped when the plate was
// suppressed.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/NamePlate/CharaScreenPlacement.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Component::Font {
class FontModuleInterface;
}

namespace Application::Scene::Actor::Chara::NamePlate {

// One text of a plate's batch, as it was drawn.
struct CharaNamePlateText {
  std::string text;
  YORB::Ulka::Engine::Math::Vector position{};
  YORB::Ulka::Engine::Math::Vector colour{};
  std::int32_t kind = 0;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  std::uint32_t flags = 0;
};

// A plate's batch: the render mode and colour and the texts in order.
struct CharaNamePlateBatch {
  std::int32_t mode = 0;
  YORB::Ulka::Engine::Math::Vector colour{};
  std::vector<CharaNamePlateText> texts;
};

// Where a shown plate's batch goes (the 2D batcher in the program).
class CharaNamePlateOutput {
 public:
  virtual ~CharaNamePlateOutput() = default;
  // `transform` places the plate on the screen (scale and position).
  virtual void DrawPlate(const CharaNamePlateBatch& batch,
                         const YORB::Ulka::Engine::Math::Matrix& transform) = 0;
  // The fonts of the world the plates are drawn in (null: none); the
  // module outlives the draws of that world's characters.
  virtual void SetFontModule(Component::Font::FontModuleInterface* fonts) { (void)fonts; }
};

class CharaNamePlateList final : public CharaNamePlateDrawer, public CharaScreen2D {
 public:
  using Matrix = YORB::Ulka::Engine::Math::Matrix;
  // This frame's camera and display; false while there is none.
  using ScreenSource = std::function<bool(CharaScreenView&)>;

  explicit CharaNamePlateList(CharaNamePlateOutput& output, ScreenSource screen = {});
  CharaNamePlateList(const CharaNamePlateList&) = delete;
  CharaNamePlateList& operator=(const CharaNamePlateList&) = delete;

  void SetScreenSource(ScreenSource screen) { screen_ = std::move(screen); }

  // The drawer.
  void SelectPlate(const void* plate) override;
  void BeginBatch(std::int32_t mode) override;
  void SetBatchColour(const Vector& colour) override;
  void DrawName(const char* text, const Vector& position, const Vector& colour, std::int32_t kind,
                float scaleX, float scaleY, std::uint32_t flags) override;
  // Keeps the batch for the selected plate's draw (replacing an older one).
  void FlushBatch() override;
  bool GetScreenView(CharaScreenView& out) override;
  CharaScreen2D* GetScreen2D() override { return this; }

  // The 2D drawing of the selected plate's character.
  void Set2DSuppress(bool suppress) override { suppressed_ = suppress; }
  void Push2DTransform(const Matrix& matrix) override;
  // The end of the character's draw: the selected plate's batch goes to the
  // output when it was placed and not suppressed, and leaves the list either
  // way.
  void Reset2DTransform() override;

  // Batches waiting for their character's draw.
  std::size_t GetPendingCount() const { return pending_.size(); }

 private:
  CharaNamePlateOutput& output_;
  ScreenSource screen_;
  const void* plate_ = nullptr;
  CharaNamePlateBatch open_;
  std::map<const void*, CharaNamePlateBatch> pending_;
  Matrix transform_{};
  bool placed_ = false;
  bool suppressed_ = false;
};

}  // namespace Application::Scene::Actor::Chara::NamePlate
