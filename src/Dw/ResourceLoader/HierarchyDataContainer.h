#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/ResourceLoader/IHierarchyData.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

// Hierarchy data over node records that stay in the loaded buffer. The
// strings are copied out of the buffer when the container is set up (at most
// 512 characters each, never past the end of the string area), so a string
// index that points outside the table reads as the empty text.
//
// In its second mode the container owns its records: AppendRecord copies a
// record and its three texts in (a hierarchy made in memory, not loaded), the
// record's string fields are then ignored in favour of those texts, and Clear
// frees them. The two modes do not mix.
class HierarchyDataContainer : public IHierarchyData, public Memory::Object {
 public:
  static constexpr std::size_t kMaxStringLength = 512;
  static constexpr const char* kDefaultName = "RefMemory";

  HierarchyDataContainer() = default;
  ~HierarchyDataContainer() override = default;

  // Records are R consecutive 176-byte records at `records` (not copied);
  // `stringBytes` bounds the S strings at `strings`. A null name gives
  // "RefMemory".
  void SetupFromData(const void* records, std::uint32_t recordCount, const char* strings,
                     std::size_t stringBytes, std::uint32_t stringCount, const char* name);
  void Clear();
  // Copies a record image of HierarchyRecordLayout::kSize bytes and its texts
  // (null reads as empty; at most 512 characters each). False when the
  // container holds records set up from data.
  bool AppendRecord(const void* record, const char* name, const char* kind, const char* parentName);
  bool OwnsRecords() const { return ownsRecords_; }
  const char* GetContainerName() const { return name_.c_str(); }
  std::size_t GetStringCount() const { return strings_.size(); }
  const char* GetString(std::uint32_t index) const;

  std::uint32_t GetRecordCount() const override { return static_cast<std::uint32_t>(records_.size()); }
  bool SelectByName(const char* name) override;
  bool Select(std::int32_t index) override;
  std::int32_t GetIndex() const override;
  const char* GetName() const override;
  const char* GetKind() const override;
  const char* GetParentName() const override;
  std::uint32_t GetSecondValue() const override;
  float GetTranslateX() const override;
  float GetTranslateY() const override;
  float GetTranslateZ() const override;
  const float* GetTranslation() const override;
  float GetRotateX() const override;
  float GetRotateY() const override;
  float GetRotateZ() const override;
  const float* GetQuaternion() const override;
  float GetScaleX() const override;
  float GetScaleY() const override;
  float GetScaleZ() const override;
  const float* GetScale() const override;
  std::int32_t GetParentIndex() const override;
  std::int32_t GetFirstChildIndex() const override;
  std::int32_t GetNextSiblingIndex() const override;
  bool GetFlag0() const override;
  bool GetFlag3() const override;
  bool IsAccumulatedScale() const override;
  bool IsRoot() const override;
  bool IsQuaternion() const override;
  std::uint32_t GetUserValue() const override;
  bool IsModeOne() const override;
  const void* GetBlockA() const override;
  float GetExtraFloat() const override;
  const void* GetBlockB() const override;

 private:
  std::uint32_t Word(std::size_t offset) const;
  float Float(std::size_t offset) const;
  const char* StringField(std::size_t offset) const;

  struct OwnedRecord;
  struct OwnedRecordDeleter {
    void operator()(OwnedRecord* record) const;
  };

  std::string name_;
  std::vector<std::unique_ptr<OwnedRecord, OwnedRecordDeleter>> owned_;
  bool ownsRecords_ = false;
  std::size_t currentIndex_ = 0;
  std::vector<const std::uint8_t*> records_;
  std::vector<std::string> strings_;
  const std::uint8_t* current_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
