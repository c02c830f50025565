#pragma once

// A model of the effects engine shown as an animated sprite: the sprite owns
// a drawable registered with the renderer, keeps its own clock and, when the
// renderer draws the drawable's tag, draws its owner's model with the
// camera's view and the current animation time. One sprite at a time is the
// context's sprite.

#include <cstdint>
#include <memory>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

// The model a sprite shows, as the sprite uses it.
class ISpriteModel {
 public:
  virtual ~ISpriteModel() = default;
  // Animation length in curve frames (sixtieths of a second).
  virtual float GetAnimationLength() const = 0;
  virtual void Update() = 0;
  virtual void SetAnimation(const Math::Matrix& view, float time) = 0;
  virtual void SetWorldViewProjection(const Math::Matrix& matrix) = 0;
  virtual bool Draw() = 0;
};

class Sprite;

// The object whose model the sprites show, with the list of its sprites.
class ISpriteOwner {
 public:
  virtual ~ISpriteOwner() = default;
  virtual void AddSprite(Sprite* sprite) = 0;
  virtual void RemoveSprite(Sprite* sprite) = 0;
  virtual ISpriteModel* GetModel() const = 0;
};

// Where the context keeps its current sprite and camera.
struct SpriteContext {
  Sprite* sprite = nullptr;
  Math::Matrix view;
  Math::Matrix viewProjection;
};

class VekSpliteDrawTag final : public Dw::Renderer::DrawTag {
 public:
  static constexpr std::uint8_t kInitialFlags = 0x53;

  explicit VekSpliteDrawTag(Sprite* sprite);
  void Draw(Dw::Renderer::DrawContext& context) override;
  void GetPosition(float out[4]) const override;
  // Draws the sprite when there is one; false without.
  bool DrawSprite();

 private:
  Sprite* sprite_;
};

class VekSpliteDrawableObject final : public Dw::Renderer::DrawableNode {
 public:
  static constexpr float kBoundsExtent = 1000.0f;

  VekSpliteDrawableObject();

  // Null (and no tag kept) when the tag cannot be made.
  VekSpliteDrawTag* CreateTag(Sprite* sprite);
  VekSpliteDrawTag* GetTag() const { return tag_.get(); }
  void UpdateTransform() override;
  void CollectDrawTags(Dw::Renderer::DrawTagCollector& collector) override;

  bool IsVisible() const { return visible_; }
  const Math::Vector& GetBoundsMinimum() const { return boundsMinimum_; }
  const Math::Vector& GetBoundsMaximum() const { return boundsMaximum_; }

 private:
  std::unique_ptr<VekSpliteDrawTag> tag_;
  bool visible_ = false;
  Math::Vector boundsMinimum_{-1.0f, -1.0f, -1.0f, 1.0f};
  Math::Vector boundsMaximum_{1.0f, 1.0f, 1.0f, 1.0f};
};

class Sprite {
 public:
  // Curve frames per clock unit: the animation time is clock / 5000.
  static constexpr float kTicksPerFrame = static_cast<float>(Engine::Common::kTicksPerEffectFrame);

  // Null when the sprite cannot be allocated.
  static Sprite* CreateSprite_Static(ISpriteOwner& owner, SpriteContext& context);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  void AdvanceClock(std::int32_t frames);
  void Pause() { paused_ = 1; }
  void Unpause() { paused_ = 0; }
  void SetMatrix(const Math::Matrix& matrix) { matrix_ = matrix; }
  const Math::Matrix& GetMatrix() const { return matrix_; }
  std::int32_t GetClock() const { return clock_; }
  VekSpliteDrawableObject* GetDrawable() const { return drawable_.get(); }
  bool DrawSprite();

 private:
  Sprite(ISpriteOwner& owner, SpriteContext& context);

  ISpriteOwner& owner_;
  SpriteContext& context_;
  std::int32_t clock_ = 0;
  std::int32_t paused_ = 0;
  Math::Matrix matrix_;
  std::unique_ptr<VekSpliteDrawableObject> drawable_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
