#include "src/Vfx/Vek/ExResource/ExModelResource.h"

#include <cstring>

#include "src/Vfx/ResourceLoader/ModelImageLayout.h"
#include "src/Vfx/ResourceLoader/ModelLoader.h"
#include "src/Vfx/ResourceLoader/SectionLayout.h"
#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

namespace {
constexpr std::int32_t kBuiltFormat = 1;
// Our own second code: the image or its section was refused and the
// placeholder model stands in.
const ResultEntry kModelTable[] = {
    {1,
     "not supplied with memory. not create reference resource wlist. "
     "(深刻なメモリ不足により reference resource list が生成できないので何もできない)    "},
    {1, "model image refused, placeholder model used.    "},
};

// The shared stand-ins the effects manager makes with its world.
std::unique_ptr<ExModelResource>& DummyModel() {
  static std::unique_ptr<ExModelResource> dummy;
  return dummy;
}
std::unique_ptr<ExTextureResource>& DummyTexture() {
  static std::unique_ptr<ExTextureResource> dummy;
  return dummy;
}
}  // namespace

ExModelResource* ExModelResource::CreateDummyExModelResource_Static(ExResourceManager& manager) {
  std::unique_ptr<ExModelResource>& dummy = DummyModel();
  if (dummy == nullptr) {
    dummy.reset(new ExModelResource(manager, nullptr));
    dummy->flags_ |= kFallback;
  }
  return dummy.get();
}

void ExModelResource::ReleaseDummyExModelResource_Static() {
  DummyModel().reset();
}

ExModelResource* ExModelResource::GetDummyExModelResource_Static() {
  return DummyModel().get();
}

ExTextureResource* ExTextureResource::CreateDummyExTextureResource_Static(ExResourceManager& manager) {
  std::unique_ptr<ExTextureResource>& dummy = DummyTexture();
  if (dummy == nullptr) {
    dummy.reset(new ExTextureResource(manager, nullptr));
    dummy->flags_ |= kFallback;
  }
  return dummy.get();
}

void ExTextureResource::ReleaseDummyExTextureResource_Static() {
  DummyTexture().reset();
}

ExTextureResource* ExTextureResource::GetDummyExTextureResource_Static() {
  return DummyTexture().get();
}

ExModelResource::ExModelResource(ExResourceManager& manager, IResourceProvider* provider)
    : ExBaseResource(manager, provider, kTagModel) {}

ExModelResource::~ExModelResource() {
  UnlinkFromReferrers();
  Unload();
}

std::unique_ptr<ExModelResource> ExModelResource::Create(ExResourceManager& manager,
                                                         IResourceProvider* provider, const void* bytes,
                                                         std::size_t size) {
  std::unique_ptr<ExModelResource> r(new ExModelResource(manager, provider));
  r->AttachCopyAndRead(bytes, size, kRefused);
  return r;
}

std::unique_ptr<ExModelResource> ExModelResource::CreateFromHandle(ExResourceManager& manager,
                                                                   IResourceProvider* provider,
                                                                   IVfxObject::ILinkHandle* handle) {
  std::unique_ptr<ExModelResource> r(new ExModelResource(manager, provider));
  r->AttachAndRead(handle, kRefused);
  return r;
}

const ResultEntry* ExModelResource::ResultTable(std::size_t& count) const {
  count = std::size(kModelTable);
  return kModelTable;
}

bool ExModelResource::ReadRoot() {
  SetId(image_.RootId(ModelRoot::kIdAt));
  const std::int32_t format = image_.Root<std::int32_t>(ModelRoot::kFormatAt);
  const std::int32_t kind = image_.Root<std::int32_t>(ModelRoot::kModelKindAt);
  section_ = image_.Root<std::uint32_t>(ModelRoot::kSectionAt);
  sectionSize_ = image_.Root<std::uint32_t>(ModelRoot::kSectionSizeAt);
  if (format != kBuiltFormat || (kind != 0 && kind != 1) || section_ == 0 ||
      !image_.Image().Contains(section_, sectionSize_))
    return false;
  if (!ReadReferenceArray(ModelRoot::kReferencesAt, ModelRoot::kReferenceCountAt)) return false;
  flags_ |= kAccepted;
  return true;
}

std::uint32_t ExModelResource::GetModelKind() const {
  return image_.Root<std::uint32_t>(ModelRoot::kModelKindAt);
}

bool ExModelResource::ProcessStep(ExResourceManager*) {
  if (IsBuilt() || (flags_ & kAccepted) == 0) return true;
  ResolveReferences();
  const std::uint8_t* data = image_.Image().Bytes(section_, sectionSize_);
  ResourceLoader::FileInfo header;
  bool native = true;
  if (data != nullptr && header.Load(data, sectionSize_, native) &&
      header.version >= ResourceLoader::ModelImage::kFormatVersion) {
    if (!AcceptImage(data, header, native)) {
      SetResult(kRefused);
      ReportResult();
      return true;
    }
    inPlace_ = true;
    memoryBytes_ = static_cast<std::int32_t>(sectionSize_);
    SetBuilt(true);
    return true;
  }
  // The section is indexed in a copy of its own (the image stays as loaded).
  auto* section = const_cast<std::uint8_t*>(data);
  model_ = ResourceLoader::Model::LoadFromMemory(section, sectionSize_, 1, &loadError_);
  if (model_ == nullptr) {
    SetResult(kRefused);
    ReportResult();
    return true;
  }
  memoryBytes_ = static_cast<std::int32_t>(sectionSize_);
  SetBuilt(true);
  return true;
}

bool ExModelResource::AcceptImage(const std::uint8_t* data, const ResourceLoader::FileInfo& header,
                                  bool native) {
  namespace Image = ResourceLoader::ModelImage;
  // An in-place image is read where it lies, in this machine's order only.
  if (!native || header.version != Image::kFormatVersion ||
      header.section != static_cast<std::uint32_t>(ResourceLoader::SectionKind::Model)) {
    loadError_ = "in-place model image: not a native version-3 model image";
    return false;
  }
  if (sectionSize_ < Image::kAttributeAt + Image::kHeaderSize) {
    loadError_ = "in-place model image: shorter than its attribute header";
    return false;
  }
  std::uint32_t attributeSize = 0;
  std::memcpy(&attributeSize, data + Image::kAttributeAt + Image::kByteSizeAt, sizeof attributeSize);
  if (attributeSize < Image::kHeaderSize || attributeSize > sectionSize_ - Image::kAttributeAt) {
    loadError_ = "in-place model image: attribute size outside the data";
    return false;
  }
  return true;
}

Yorb::Misc::InPlace ExModelResource::GetModelData() const {
  return IsPlaceholder() ? Yorb::Misc::InPlace() : image_.Image().Sub(section_, sectionSize_);
}

void ExModelResource::Unload() {
  inPlace_ = false;
  model_.reset();
  memoryBytes_ = 0;
  ExBaseResource::Unload();
}

ExTextureResource::ExTextureResource(ExResourceManager& manager, IResourceProvider* provider)
    : ExBaseResource(manager, provider, kTagTexture) {}

ExTextureResource::~ExTextureResource() {
  UnlinkFromReferrers();
}

std::unique_ptr<ExTextureResource> ExTextureResource::Create(ExResourceManager& manager,
                                                             IResourceProvider* provider, const void* bytes,
                                                             std::size_t size) {
  std::unique_ptr<ExTextureResource> r(new ExTextureResource(manager, provider));
  r->AttachCopyAndRead(bytes, size, kRefused);
  return r;
}

std::unique_ptr<ExTextureResource> ExTextureResource::CreateFromHandle(ExResourceManager& manager,
                                                                       IResourceProvider* provider,
                                                                       IVfxObject::ILinkHandle* handle) {
  std::unique_ptr<ExTextureResource> r(new ExTextureResource(manager, provider));
  r->AttachAndRead(handle, kRefused);
  return r;
}

bool ExTextureResource::ReadRoot() {
  SetId(image_.RootId(TextureRoot::kIdAt));
  texture_ = image_.Root<std::uint32_t>(TextureRoot::kTextureAt);
  textureSize_ = image_.Root<std::uint32_t>(TextureRoot::kTextureSizeAt);
  if (image_.Root<std::int32_t>(TextureRoot::kFormatAt) != kBuiltFormat ||
      image_.Root<std::int32_t>(TextureRoot::kVariantAt) != 0 || texture_ == 0 ||
      !image_.Image().Contains(texture_, textureSize_))
    return false;
  flags_ |= kAccepted;
  return true;
}

bool ExTextureResource::ProcessStep(ExResourceManager*) {
  if (IsBuilt() || (flags_ & kAccepted) == 0) return true;
  memoryBytes_ = static_cast<std::int32_t>(textureSize_);
  SetBuilt(true);
  return true;
}

Yorb::Misc::InPlace ExTextureResource::GetTextureImage() const {
  return IsBuilt() ? image_.Image().Sub(texture_, textureSize_) : Yorb::Misc::InPlace();
}

std::uint32_t ExTextureResource::GetTextureWord() const {
  return IsBuilt() ? image_.Root<std::uint32_t>(TextureRoot::kDataWordAt) : 0;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
