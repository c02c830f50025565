#pragma once

// The owner record through which sprites show an effect model: the model
// and the sprites that show it. A sprite adds itself when it is made over
// the source and takes itself out when it goes; the source deletes the
// sprites still showing its model when it goes.

#include <vector>

#include "src/UlkaVfx/Draw/Sprite.h"
#include "src/UlkaVfx/Model/BaseModel.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

class SpriteSource final : public Draw::ISpriteOwner {
 public:
  explicit SpriteSource(BaseModel* model) : model_(model), view_(*this) {}
  ~SpriteSource() override;
  SpriteSource(const SpriteSource&) = delete;
  SpriteSource& operator=(const SpriteSource&) = delete;

  void AddSprite(Draw::Sprite* sprite) override;
  void RemoveSprite(Draw::Sprite* sprite) override;
  Draw::ISpriteModel* GetModel() const override { return model_ != nullptr ? &view_ : nullptr; }

  BaseModel* GetBaseModel() const { return model_; }
  const std::vector<Draw::Sprite*>& GetSprites() const { return sprites_; }

 private:
  // The model as a sprite draws it: no animation of its own (so a sprite's
  // clock restarts at every draw), the sprite's matrix as the model's world.
  class ModelView final : public Draw::ISpriteModel {
   public:
    explicit ModelView(SpriteSource& source) : source_(source) {}
    float GetAnimationLength() const override { return 0.0f; }
    void Update() override {}
    void SetAnimation(const Math::Matrix&, float) override {}
    void SetWorldViewProjection(const Math::Matrix& matrix) override { worldViewProjection_ = matrix; }
    bool Draw() override;

   private:
    SpriteSource& source_;
    Math::Matrix worldViewProjection_;
  };

  BaseModel* model_;
  mutable ModelView view_;
  std::vector<Draw::Sprite*> sprites_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
