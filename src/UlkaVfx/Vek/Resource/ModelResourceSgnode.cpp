// The model and texture nodes: their drawing objects and the effect tool
// link's operations over them.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "src/UlkaVfx/Draw/Sprite.h"
#include "src/UlkaVfx/Model/BaseModel.h"
#include "src/UlkaVfx/Model/SpriteSource.h"
#include "src/UlkaVfx/Model/VekModel.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

ModelResourceSgnode::ModelResourceSgnode(const char* name, const void* data, std::uint32_t size,
                                         UlkaResourceReference* reference)
    : BaseResourceSgnode(name, ExR::kTagModel, data, size, reference) {}

ModelResourceSgnode::ModelResourceSgnode(const char* name, Memory::Alternative::IHandle* block,
                                         std::uint32_t size, UlkaResourceReference* reference)
    : BaseResourceSgnode(name, ExR::kTagModel, block, size, reference) {}

ModelResourceSgnode::~ModelResourceSgnode() {
  // The effects context must not keep a sprite that goes with the node.
  ReleaseSprites();
}

bool ModelResourceSgnode::IsPlaceholder() const {
  const auto* model = static_cast<const ExR::ExModelResource*>(resource_.get());
  return model == nullptr || model->IsPlaceholder();
}

std::vector<std::shared_ptr<const Model::BaseTexture>> ModelResourceSgnode::CurrentTextures() const {
  std::vector<std::shared_ptr<const Model::BaseTexture>> textures;
  if (resource_ == nullptr) return textures;
  for (const ExR::ExBaseResource::Reference& r : resource_->References()) {
    std::shared_ptr<const Model::BaseTexture> object;
    if (r.tag == ExR::kTagTexture && reference_ != nullptr)
      if (auto* node = dynamic_cast<TextureResourceSgnode*>(reference_->FindResource(r.tag, r.id)))
        object = node->GetTextureObject();
    textures.push_back(std::move(object));
  }
  return textures;
}

Model::BaseModel* ModelResourceSgnode::GetModelObject() {
  const auto* resource = static_cast<const ExR::ExModelResource*>(resource_.get());
  // Not built yet; a refused model is built as the placeholder.
  if (resource == nullptr || (!resource->IsBuilt() && !resource->HasError())) return nullptr;
  std::vector<std::shared_ptr<const Model::BaseTexture>> textures = CurrentTextures();
  if (model_ != nullptr && textures == boundTextures_) return model_.get();
  DropObjects();
  boundTextures_ = std::move(textures);
  IEffectObjectMaker* maker = reference_ != nullptr ? reference_->GetObjectMaker() : nullptr;
  if (maker != nullptr && !resource->IsPlaceholder()) {
    std::vector<const Model::BaseTexture*> bound;
    for (const auto& texture : boundTextures_) bound.push_back(texture.get());
    model_ = maker->MakeModel(*resource, bound);
  }
  if (model_ == nullptr) model_ = std::make_unique<Model::VekDummyModel>();
  return model_.get();
}

void ModelResourceSgnode::ContextSpriteLink::AdvanceClock(std::int32_t frames) {
  if (sprite != nullptr) sprite->AdvanceClock(frames);
}

void ModelResourceSgnode::ReleaseSprites() {
  if (spriteContext_ != nullptr && spriteContext_->GetSprite() == &link_) spriteContext_->SetSprite(nullptr);
  spriteContext_ = nullptr;
  link_.sprite = nullptr;
  spriteSource_.reset();  // its sprites go with it
}

void ModelResourceSgnode::DropObjects() {
  ReleaseSprites();
  model_.reset();
  appliedTextures_.clear();
  boundTextures_.clear();
}

Draw::Sprite* ModelResourceSgnode::CreateSprite(Draw::SpriteContext& context) {
  Model::BaseModel* model = GetModelObject();
  if (model == nullptr) return nullptr;
  ReleaseSprites();
  spriteSource_ = std::make_unique<Model::SpriteSource>(model);
  Draw::Sprite* sprite = Draw::Sprite::CreateSprite_Static(*spriteSource_, context);
  if (sprite == nullptr) return nullptr;
  context.sprite = sprite;
  link_.sprite = sprite;
  spriteContext_ = &resource_->GetManager().GetContext();
  spriteContext_->SetSprite(&link_);
  return sprite;
}

bool ModelResourceSgnode::UsesTexture(TextureResourceSgnode* texture) {
  if (texture == nullptr || texture->GetExResource() == nullptr) return false;
  Model::BaseModel* model = GetModelObject();
  const std::shared_ptr<const Model::BaseTexture> object = texture->GetTextureObject();
  return model != nullptr && object != nullptr && model->UsesTexture(object.get());
}

std::unique_ptr<Model::ModelTextureReplacementInfo> ModelResourceSgnode::CreateTextureReplacement(
    TextureResourceSgnode* texture) {
  if (texture == nullptr || texture->GetExResource() == nullptr) return nullptr;
  Model::BaseModel* model = GetModelObject();
  const std::shared_ptr<const Model::BaseTexture> object = texture->GetTextureObject();
  if (model == nullptr || object == nullptr) return nullptr;
  return model->CreateTextureReplacement(object.get());
}

void ModelResourceSgnode::ApplyTextureReplacement(Model::ModelTextureReplacementInfo* info,
                                                  TextureResourceSgnode* texture) {
  if (info == nullptr || texture == nullptr || texture->GetExResource() == nullptr) return;
  Model::BaseModel* model = GetModelObject();
  std::shared_ptr<const Model::BaseTexture> object = texture->GetTextureObject();
  if (model == nullptr || object == nullptr) return;
  model->ApplyTextureReplacement(info, object.get());
  appliedTextures_.push_back(std::move(object));
}

TextureResourceSgnode::TextureResourceSgnode(const char* name, const void* data, std::uint32_t size,
                                             UlkaResourceReference* reference,
                                             Memory::Alternative::IHandle* secondImage)
    : BaseResourceSgnode(name, ExR::kTagTexture, data, size, reference), secondImage_(secondImage) {
  ListenToSecondImage();
}

TextureResourceSgnode::TextureResourceSgnode(const char* name, Memory::Alternative::IHandle* block,
                                             std::uint32_t size, UlkaResourceReference* reference,
                                             Memory::Alternative::IHandle* secondImage)
    : BaseResourceSgnode(name, ExR::kTagTexture, block, size, reference), secondImage_(secondImage) {
  ListenToSecondImage();
}

TextureResourceSgnode::~TextureResourceSgnode() {
  StopListeningToSecondImage();
}

// Only a node that made its resource listens, and never twice to its own
// block (that one's moves reach the resource through the link handle).
void TextureResourceSgnode::ListenToSecondImage() {
  if (secondImage_ == nullptr || resource_ == nullptr || secondImage_ == GetImageBlock()) return;
  secondListening_ = secondImage_->AddListener(this, nullptr);
}

void TextureResourceSgnode::StopListeningToSecondImage() {
  if (secondListening_ != nullptr) secondImage_->RemoveListener(secondListening_);
  secondListening_ = nullptr;
}

void TextureResourceSgnode::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t distance) {
  if (handle != secondImage_ || resource_ == nullptr || object_ == nullptr) return;
  const auto clamped = static_cast<std::int32_t>(std::clamp<std::ptrdiff_t>(
      distance, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  object_->SetOption(kSecondImageMoved, clamped);
}

std::shared_ptr<const Model::BaseTexture> TextureResourceSgnode::GetTextureObject() {
  const auto* resource = static_cast<const ExR::ExTextureResource*>(resource_.get());
  if (object_ != nullptr || resource == nullptr || !resource->IsBuilt() || reference_ == nullptr)
    return object_;
  if (IEffectObjectMaker* maker = reference_->GetObjectMaker()) object_ = maker->MakeTexture(*resource);
  return object_;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
