#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Memory/ISpace.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"
#include "src/Vfx/Vek/Core/ContextSprite.h"
#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {
class BaseModel;
class BaseTexture;
class ModelTextureReplacementInfo;
class SpriteSource;
}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
namespace YORB::Ulka::Engine::UlkaVfx::Draw {
class Sprite;
struct SpriteContext;
}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
class Effect;
namespace Data {
class BaseLeaf;
}
namespace ExResource {
class ExLeafResource;
}  // namespace ExResource
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

class NodeImage;
class UlkaResourceReference;

// The scene-graph node of one effect resource file: it keeps the bytes with
// a link handle over them (NodeImage: a copy, in the reference's image space
// when it has one, or the loader's block read in place), makes the file's
// external resource reading through that handle, takes its type and id, and
// asks it to process. When the bytes move (a space's compaction, or
// MoveImage) the handle is relocated, which tells the resource and every
// other observer of the handle. Results combine the node's own code (high
// half) and the resource's (low half).
//
// While the external resource manager notifies referrer changes, every node
// but the leaf-instance table's holds itself once per resource that refers
// to its resource, so a referenced node stays alive while it is referred to.
//
// The node owns its resource; the external resource manager's ReleaseAll
// has it released through ReleaseCore.
class BaseResourceSgnode : public Dw::SceneGraph::Resource::ResourceNode,
                           private Vfx::Vek::ExResource::IResourceObserver,
                           private Vfx::Vek::ExResource::IResourceOwner {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr const char* kCategory = "Ulka.Engine.Vfx.Sgnode";
  enum OwnCode : std::uint8_t { kNoResource = 1, kNoImage = 2, kNoCopy = 3 };
  static constexpr std::uint32_t kOwnShift = 16;

  BaseResourceSgnode(const char* name, std::uint32_t tag, const void* data, std::uint32_t size,
                     UlkaResourceReference* reference);
  // Over the first `size` bytes of the loader's block, read where they lie
  // (the loader keeps the block for as long as the node lives; a big-endian
  // image is turned to this machine's order there). The node listens to the
  // block and follows its moves; while image moves are not allowed, or when
  // the block keeps no listener, the block stays locked for the node's life.
  BaseResourceSgnode(const char* name, std::uint32_t tag, Memory::Alternative::IHandle* block,
                     std::uint32_t size, UlkaResourceReference* reference);
  ~BaseResourceSgnode() override;

  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool HasFailed() const override;
  std::uint32_t GetMemoryUsage() const override;

  Vfx::Vek::ExResource::ExBaseResource* GetExResource() const { return resource_.get(); }
  std::uint32_t GetKindTag() const { return kindTag_; }
  // Own code << 16 when the node has one, else the resource's code.
  std::uint32_t GetResult() const;
  // The level of a combined code (100 for an own code past the table).
  std::uint8_t GetResultLevel(std::uint32_t code) const;
  std::string FormatResult(std::uint32_t code) const;
  void SetResult(std::uint8_t code);
  // The level of the own code when there is one, else the resource's report.
  std::uint8_t ReportResult() const;
  // Asks the resource to build (queued, or at once when the manager builds
  // immediately). The factories call it once the node is handed over, so a
  // build that finds its references finds this node too.
  void RequestProcess();
  // Swaps the data for a copy of other bytes; the resource stays and reads
  // through the new copy's handle (the old handle goes once it left it). A
  // model or texture made for one leaf stays that leaf's.
  bool ReplaceData(const void* data, std::uint32_t size);
  // The same, and `leaf` becomes the leaf the data belongs to (the effect
  // tool link's model or texture shown with one leaf; null: none).
  bool ReplaceDataForLeaf(const void* data, std::uint32_t size, const Vfx::Vek::Data::BaseLeaf* leaf);
  // The bytes are the loader's block read in place (not a copy of the
  // node's own).
  bool ReadsInPlace() const;
  // The link handle over the node's copy (null without one): observers
  // registered with it are told when the copy moves.
  Vfx::IVfxObject::ILinkHandle* GetLinkHandle() const;
  // The relocatable block of the bytes: the loader's block, or the copy's
  // (null for a copy made when the reference had no image space).
  Memory::Alternative::IHandle* GetImageBlock() const;
  // A copy from the effects allocator moves to a new block, as a compaction
  // would; the handle is relocated by the distance. False while the
  // resource holds the handle (the effects manager does not allow image
  // moves), for bytes in a relocatable block (its space moves them),
  // without bytes or without memory.
  bool MoveImage();
  // The same with the bytes in a relocatable block (pinned while copied:
  // the tool link's replacement images are its own and short-lived, so the
  // node keeps a copy).
  bool Replace(Memory::Alternative::IHandle* handle);
  // The node has an own code (it failed before its resource could work).
  bool HasError() const { return ownResult_ != 0; }
  // Nothing is waiting to be built (true without a resource).
  bool IsIdle() const { return resource_ == nullptr || resource_->IsIdle(); }
  UlkaResourceReference* GetReference() const { return reference_; }
  // The resources the data names: ids and type tags in table order, and
  // how many (not GetReferenceCount, which counts the node's holders).
  std::int32_t GetReferencedResourceCount() const;
  std::vector<Vfx::Vek::ExResource::ResourceId> GetReferenceIds() const;
  std::vector<std::uint32_t> GetReferenceTypes() const;
  bool IsBuilt() const { return resource_ != nullptr && resource_->IsBuilt(); }
  void ProcessNow();
  // The resource's rebuild; nothing without a resource.
  void Rebuild();

  // For the effect-tool link: the resource id of a data image and the word
  // after it (zero when the image is not one of the five kinds), and a
  // node's data replaced by an image of one of the five kinds (other images
  // change nothing; false then).
  static void GetImageResourceId(std::uint8_t (&out)[16], const void* image, std::uint32_t size);
  static std::uint32_t GetImageDataWord(const void* image, std::uint32_t size);
  static bool ReplaceNodeData(BaseResourceSgnode* node, const void* image, std::uint32_t size);
  // The same with the image in a relocatable block (pinned while copied).
  static bool ReplaceNodeImage(BaseResourceSgnode* node, Memory::Alternative::IHandle* handle);
  // The reference resource `reference` is going: a node that resolves
  // through it forgets it (its resource then finds nothing); any other
  // reference changes nothing.
  void OnReferenceResourceDestroyed(const UlkaResourceReference* reference);
  void OnReferenceGone();
  // The resource goes (its referrers are told) and the node stops looking
  // resources up through its reference; every operation then answers as a
  // node without a resource. The holds the node kept for its resource's
  // referrers are given back last, so the node may go with them.
  void ReleaseCore();

 protected:
  // A node that carries no data and makes no external resource.
  struct NoData {};
  BaseResourceSgnode(const char* name, std::uint32_t tag, UlkaResourceReference* reference, NoData);

  // The drawing objects made of the resource go (it was replaced or
  // released); the model and texture nodes have some.
  virtual void DropObjects() {}

  std::unique_ptr<Vfx::Vek::ExResource::ExBaseResource> resource_;
  UlkaResourceReference* reference_;

 private:
  // An own failure: the code (level rule), type 0 and an id of fifteen
  // blanks.
  void FailOwn(OwnCode code);
  void OnReferrerAdded(Vfx::Vek::ExResource::ExBaseResource& resource,
                       Vfx::Vek::ExResource::ExBaseResource& referrer) override;
  void OnReferrerRemoved(Vfx::Vek::ExResource::ExBaseResource& resource,
                         Vfx::Vek::ExResource::ExBaseResource& referrer) override;
  void ReleaseResource(Vfx::Vek::ExResource::ExBaseResource& resource) override;

  std::unique_ptr<NodeImage> CopyImage(const void* data, std::uint32_t size) const;
  // Whether blocks stay locked (the effects manager does not allow image
  // moves).
  bool PinsImages() const;
  // Makes the resource over the image's link handle (`failure`: the own
  // code when there is no image) and takes its type and id.
  void Initialize(std::unique_ptr<NodeImage> image, OwnCode failure);

  std::unique_ptr<NodeImage> image_;
  std::uint32_t kindTag_;
  // Holds taken for the resource's referrers (OnReferrerAdded).
  std::uint32_t referrerHolds_ = 0;
  std::uint8_t ownResult_ = 0;
};

// The node under which one world's effect resource nodes hang. It carries
// no data and owns no external resource, so it never fails.
class RootResourceSgnode final : public BaseResourceSgnode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr std::uint32_t kTag = 0x76667872;  // "vfxr"
  static constexpr const char* kCategory = "Ulka.Engine.Vfx.Vek";
  explicit RootResourceSgnode(UlkaResourceReference* reference = nullptr);
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool HasFailed() const override { return false; }
};

class EffectResourceSgnode final : public BaseResourceSgnode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  EffectResourceSgnode(const char* name, const void* data, std::uint32_t size,
                       UlkaResourceReference* reference);
  EffectResourceSgnode(const char* name, Memory::Alternative::IHandle* block, std::uint32_t size,
                       UlkaResourceReference* reference);
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  // An effect of the effect's own leaf, converted as the table nodes do.
  Common::ISceneObject::IEffect* CreateEffect(Vfx::IVfxObject::IEffectResolver* resolver);
  // The effect data is built.
  bool IsDataReady() const;
  // The usable bit of the effect's own leaf; nothing before it is built.
  void EnableLeaf();
  void DisableLeaf();
};

class TextureResourceSgnode;

// The model node's drawing object is made on first need through the
// reference's object maker, over the texture objects of the texture nodes
// its references name; a model the maker does not make (or a placeholder
// resource) is the placeholder cube. It is made again when the model's data
// is replaced or a texture node's object changed.
class ModelResourceSgnode final : public BaseResourceSgnode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  ModelResourceSgnode(const char* name, const void* data, std::uint32_t size,
                      UlkaResourceReference* reference);
  ModelResourceSgnode(const char* name, Memory::Alternative::IHandle* block, std::uint32_t size,
                      UlkaResourceReference* reference);
  ~ModelResourceSgnode() override;
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  // The model or the placeholder (true) in its place.
  bool IsPlaceholder() const;
  // The drawing object; null without a resource or before it is built.
  Model::BaseModel* GetModelObject();

  // For the effect tool link. A new sprite source over the model object
  // replaces the previous one (its sprites go with it) and a sprite is made
  // over it; the sprite becomes `context`'s sprite and the effects
  // context's sprite (its clock advances with the frames). `context` must
  // outlive the sprite. Null without a model object.
  Draw::Sprite* CreateSprite(Draw::SpriteContext& context);
  // Whether the model binds the texture node's texture object; false when
  // either node has no resource or object.
  bool UsesTexture(TextureResourceSgnode* texture);
  // A handle for replacing the texture node's texture in the model (null as
  // above, and for a texture the model does not bind).
  std::unique_ptr<Model::ModelTextureReplacementInfo> CreateTextureReplacement(
      TextureResourceSgnode* texture);
  // Binds the texture node's texture where the handle's texture was bound;
  // nothing as above. The texture is kept while the model shows it.
  void ApplyTextureReplacement(Model::ModelTextureReplacementInfo* info, TextureResourceSgnode* texture);

 private:
  // The effects context's sprite slot, forwarding to the node's sprite.
  struct ContextSpriteLink final : Vfx::Vek::IContextSprite {
    void AdvanceClock(std::int32_t frames) override;
    Draw::Sprite* sprite = nullptr;
  };
  void DropObjects() override;
  void ReleaseSprites();
  // The texture objects of the model's references now, in reference order.
  std::vector<std::shared_ptr<const Model::BaseTexture>> CurrentTextures() const;

  // Kept while the model binds them (the textures outlive the model, the
  // model its sprite source).
  std::vector<std::shared_ptr<const Model::BaseTexture>> boundTextures_;
  std::vector<std::shared_ptr<const Model::BaseTexture>> appliedTextures_;
  std::unique_ptr<Model::BaseModel> model_;
  std::unique_ptr<Model::SpriteSource> spriteSource_;
  ContextSpriteLink link_;
  Vfx::Vek::Context* spriteContext_ = nullptr;
};

// The texture node may be given a second image block (the creation
// options' second image, not owned, kept for the node's life): the node
// listens to it when it is not the node's own block and hands each move of
// it to the texture object's SetOption (kSecondImageMoved, the distance),
// which the effect textures take and ignore.
class TextureResourceSgnode final : public BaseResourceSgnode, private Memory::Alternative::IHandleListener {
 public:
  static const Dw::SceneGraph::NodeType kType;
  static constexpr std::int32_t kSecondImageMoved = 1;
  TextureResourceSgnode(const char* name, const void* data, std::uint32_t size,
                        UlkaResourceReference* reference,
                        Memory::Alternative::IHandle* secondImage = nullptr);
  TextureResourceSgnode(const char* name, Memory::Alternative::IHandle* block, std::uint32_t size,
                        UlkaResourceReference* reference,
                        Memory::Alternative::IHandle* secondImage = nullptr);
  ~TextureResourceSgnode() override;
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  // The drawing object, made on first need through the reference's object
  // maker; null without a resource, maker or object. A new one is made
  // after the data is replaced (models holding the old one keep it until
  // they are made again).
  std::shared_ptr<const Model::BaseTexture> GetTextureObject();
  // The second image block (null: none).
  Memory::Alternative::IHandle* GetSecondImage() const { return secondImage_; }
  // The node listens to the second image's moves.
  bool ListensToSecondImage() const { return secondListening_ != nullptr; }

 private:
  void ListenToSecondImage();
  void StopListeningToSecondImage();
  void DropObjects() override { object_.reset(); }
  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  std::shared_ptr<Model::BaseTexture> object_;
  Memory::Alternative::IHandle* secondImage_;
  Memory::Alternative::HandleListenerElement* secondListening_ = nullptr;
};

// Leaf and leaf-instance table nodes: what effect creators are bound to.
// The item operations forward to the table and answer 0 or false without
// one.
class LeafTableSgnode : public BaseResourceSgnode, public ILeafTableNode {
 public:
  using BaseResourceSgnode::BaseResourceSgnode;
  std::int32_t GetItemActorIdCount(std::int32_t itemId) const;
  std::int32_t GetItemActorId(std::int32_t itemId, std::int32_t index, const std::uint8_t** out) const;
  bool MakeItemUsable(std::int32_t itemId) const;
  bool MakeItemUnusable(std::int32_t itemId) const;
  // The built leaves (instances) of the first `capacity` items; how many.
  std::int32_t ListLeafData(const Vfx::Vek::Data::BaseLeaf** out, std::int32_t capacity) const;
  // Effects by position in item-id order, converted as CreateEffect does.
  Common::ISceneObject::IEffect* CreateEffectByIndex(std::int32_t position,
                                                     Vfx::IVfxObject::IEffectResolver* resolver);
  // The leaf table node of that id through this node's reference.
  ILeafTableNode* FindLeafTableNode(const std::uint8_t (&id)[16]) override;
  // Builds what the table makes over the resource of that id.
  void CreateLeavesFor(const std::uint8_t (&id)[16]) const;
  // Every leaf (`ProcessAllLeafNodes`) or leaf-instance table node that
  // `reference` holds is built now; the tool link runs the leaf tables first.
  static void ProcessAllLeafNodes(const UlkaResourceReference& reference);
  static void ProcessAllLeafinsNodes(const UlkaResourceReference& reference);

 protected:
  Vfx::Vek::ExResource::ExLeafResource* Table() const;
};

class LeafResourceSgnode final : public LeafTableSgnode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  LeafResourceSgnode(const char* name, const void* data, std::uint32_t size,
                     UlkaResourceReference* reference);
  LeafResourceSgnode(const char* name, Memory::Alternative::IHandle* block, std::uint32_t size,
                     UlkaResourceReference* reference);
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool IsLeafInstanceTable() const override { return false; }
  Common::ISceneObject::IEffect* CreateEffect(std::int32_t itemId,
                                              Vfx::IVfxObject::IEffectResolver* resolver) override;
  bool CollectLeafTableIds(std::int32_t, std::uint8_t (*)[16], std::int32_t, std::int32_t* found) override;
  bool QueryLeafValues(std::int32_t itemId, float (&box)[2][4], float& a, float& b) override;
};

class LeafinsResourceSgnode final : public LeafTableSgnode {
 public:
  static const Dw::SceneGraph::NodeType kType;
  LeafinsResourceSgnode(const char* name, const void* data, std::uint32_t size,
                        UlkaResourceReference* reference);
  LeafinsResourceSgnode(const char* name, Memory::Alternative::IHandle* block, std::uint32_t size,
                        UlkaResourceReference* reference);
  const Dw::SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  bool IsLeafInstanceTable() const override { return true; }
  Common::ISceneObject::IEffect* CreateEffect(std::int32_t itemId,
                                              Vfx::IVfxObject::IEffectResolver* resolver) override;
  bool CollectLeafTableIds(std::int32_t itemId, std::uint8_t (*ids)[16], std::int32_t capacity,
                           std::int32_t* found) override;
  bool QueryLeafValues(std::int32_t itemId, float (&box)[2][4], float& a, float& b) override;
};

// Wraps a made core effect through the reference's wrapper; kills it and
// answers null without one.
Common::ISceneObject::IEffect* WrapEffect(UlkaResourceReference* reference, Vfx::Vek::Effect* effect,
                                          Vfx::IVfxObject::IEffectResolver* resolver);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
