#include "Component/source/Excel/ExcelSheet.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Component/source/Excel/ExcelColumnType.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheetWaiter.h"
#include "Component/source/Excel/ExcelSubSheet.h"
#include "Component/source/Excel/ExcelText.h"
#include "Component/source/Xml/DOM_Node.h"
#include "yorb/Data/CacheAll.h"
#include "yorb/Data/CacheList.h"
#include "yorb/Data/CacheMap.h"

namespace Component::Excel {

namespace {

constexpr std::uint8_t kByteLimit = 255;
constexpr char kParamPieces[] = "[]";
constexpr char kParamPair[] = "|";
constexpr char kParamItems[] = ";";

std::uint8_t ReadByte(const Yorb::Misc::Utf8String& text) {
  std::int32_t value = ReadNumber(text);
  return static_cast<std::uint8_t>(std::clamp<std::int32_t>(value, 0, kByteLimit));
}

}  // namespace

ExcelSheet::ExcelSheet(Resource::ResourceModuleInterface* requester, const Xml::DOM_Node* definition,
                       const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& param,
                       Yorb::Data::CacheClock clock)
    : requester_(requester), clock_(clock) {
  columnMax_ = ReadByte(definition->GetAttribute("column_max"));
  columnCount_ = ReadByte(definition->GetAttribute("column_count"));
  std::int32_t cacheSize = ReadNumber(definition->GetAttribute("cache"));
  if (cacheSize < 0) cacheSize = kDefaultCacheSize;
  if (cacheSize == 0) {
    cacheKind_ = kCacheAll;
  } else {
    const Yorb::Misc::Utf8String& type = definition->GetAttribute("type");
    cacheKind_ = type.Equals("all") ? kCacheAll : type.Equals("list") ? kCacheList : kCacheMap;
  }
  if (columnMax_ == 0 && columnCount_ == 0) return;

  columnIndex_.assign(columnMax_, kNoColumn);
  columnTypes_.assign(columnCount_, kColumnNone);
  for (const Xml::DOM_Node* child : ElementChildren(definition)) {
    const Yorb::Misc::Utf8String& childName = child->GetName();
    if (childName.Equals("type")) {
      std::vector<const Xml::DOM_Node*> items = ElementChildren(child);
      for (std::uint32_t i = 0; i < columnCount_ && i < items.size(); ++i) {
        columnTypes_[i] = ColumnTypeFromName(items[i]->GetText());
        rowSize_ += ColumnTypeSize(columnTypes_[i]);
      }
    } else if (childName.Equals("index")) {
      std::vector<const Xml::DOM_Node*> items = ElementChildren(child);
      for (std::uint32_t i = 0; i < columnCount_ && i < items.size(); ++i) {
        std::int32_t column = ReadNumber(items[i]->GetText());
        // A column id outside the sheet's range has nowhere to go.
        if (column < 0 || column >= columnMax_) continue;
        columnIndex_[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(i);
        if (defaultColumn_ == kNoColumnDefault) defaultColumn_ = static_cast<std::uint8_t>(column);
      }
    } else if (childName.Equals("block")) {
      for (const Xml::DOM_Node* block : ElementChildren(child)) {
        blocks_.push_back(std::make_unique<ExcelSubSheet>(requester_, block, this));
      }
    }
  }
  ParseParameters(param);
  SetCacheSize(cacheSize);
}

ExcelSheet::~ExcelSheet() {
  // Blocks first: they release their requests; then the rows.
  blocks_.clear();
  if (cache_) cache_->Clear();
  cache_.reset();
}

void ExcelSheet::ParseParameters(const Yorb::Misc::Utf8String& param) {
  for (const Yorb::Misc::Utf8String& piece : SplitSkippingEmpty(param, kParamPieces)) {
    std::vector<Yorb::Misc::Utf8String> pair = SplitKeepingEmpty(piece, kParamPair);
    if (pair.size() != 2) continue;
    params_[pair[0]] = pair[1];
  }
  auto sheet = params_.find(Yorb::Misc::Utf8String("SHEET"));
  if (sheet != params_.end()) {
    std::vector<Yorb::Misc::Utf8String> items = SplitKeepingEmpty(sheet->second, kParamItems);
    if (items.size() >= 2 && items[0].Equals("DEF")) defaultColumn_ = ReadByte(items[1]);
  }
  auto table = params_.find(Yorb::Misc::Utf8String("TABLE"));
  if (table != params_.end()) {
    for (const Yorb::Misc::Utf8String& item : SplitSkippingEmpty(table->second, kParamItems)) {
      tableValues_.push_back(static_cast<std::uint8_t>(ReadNumber(item)));
    }
  }
}

bool ExcelSheet::IsLoading() const {
  return std::any_of(blocks_.begin(), blocks_.end(), [](const auto& block) { return block->IsBusy(); });
}

bool ExcelSheet::HasFailed() const {
  if (!enabled_.empty()) return false;
  return std::none_of(blocks_.begin(), blocks_.end(),
                      [](const auto& block) { return block->IsEnablePending(); });
}

std::uint8_t ExcelSheet::GetPhysicalColumn(std::uint32_t column) const {
  return column < columnIndex_.size() ? columnIndex_[column] : kNoColumn;
}

std::uint8_t ExcelSheet::GetPhysicalType(std::uint32_t physical) const {
  return physical < columnTypes_.size() ? columnTypes_[physical] : static_cast<std::uint8_t>(kColumnNone);
}

std::uint8_t ExcelSheet::GetColumnType(std::uint32_t column) const {
  return GetPhysicalType(GetPhysicalColumn(column));
}

bool ExcelSheet::HasColumn(std::uint32_t column) const {
  return GetPhysicalColumn(column) != kNoColumn;
}

std::int32_t ExcelSheet::SetCacheSize(std::int32_t size) {
  if (size == cacheSize_) return 0;
  cacheSize_ = size;
  allRows_ = nullptr;
  if (cache_) {
    cache_->Clear();
    cache_.reset();
  }
  if (size == 0) cacheKind_ = kCacheAll;
  constexpr bool kOwnsValues = true;
  if (cacheKind_ == kCacheAll) {
    // One range per block, without slots: a block's declared count is only a
    // claim (up to 2^31 rows) until its files arrive (ConfirmBlockRows).
    std::vector<Yorb::Data::CacheAll<ExcelEntry*>::Range> ranges;
    for (const auto& block : blocks_) ranges.emplace_back(static_cast<std::uint32_t>(block->GetFirstId()), 0);
    auto all = std::make_unique<Yorb::Data::CacheAll<ExcelEntry*>>(0, kOwnsValues, ranges.data(),
                                                                   static_cast<std::int32_t>(ranges.size()));
    allRows_ = all.get();
    cache_ = std::move(all);
    for (const auto& block : blocks_) block->LoadAll();
  } else if (cacheKind_ == kCacheList) {
    cache_ =
        std::make_unique<Yorb::Data::CacheList<ExcelEntry*>>(static_cast<std::uint32_t>(size), kOwnsValues);
  } else {
    cache_ = std::make_unique<Yorb::Data::CacheMap<ExcelEntry*>>(static_cast<std::uint32_t>(size),
                                                                 kOwnsValues, clock_);
  }
  return 0;
}

void ExcelSheet::ConfirmBlockRows(const ExcelSubSheet* block, std::uint32_t held) {
  if (allRows_ == nullptr) return;
  const auto it = std::find_if(blocks_.begin(), blocks_.end(),
                               [block](const auto& candidate) { return candidate.get() == block; });
  if (it == blocks_.end()) return;
  const auto declared = static_cast<std::uint32_t>(std::max(block->GetDeclaredCount(), 0));
  if (held < declared) {
    std::fprintf(stderr,
                 "sheet block from id %d declares %u rows, its files hold %u: the cache keeps %u slots\n",
                 block->GetFirstId(), declared, held, held);
  }
  allRows_->SetRangeCount(static_cast<std::size_t>(it - blocks_.begin()), std::min(held, declared));
}

std::int32_t ExcelSheet::GetCacheSize() const {
  if (cacheSize_ == 0 && cache_) return static_cast<std::int32_t>(cache_->GetCount());
  return cacheSize_;
}

ExcelHandle* ExcelSheet::GetEntry(std::uint32_t id) {
  if (!cache_) return nullptr;
  const auto key = static_cast<std::int32_t>(id);
  ExcelHandle* handle = cache_->Get(key);
  if (cacheSize_ == 0) {
    if (handle == nullptr) return nullptr;
    ExcelEntry* entry = handle->GetValue();
    if (entry != nullptr && entry->IsLoaded()) return handle;
    handle->Release();
    return nullptr;
  }
  if (handle != nullptr) {
    ExcelEntry* entry = handle->GetValue();
    if (entry != nullptr && entry->IsLoaded()) return handle;
    handle->Release();
    return nullptr;
  }
  for (const auto& block : blocks_) {
    if (block->Contains(key)) {
      block->RequestRow(key);
      break;
    }
  }
  return nullptr;
}

ExcelHandle* ExcelSheet::GetEntryByOrdinal(std::uint32_t ordinal, std::int32_t* outId) {
  if (cacheSize_ != 0 || !cache_) return nullptr;
  ExcelHandle* handle = cache_->GetByOrdinal(ordinal, outId);
  if (handle == nullptr) return nullptr;
  ExcelEntry* entry = handle->GetValue();
  return entry != nullptr && entry->IsLoaded() ? handle : nullptr;
}

ExcelHandle* ExcelSheet::FindEntry(std::uint32_t column, const Yorb::Misc::Utf8String& text,
                                   std::int32_t* outId) {
  if (cacheSize_ != 0 || !cache_ || GetColumnType(column) != kColumnString) return nullptr;
  const std::uint32_t count = cache_->GetCount();
  for (std::uint32_t ordinal = 0; ordinal < count; ++ordinal) {
    std::int32_t id = -1;
    ExcelHandle* handle = cache_->GetByOrdinal(ordinal, &id);
    ExcelEntry* entry = handle != nullptr ? handle->GetValue() : nullptr;
    if (entry == nullptr || !entry->IsLoaded()) continue;
    if (entry->GetText(column).Equals(text)) {
      if (outId != nullptr) *outId = id;
      return handle;
    }
  }
  return nullptr;
}

std::uint8_t ExcelSheet::GetTableValue(std::uint32_t index) const {
  return index < tableValues_.size() ? tableValues_[index] : 0;
}

const Yorb::Misc::Utf8String& ExcelSheet::GetParam(const Yorb::Misc::Utf8String& key) const {
  auto it = params_.find(key);
  return it != params_.end() ? it->second : Yorb::Misc::Utf8String::Empty;
}

bool ExcelSheet::IsEnabled(std::uint32_t id) const {
  for (std::size_t i = 0; i + 1 < enabled_.size(); i += 2) {
    const std::uint64_t first = enabled_[i];
    if (id >= first && id < first + enabled_[i + 1]) return true;
  }
  return false;
}

void ExcelSheet::AppendEnabled(const std::uint8_t* bytes, std::uint32_t length) {
  // Whole (first id, count) pairs only: a trailing half pair means nothing.
  constexpr std::uint32_t kPairBytes = 8;
  const std::uint32_t pairs = length / kPairBytes;
  for (std::uint32_t i = 0; i < pairs * 2; ++i) {
    const std::uint8_t* p = bytes + i * 4;
    enabled_.push_back(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                       static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
  }
}

void ExcelSheet::Update() {
  if (cacheSize_ > 0 && cache_) cache_->Trim();
}

bool ExcelSheet::Wait(ExcelSheetWaiter* waiter) {
  std::int32_t missing = 0;
  for (std::int32_t slot = 0; slot < waiter->GetCount(); ++slot) {
    const std::int32_t id = waiter->GetId(slot);
    if (id == -1) continue;
    if (!IsEnabled(static_cast<std::uint32_t>(id))) {
      waiter->DropId(slot);
      if (waiter->CheckComplete()) return true;
    } else if (ExcelHandle* handle = GetEntry(static_cast<std::uint32_t>(id))) {
      handle->Release();
      if (waiter->TryComplete(id, this)) return true;
    } else {
      ++missing;
    }
  }
  if (missing == 0) return false;
  ++waiters_[waiter];
  return true;
}

void ExcelSheet::Unwait(ExcelSheetWaiter* waiter) {
  auto it = waiters_.find(waiter);
  if (it == waiters_.end()) return;
  if (--it->second <= 0) waiters_.erase(it);
}

void ExcelSheet::NotifyLoaded(std::uint32_t id) {
  // A waiter's OnReady may wait or unwait on this sheet: walk a copy.
  std::vector<ExcelSheetWaiter*> registered;
  for (const auto& entry : waiters_) registered.push_back(entry.first);
  std::vector<ExcelSheetWaiter*> fired;
  for (ExcelSheetWaiter* waiter : registered) {
    if (waiters_.count(waiter) == 0) continue;
    if (waiter->TryComplete(static_cast<std::int32_t>(id), this)) fired.push_back(waiter);
  }
  for (ExcelSheetWaiter* waiter : fired) Unwait(waiter);
}

}  // namespace Component::Excel
