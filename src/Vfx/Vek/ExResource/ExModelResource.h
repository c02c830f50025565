#pragma once

#include <memory>

#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader {
struct FileInfo;
namespace Model {
struct ModelBlock;
}
}  // namespace YORB::Ulka::Engine::Vfx::ResourceLoader

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

// An effect model ("vmdl"): format 1, model kind 0 or 1, its model data
// inside the image: a model section (format version 2, indexed here) or an
// in-place model image (format version 3 on: its header and attribute size
// are checked here, the whole image by the drawing side that describes it,
// which stands in with the placeholder when it refuses it). Anything else
// leaves the placeholder model in place with a code.
class ExModelResource final : public ExBaseResource {
 public:
  enum Code : std::uint16_t { kNoReferenceList = 1, kRefused = 2 };

  // Over a copy of the bytes (the resource owns it), or over the image
  // behind its owner's link handle (the handle's value is the byte count;
  // the owner keeps the handle while the resource reads through it).
  static std::unique_ptr<ExModelResource> Create(ExResourceManager& manager, IResourceProvider* provider,
                                                 const void* bytes, std::size_t size);
  static std::unique_ptr<ExModelResource> CreateFromHandle(ExResourceManager& manager,
                                                           IResourceProvider* provider,
                                                           IVfxObject::ILinkHandle* handle);
  ~ExModelResource() override;

  // The shared dummy model resource: the fallback bit, no image, the
  // placeholder model, never listed or queued. Made once over `manager`
  // (nothing when it exists); it must be released before that manager goes.
  static ExModelResource* CreateDummyExModelResource_Static(ExResourceManager& manager);
  static void ReleaseDummyExModelResource_Static();
  // Null while there is none.
  static ExModelResource* GetDummyExModelResource_Static();

  bool ProcessStep(ExResourceManager* manager) override;
  // The model's section index; null while the placeholder stands in.
  const ResourceLoader::Model::ModelBlock* GetModel() const { return model_.get(); }
  // The model data is an in-place image (no section index then).
  bool IsInPlaceImage() const { return inPlace_; }
  // The model data (the section or the in-place image) as the file holds
  // it; empty while the placeholder stands in.
  Yorb::Misc::InPlace GetModelData() const;
  bool IsPlaceholder() const { return model_ == nullptr && !inPlace_; }
  // The root's model kind (0 or 1 for a model that is built; 0 without an
  // image).
  std::uint32_t GetModelKind() const;
  const std::string& GetLoadError() const { return loadError_; }

 protected:
  bool ReadRoot() override;
  void Unload() override;
  const ResultEntry* ResultTable(std::size_t& count) const override;
  const char* ReportName() const override { return "ExModelResource"; }

 private:
  ExModelResource(ExResourceManager& manager, IResourceProvider* provider);
  // The in-place image's frame: native order, model kind, version 3, the
  // attribute's byte size within the data (loadError_ says why not).
  bool AcceptImage(const std::uint8_t* data, const ResourceLoader::FileInfo& header, bool native);
  std::uint32_t section_ = 0;
  std::uint32_t sectionSize_ = 0;
  std::unique_ptr<ResourceLoader::Model::ModelBlock> model_;
  bool inPlace_ = false;
  std::string loadError_;
};

// An effect texture ("vtex"): format 1, variant 0, the engine texture image
// inside the effect image. Anything else leaves the placeholder texture.
class ExTextureResource final : public ExBaseResource {
 public:
  static constexpr std::uint16_t kRefused = 1;

  // Over a copy of the bytes (the resource owns it), or over the image
  // behind its owner's link handle (the handle's value is the byte count;
  // the owner keeps the handle while the resource reads through it).
  static std::unique_ptr<ExTextureResource> Create(ExResourceManager& manager, IResourceProvider* provider,
                                                   const void* bytes, std::size_t size);
  static std::unique_ptr<ExTextureResource> CreateFromHandle(ExResourceManager& manager,
                                                             IResourceProvider* provider,
                                                             IVfxObject::ILinkHandle* handle);
  ~ExTextureResource() override;
  // The shared dummy texture resource, as the dummy model resource.
  static ExTextureResource* CreateDummyExTextureResource_Static(ExResourceManager& manager);
  static void ReleaseDummyExTextureResource_Static();
  static ExTextureResource* GetDummyExTextureResource_Static();

  bool ProcessStep(ExResourceManager* manager) override;
  bool IsPlaceholder() const { return !IsBuilt(); }
  // The texture image's bytes; empty while the placeholder stands in.
  Yorb::Misc::InPlace GetTextureImage() const;
  // The word the image keeps after its resource id (its texture word); 0
  // while the placeholder stands in.
  std::uint32_t GetTextureWord() const;

 protected:
  bool ReadRoot() override;

 private:
  ExTextureResource(ExResourceManager& manager, IResourceProvider* provider);
  std::uint32_t texture_ = 0;
  std::uint32_t textureSize_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
