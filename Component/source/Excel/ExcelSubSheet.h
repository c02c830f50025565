#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "Component/source/Resource/ResourceEvent.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class Resource;
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Xml {
class DOM_Node;
}

namespace Component::Excel {

class ExcelSheet;

// One block of a sheet's rows: a run of ids with its data file, an optional
// offsets file locating the rows and an optional enable file listing the ids
// that exist. It requests its files and stores the rows it receives in the
// sheet's cache.
class ExcelSubSheet : public Resource::ResourceEvent {
 public:
  // Request tags; a tag of 0 or more is a row id.
  static constexpr std::int32_t kTagAll = -3;
  static constexpr std::int32_t kTagEnable = -2;
  static constexpr std::int32_t kTagOffsets = -1;

  // Reads "begin", "count", "offset", "enable" and the text (the data file)
  // of the block element; requests the enable file at once.
  ExcelSubSheet(Resource::ResourceModuleInterface* requester, const Xml::DOM_Node* element,
                ExcelSheet* sheet);
  ~ExcelSubSheet() override;

  bool OnRead(bool success, Resource::Resource* resource, std::int32_t tag) override;

  // The offsets and then the whole data file.
  void LoadAll();
  // RequestRowNow, or remember the id until the offsets are known.
  void RequestRow(std::int32_t id);
  // False while the row cannot be located yet.
  bool RequestRowNow(std::int32_t id);
  Resource::Resource* RequestOffsets();

  bool Contains(std::int32_t id) const { return id >= firstId_ && id < endId_; }
  bool IsBusy() const { return pending_ != 0; }
  bool IsEnablePending() const { return enablePending_; }
  std::int32_t GetFirstId() const { return firstId_; }
  std::int32_t GetCount() const { return rowCount_; }
  // The count the sheet list gives, before any offsets file replaces it.
  std::int32_t GetDeclaredCount() const { return declaredCount_; }
  std::int32_t GetEndId() const { return endId_; }
  bool HasCompactOffsets() const { return !compact8_.empty() || !compact16_.empty(); }
  bool HasWideCompactOffsets() const { return !compact16_.empty(); }

 private:
  // (offset, size) of row i; false while not locatable yet.
  bool Locate(std::int32_t index, std::uint32_t& offset, std::int32_t& size);
  Resource::Resource* Request(const Yorb::Misc::Utf8String& name, std::int32_t fileId, std::uint32_t size,
                              std::uint32_t offset, std::int32_t tag);
  void RemoveQueued(std::int32_t tag, Resource::Resource* resource);
  void StoreAll(Resource::Resource* resource);
  void StoreEnable(Resource::Resource* resource);
  void StoreOffsets(Resource::Resource* resource);
  void StoreRow(Resource::Resource* resource, std::int32_t id);
  void ReleaseOffsets();
  // Id of row i, widened: a block near the top of the id range may hold rows
  // past it.
  std::int64_t RowId(std::uint32_t index) const { return static_cast<std::int64_t>(firstId_) + index; }

  Resource::ResourceModuleInterface* requester_;
  ExcelSheet* sheet_;
  std::int32_t dataFileId_ = 0;
  Yorb::Misc::Utf8String dataFileName_;
  std::int32_t firstId_ = 0;
  std::int32_t endId_ = 0;
  std::int32_t rowCount_ = 0;
  std::int32_t declaredCount_ = 0;
  std::int32_t pending_ = 0;
  bool enablePending_ = false;
  std::unique_ptr<std::vector<std::int32_t>> deferred_;
  std::deque<std::pair<std::int32_t, Resource::Resource*>> queued_;
  Resource::Resource* offsets_ = nullptr;
  std::int32_t offsetsFileId_ = 0;
  Yorb::Misc::Utf8String offsetsFileName_;
  bool hasOffsetsFile_ = false;
  std::vector<std::uint8_t> compact8_;
  std::vector<std::uint16_t> compact16_;
};

}  // namespace Component::Excel
