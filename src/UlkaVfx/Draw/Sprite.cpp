#include "src/UlkaVfx/Draw/Sprite.h"

#include <cmath>
#include <new>

#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {
constexpr const char kSpriteDrawCategory[] = "Ulka.Engine.Vfx.Framework.Ulka.Dw";
}

VekSpliteDrawTag::VekSpliteDrawTag(Sprite* sprite) : sprite_(sprite) {
  stateGroup = 2;
  order = 0;
  explicitKey = 0;
  sortValue = kComputeSortValue;
  priority = -1;
  flags = kInitialFlags;
  secondFlags = kConstructed;
}

void VekSpliteDrawTag::Draw(Renderer::DrawContext&) {
  DrawSprite();
}

bool VekSpliteDrawTag::DrawSprite() {
  return sprite_ != nullptr && sprite_->DrawSprite();
}

void VekSpliteDrawTag::GetPosition(float out[4]) const {
  out[0] = 0.0f;
  out[1] = 0.0f;
  out[2] = 0.0f;
  out[3] = 1.0f;
}

VekSpliteDrawableObject::VekSpliteDrawableObject() {
  Math::Matrix identity;
  identity.SetIdentity();
  SetMatrix(identity);
}

VekSpliteDrawTag* VekSpliteDrawableObject::CreateTag(Sprite* sprite) {
  std::unique_ptr<VekSpliteDrawTag> tag(new (kSpriteDrawCategory) VekSpliteDrawTag(sprite));
  if (!tag) return nullptr;
  tag_ = std::move(tag);
  return tag_.get();
}

void VekSpliteDrawableObject::UpdateTransform() {
  visible_ = true;
  Math::Matrix identity;
  identity.SetIdentity();
  SetMatrix(identity);
  // Whatever the sprite draws, it is never culled away.
  boundsMinimum_ = Math::Vector{-kBoundsExtent, -kBoundsExtent, -kBoundsExtent, 1.0f};
  boundsMaximum_ = Math::Vector{kBoundsExtent, kBoundsExtent, kBoundsExtent, 1.0f};
}

void VekSpliteDrawableObject::CollectDrawTags(Renderer::DrawTagCollector& collector) {
  if (tag_) collector.Add(tag_.get());
}

Sprite* Sprite::CreateSprite_Static(ISpriteOwner& owner, SpriteContext& context) {
  return new (std::nothrow) Sprite(owner, context);
}

Sprite::Sprite(ISpriteOwner& owner, SpriteContext& context) : owner_(owner), context_(context) {
  matrix_.SetIdentity();
  std::unique_ptr<VekSpliteDrawableObject> drawable(new (kSpriteDrawCategory) VekSpliteDrawableObject());
  if (drawable && drawable->CreateTag(this) != nullptr) drawable_ = std::move(drawable);
  owner_.AddSprite(this);
}

Sprite::~Sprite() {
  owner_.RemoveSprite(this);
  drawable_.reset();
  if (context_.sprite == this) context_.sprite = nullptr;
}

void Sprite::AdvanceClock(std::int32_t frames) {
  if (frames != 0 && paused_ == 0) clock_ += frames;
}

bool Sprite::DrawSprite() {
  ISpriteModel* model = owner_.GetModel();
  if (model == nullptr) return false;
  const float length = std::trunc(model->GetAnimationLength());
  if (static_cast<float>(clock_) / kTicksPerFrame > length - 1.0f) clock_ = 0;
  model->Update();
  Math::Matrix worldViewProjection;
  context_.viewProjection.Multiply(worldViewProjection, context_.view);  // view * viewProjection
  model->SetWorldViewProjection(worldViewProjection);
  model->SetAnimation(context_.view, static_cast<float>(clock_) / kTicksPerFrame);
  return model->Draw();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
