#pragma once

#include <memory>

#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

namespace YORB::Ulka::Engine::Vfx::ResourceLoader::Model {
struct ModelBlock;
}

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

// An effect model ("vmdl"): format 1, model kind 0 or 1, its model section
// (format version 2) inside the image. Anything else leaves the placeholder
// model in place with a code.
class ExModelResource final : public ExBaseResource {
 public:
  enum Code : std::uint16_t { kNoReferenceList = 1, kRefused = 2 };

  static std::unique_ptr<ExModelResource> Create(ExResourceManager& manager, IResourceProvider* provider,
                                                 const void* bytes, std::size_t size);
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
  bool IsPlaceholder() const { return model_ == nullptr; }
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
  std::uint32_t section_ = 0;
  std::uint32_t sectionSize_ = 0;
  std::unique_ptr<ResourceLoader::Model::ModelBlock> model_;
  std::string loadError_;
};

// An effect texture ("vtex"): format 1, variant 0, the engine texture image
// inside the effect image. Anything else leaves the placeholder texture.
class ExTextureResource final : public ExBaseResource {
 public:
  static constexpr std::uint16_t kRefused = 1;

  static std::unique_ptr<ExTextureResource> Create(ExResourceManager& manager, IResourceProvider* provider,
                                                   const void* bytes, std::size_t size);
  ~ExTextureResource() override;
  // The shared dummy texture resource, as the dummy model resource.
  static ExTextureResource* CreateDummyExTextureResource_Static(ExResourceManager& manager);
  static void ReleaseDummyExTextureResource_Static();
  static ExTextureResource* GetDummyExTextureResource_Static();

  bool ProcessStep(ExResourceManager* manager) override;
  bool IsPlaceholder() const { return !IsBuilt(); }
  // The texture image's bytes; empty while the placeholder stands in.
  Yorb::Misc::InPlace GetTextureImage() const;

 protected:
  bool ReadRoot() override;

 private:
  ExTextureResource(ExResourceManager& manager, IResourceProvider* provider);
  std::uint32_t texture_ = 0;
  std::uint32_t textureSize_ = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
