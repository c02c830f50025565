#pragma once

#include <memory>

#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
class Effect;
namespace Data {
class Effect;
class Leaf;
}  // namespace Data
}  // namespace YORB::Ulka::Engine::Vfx::Vek

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

// An effect ("veff"): its root names the instance record inside the image;
// the build makes the effect data and the effect's own leaf. Leaves of leaf
// tables share the data (shared ownership), so data that effects still use
// outlives a replacement or an unload.
class ExEffectResource final : public ExBaseResource {
 public:
  enum Code : std::uint16_t {
    kVersion = 1,
    kCreate = 2,
    kNoEffectData = 3,
    kNoLeaf = 4,
    kNoReferenceList = 5
  };

  // Over a copy of the bytes (the resource owns it), or over the image
  // behind its owner's link handle (the handle's value is the byte count;
  // the owner keeps the handle while the resource reads through it).
  static std::unique_ptr<ExEffectResource> Create(ExResourceManager& manager, IResourceProvider* provider,
                                                  const void* bytes, std::size_t size);
  static std::unique_ptr<ExEffectResource> CreateFromHandle(ExResourceManager& manager,
                                                            IResourceProvider* provider,
                                                            IVfxObject::ILinkHandle* handle);
  ~ExEffectResource() override;

  bool ProcessStep(ExResourceManager* manager) override;
  std::int32_t GetMemorySize() const override;
  const std::shared_ptr<Data::Effect>& GetEffectData() const { return data_; }
  const std::shared_ptr<Data::Leaf>& GetLeaf() const { return leaf_; }
  // An effect of the effect's own leaf; null (code 2) when it cannot be made.
  Effect* CreateEffect();
  // The reason the last build refused the record.
  const std::string& GetDataError() const { return dataError_; }

 protected:
  bool ReadRoot() override;
  void Unload() override;
  // The new data is built at once; the referrers and theirs (two levels up)
  // build again over it.
  void OnDataReplaced() override;
  const ResultEntry* ResultTable(std::size_t& count) const override;
  const char* ReportName() const override { return "ExEffectResource"; }

 private:
  ExEffectResource(ExResourceManager& manager, IResourceProvider* provider);
  std::unique_ptr<Data::Leaf> CreateOwnLeaf();
  std::uint32_t record_ = 0;
  std::uint32_t recordSize_ = 0;
  std::uint32_t leafItem_ = 0;  // the root's own leaf item (version 20 on), 0: none
  std::shared_ptr<Data::Effect> data_;
  std::shared_ptr<Data::Leaf> leaf_;
  std::string dataError_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
