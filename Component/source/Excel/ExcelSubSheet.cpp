#include "Component/source/Excel/ExcelSubSheet.h"

#include <algorithm>
#include <limits>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Excel/ExcelText.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Component::Excel {

namespace {

constexpr std::uint32_t kOffsetBytes = 4;
constexpr std::uint32_t kByteFormLimit = 256;
constexpr std::uint32_t kWideFormLimit = 65536;
constexpr bool kNormalQueue = false;

std::uint32_t OffsetAt(const std::uint8_t* values, std::uint32_t index) {
  const std::uint8_t* p = values + index * kOffsetBytes;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::int64_t kLastRowId = std::numeric_limits<std::int32_t>::max();

// Whether the cache has a place for the id (the all-rows cache has slots only
// for the ids of the counts it was made with).
bool CacheHasSlot(ExcelCache* cache, std::int32_t id) {
  ExcelHandle* slot = cache->Get(id);
  if (slot == nullptr) return false;
  slot->Release();
  return true;
}

// Number of whole offsets a resource holds.
std::uint32_t OffsetCount(Resource::Resource* resource) {
  const std::int32_t size = resource->GetSize();
  return size > 0 ? static_cast<std::uint32_t>(size) / kOffsetBytes : 0;
}

}  // namespace

ExcelSubSheet::ExcelSubSheet(Resource::ResourceModuleInterface* requester, const Xml::DOM_Node* element,
                             ExcelSheet* sheet)
    : requester_(requester), sheet_(sheet) {
  const Yorb::Misc::Utf8String& data = element->GetText();
  std::int32_t number = 0;
  if (ReadsAsNumber(data, number) && number != 0) {
    dataFileId_ = number;
  } else {
    dataFileName_ = data;
  }
  firstId_ = ReadNumber(element->GetAttribute("begin"));
  rowCount_ = std::max(ReadNumber(element->GetAttribute("count")), 0);
  declaredCount_ = rowCount_;
  endId_ = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(firstId_) + rowCount_,
                                                            std::numeric_limits<std::int32_t>::max()));

  const Yorb::Misc::Utf8String& offsets = element->GetAttribute("offset");
  if (!offsets.IsEmpty()) {
    hasOffsetsFile_ = true;
    if (ReadsAsNumber(offsets, number) && number > 0) {
      offsetsFileId_ = number;
    } else {
      offsetsFileName_ = offsets;
    }
  }

  const Yorb::Misc::Utf8String& enable = element->GetAttribute("enable");
  if (!enable.IsEmpty()) {
    std::int32_t enableId = 0;
    Yorb::Misc::Utf8String enableName;
    if (!(ReadsAsNumber(enable, enableId) && enableId > 0)) {
      enableId = 0;
      enableName = enable;
    }
    Resource::Resource* request = Request(enableName, enableId, 0, 0, kTagEnable);
    if (request != nullptr) {
      queued_.emplace_back(kTagEnable, request);
      ++pending_;
      enablePending_ = true;
    }
  }
}

ExcelSubSheet::~ExcelSubSheet() {
  ReleaseOffsets();
  for (auto& [tag, resource] : queued_) resource->Release(this, tag, false, false);
  queued_.clear();
}

Resource::Resource* ExcelSubSheet::Request(const Yorb::Misc::Utf8String& name, std::int32_t fileId,
                                           std::uint32_t size, std::uint32_t offset, std::int32_t tag) {
  if (fileId != 0) {
    return requester_->ReadById(static_cast<std::uint32_t>(fileId), size, offset, kNormalQueue, this, tag);
  }
  return requester_->ReadByPath(name, size, offset, kNormalQueue, this, tag);
}

void ExcelSubSheet::ReleaseOffsets() {
  if (offsets_ == nullptr) return;
  offsets_->Release(this, kTagOffsets, true, true);
  offsets_ = nullptr;
}

Resource::Resource* ExcelSubSheet::RequestOffsets() {
  if (!hasOffsetsFile_) return nullptr;
  if (offsets_ != nullptr) return offsets_;
  offsets_ = Request(offsetsFileName_, offsetsFileId_, 0, 0, kTagOffsets);
  if (offsets_ != nullptr) ++pending_;
  return offsets_;
}

void ExcelSubSheet::LoadAll() {
  RequestOffsets();
  Resource::Resource* request = Request(dataFileName_, dataFileId_, 0, 0, kTagAll);
  if (request == nullptr) return;
  queued_.emplace_back(kTagAll, request);
  ++pending_;
}

void ExcelSubSheet::RequestRow(std::int32_t id) {
  if (RequestRowNow(id)) return;
  if (!deferred_) deferred_ = std::make_unique<std::vector<std::int32_t>>();
  deferred_->push_back(id);
}

bool ExcelSubSheet::Locate(std::int32_t index, std::uint32_t& offset, std::int32_t& size) {
  const std::int32_t rowSize = sheet_->GetRowSize();
  if (index < 0 || index >= rowCount_) {
    size = 0;
    return true;
  }
  const auto i = static_cast<std::uint32_t>(index);
  if (!compact8_.empty() || !compact16_.empty()) {
    size = rowSize;
    std::uint32_t units = 0;
    if (i > 0) units = compact8_.empty() ? compact16_[i - 1] : compact8_[i - 1];
    offset = units * static_cast<std::uint32_t>(rowSize);
    return true;
  }
  if (offsets_ != nullptr) {
    const std::uint8_t* values = offsets_->LockData();
    if (values == nullptr) return false;
    const std::uint32_t count = OffsetCount(offsets_);
    if (i >= count) {
      size = 0;
    } else {
      const std::uint32_t start = i == 0 ? 0 : OffsetAt(values, i - 1);
      const std::uint32_t end = OffsetAt(values, i);
      offset = start;
      // Offsets that run backwards locate nothing.
      size = end > start ? static_cast<std::int32_t>(std::min<std::uint32_t>(end - start, 0x7FFFFFFF)) : 0;
    }
    offsets_->UnlockData();
    return true;
  }
  if (hasOffsetsFile_) {
    RequestOffsets();
    return false;
  }
  size = rowSize;
  offset = i * static_cast<std::uint32_t>(std::max(rowSize, 0));
  return true;
}

bool ExcelSubSheet::RequestRowNow(std::int32_t id) {
  std::uint32_t offset = 0;
  std::int32_t size = 0;
  if (!Locate(id - firstId_, offset, size)) return false;
  if (size <= 0) return true;
  Resource::Resource* request =
      Request(dataFileName_, dataFileId_, static_cast<std::uint32_t>(size), offset, id);
  if (request == nullptr) return true;
  queued_.emplace_back(id, request);
  ++pending_;
  return true;
}

void ExcelSubSheet::RemoveQueued(std::int32_t tag, Resource::Resource* resource) {
  auto it = std::find(queued_.begin(), queued_.end(), std::make_pair(tag, resource));
  if (it == queued_.end()) return;
  queued_.erase(it);
  resource->Release(this, tag, false, false);
}

bool ExcelSubSheet::OnRead(bool success, Resource::Resource* resource, std::int32_t tag) {
  --pending_;
  if (tag == kTagEnable) enablePending_ = false;
  if (!success) {
    if (tag != kTagOffsets) RemoveQueued(tag, resource);
    return false;
  }
  switch (tag) {
    case kTagAll:
      StoreAll(resource);
      break;
    case kTagEnable:
      StoreEnable(resource);
      break;
    case kTagOffsets:
      StoreOffsets(resource);
      break;
    default:
      StoreRow(resource, tag);
      break;
  }
  return true;
}

void ExcelSubSheet::StoreAll(Resource::Resource* resource) {
  ExcelCache* cache = sheet_->GetCache();
  const std::uint8_t* data = resource->LockData();
  if (data != nullptr && cache != nullptr) {
    const auto dataSize = static_cast<std::uint32_t>(std::max(resource->GetSize(), 0));
    if (offsets_ != nullptr) {
      const std::uint8_t* values = offsets_->LockData();
      if (values != nullptr) {
        const std::uint32_t count =
            std::min<std::uint32_t>(OffsetCount(offsets_), static_cast<std::uint32_t>(rowCount_));
        sheet_->ConfirmBlockRows(this, count);
        std::uint32_t start = 0;
        for (std::uint32_t i = 0; i < count && RowId(i) <= kLastRowId; ++i) {
          const std::uint32_t end = OffsetAt(values, i);
          const auto id = static_cast<std::int32_t>(RowId(i));
          // Empty rows have no id; rows outside the data are malformed; rows
          // past the count the cache was made for have no slot.
          if (end > start && end <= dataSize && CacheHasSlot(cache, id)) {
            cache->Set(id, new ExcelEntry(data + start, end - start, sheet_));
          }
          if (end >= start) start = end;
        }
        offsets_->UnlockData();
        ReleaseOffsets();
      }
    } else {
      // Without offsets only rows of a fixed size can be found: as many as
      // the data holds, which becomes the block's count (as an offsets file's
      // count does).
      const std::int32_t size = sheet_->GetRowSize();
      const std::uint32_t held = size > 0 ? std::min(static_cast<std::uint32_t>(rowCount_),
                                                     dataSize / static_cast<std::uint32_t>(size))
                                          : 0;
      sheet_->ConfirmBlockRows(this, held);
      rowCount_ = static_cast<std::int32_t>(held);
      endId_ = static_cast<std::int32_t>(std::min<std::int64_t>(
          static_cast<std::int64_t>(firstId_) + rowCount_, std::numeric_limits<std::int32_t>::max()));
      const auto rowSize = static_cast<std::uint32_t>(std::max(size, 0));
      for (std::uint32_t i = 0; i < held && RowId(i) <= kLastRowId; ++i) {
        cache->Set(static_cast<std::int32_t>(RowId(i)), new ExcelEntry(data + i * rowSize, rowSize, sheet_));
      }
    }
  }
  if (data != nullptr) resource->UnlockData();
  RemoveQueued(kTagAll, resource);
}

void ExcelSubSheet::StoreEnable(Resource::Resource* resource) {
  const std::uint8_t* data = resource->LockData();
  if (data != nullptr) {
    sheet_->AppendEnabled(data, static_cast<std::uint32_t>(std::max(resource->GetSize(), 0)));
    resource->UnlockData();
  }
  RemoveQueued(kTagEnable, resource);
}

void ExcelSubSheet::StoreOffsets(Resource::Resource* resource) {
  if (resource != offsets_) return;
  const std::uint32_t n = OffsetCount(resource);
  if (static_cast<std::int32_t>(n) != rowCount_) {
    rowCount_ =
        static_cast<std::int32_t>(std::min<std::uint32_t>(n, std::numeric_limits<std::int32_t>::max()));
    endId_ = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(firstId_) + rowCount_,
                                                              std::numeric_limits<std::int32_t>::max()));
  }
  const std::int32_t rowSize = sheet_->GetRowSize();
  if (sheet_->GetCacheKind() != kCacheAll && rowSize > 0 && n > 0) {
    const std::uint8_t* values = resource->LockData();
    if (values != nullptr) {
      std::uint32_t largest = 0;
      for (std::uint32_t i = 0; i < n; ++i) largest = std::max(largest, OffsetAt(values, i));
      const std::uint32_t units = largest / static_cast<std::uint32_t>(rowSize);
      // Offsets too large for the 16-bit form stay as they are.
      if (units < kByteFormLimit) {
        compact8_.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
          compact8_[i] = static_cast<std::uint8_t>(OffsetAt(values, i) / static_cast<std::uint32_t>(rowSize));
        }
      } else if (units < kWideFormLimit) {
        compact16_.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) {
          compact16_[i] =
              static_cast<std::uint16_t>(OffsetAt(values, i) / static_cast<std::uint32_t>(rowSize));
        }
      }
      resource->UnlockData();
      if (HasCompactOffsets()) ReleaseOffsets();
    }
  }
  if (deferred_) {
    std::unique_ptr<std::vector<std::int32_t>> ids = std::move(deferred_);
    for (std::int32_t id : *ids) RequestRowNow(id);
  }
}

void ExcelSubSheet::StoreRow(Resource::Resource* resource, std::int32_t id) {
  ExcelCache* cache = sheet_->GetCache();
  const std::uint8_t* data = resource->LockData();
  if (data != nullptr && cache != nullptr) {
    ExcelHandle* probe = cache->Get(id);
    const bool held = probe != nullptr && probe->GetValue() != nullptr;
    if (probe != nullptr) probe->Release();
    if (!held) {
      cache->Set(id,
                 new ExcelEntry(data, static_cast<std::uint32_t>(std::max(resource->GetSize(), 0)), sheet_));
    }
    resource->UnlockData();
    if (!held) sheet_->NotifyLoaded(static_cast<std::uint32_t>(id));
  } else if (data != nullptr) {
    resource->UnlockData();
  }
  RemoveQueued(id, resource);
}

}  // namespace Component::Excel
