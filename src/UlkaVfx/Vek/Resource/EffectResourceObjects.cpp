#include "src/UlkaVfx/Vek/Resource/EffectResourceObjects.h"

#include <cstring>
#include <memory>

#include "src/UlkaVfx/Model/BaseModel.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/UlkaVfx/Vek/Resource/UlkaResourceReference.h"
#include "src/Vfx/Vek/Data/InstanceRecord.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"

namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

namespace {

ExR::ResourceId IdOf(const Vfx::Vek::Data::ResourceReferenceRecord& record) {
  ExR::ResourceId id{};
  static_assert(sizeof(id.words) == sizeof(record.id));
  std::memcpy(id.words, record.id, sizeof(id.words));
  return id;
}

// The node of that kind the reference finds for the entry (the entry's own
// tag is not trusted: the list it stands in decides the kind).
template <class Node>
Node* FindNode(UlkaResourceReference* reference, std::uint32_t tag,
               const Vfx::Vek::Data::ResourceReferenceRecord& record) {
  Dw::SceneGraph::Resource::ResourceNode* node = reference->FindResource(tag, IdOf(record));
  return node != nullptr && node->GetNodeType() == &Node::kType ? static_cast<Node*>(node) : nullptr;
}

}  // namespace

bool EffectResourceObjects::HasTextures() const {
  return reference_ != nullptr && record_ != nullptr && record_->TextureReferenceCount() != 0;
}

bool EffectResourceObjects::HasModels() const {
  return reference_ != nullptr && record_ != nullptr && record_->ModelReferenceCount() != 0;
}

Dw::RenderInterface::BaseTexture* EffectResourceObjects::FindTexture(std::uint32_t index) const {
  if (!HasTextures() || index >= record_->TextureReferenceCount()) return nullptr;
  auto* node =
      FindNode<TextureResourceSgnode>(reference_, ExR::kTagTexture, record_->TextureReference(index));
  if (node == nullptr) return nullptr;
  // The node keeps the object; the pointer is used within the draw.
  const std::shared_ptr<const Model::BaseTexture> object = node->GetTextureObject();
  const Model::VfxTexture* texture = object != nullptr ? object->GetVfxTexture() : nullptr;
  return texture != nullptr ? texture->GetLayerTexture() : nullptr;
}

const Draw::IEffectModel* EffectResourceObjects::FindModel(std::uint32_t index) const {
  if (!HasModels() || index >= record_->ModelReferenceCount()) return nullptr;
  auto* node = FindNode<ModelResourceSgnode>(reference_, ExR::kTagModel, record_->ModelReference(index));
  return node != nullptr ? node->GetModelObject() : nullptr;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
