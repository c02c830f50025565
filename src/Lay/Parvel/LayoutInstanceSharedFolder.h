#pragma once

// A named set of instance objects (a reference each) with sub-folders; the
// layout's root folder and the image's shared folders are such folders.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Lay/Parvel/LayoutLibraryInterfaces.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class LayoutInstanceSharedFolder : public LayoutMemoryObject, public ILayoutInstanceSharedFolder {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.ShrFldr";

  // Reference count 1.
  LayoutInstanceSharedFolder() = default;
  ~LayoutInstanceSharedFolder() override;
  LayoutInstanceSharedFolder(const LayoutInstanceSharedFolder&) = delete;
  LayoutInstanceSharedFolder& operator=(const LayoutInstanceSharedFolder&) = delete;

  void Clear() override;
  const char* GetName() const override { return name_.c_str(); }
  std::int32_t GetNameCode(std::int32_t* out) const override;
  void SetName(const char* text) override { name_ = text != nullptr ? text : ""; }
  void SetNameCode(std::int32_t code) override { nameCode_ = code; }
  void SetRecord(LayoutRecord record) override { record_ = record; }
  LayoutRecord GetRecord() const { return record_; }
  bool AddInstance(ILayoutInstanceObject* instance) override;
  std::int32_t GetInstanceCount() const override { return static_cast<std::int32_t>(instances_.size()); }
  ILayoutInstanceObject* GetInstance(std::int32_t index) const override;
  ILayoutInstanceObject* FindInstance(const IInstanceObjectSearch& search) const override;
  ILayoutInstanceObject* FindInstanceByName(const char* name) const override;
  void CollectUpdatable(std::vector<ILayoutInstanceObject*>& list) const override;
  std::int32_t GetSubFolderCount() const override { return static_cast<std::int32_t>(folders_.size()); }
  ILayoutInstanceSharedFolder* GetSubFolder(std::int32_t index) const override;
  std::int32_t GetRefCount() const override { return references_; }
  void AddRef() override { ++references_; }
  void Release() override;

  // Takes a reference.
  bool AddSubFolder(ILayoutInstanceSharedFolder* folder);

 private:
  std::int32_t references_ = 1;
  std::string name_;
  std::int32_t nameCode_ = 0;
  LayoutRecord record_ = nullptr;
  std::vector<ILayoutInstanceObject*> instances_;
  std::vector<ILayoutInstanceSharedFolder*> folders_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
