#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Excel/ExcelSheetInterface.h"

namespace Component::Resource {
class ResourceModuleInterface;
}

namespace Component::Xml {
class DOM_Node;
}

namespace Yorb::Data {
template <class T>
class CacheAll;
}

namespace Component::Excel {

class ExcelSubSheet;

// A data sheet built from its definition element of the sheet list: column
// layout, header parameters, blocks of rows, enabled id ranges, the row cache
// and the waiters for rows not loaded yet. Owner thread only.
class ExcelSheet : public ExcelSheetInterface {
 public:
  struct TextLess {
    bool operator()(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) const {
      return a.Compare(b) < 0;
    }
  };

  static constexpr std::int32_t kDefaultCacheSize = 10;

  // `clock` gives the map cache's release times (tests inject their own).
  ExcelSheet(Resource::ResourceModuleInterface* requester, const Xml::DOM_Node* definition,
             const Yorb::Misc::Utf8String& name, const Yorb::Misc::Utf8String& param,
             Yorb::Data::CacheClock clock = &Yorb::Data::CacheSystemClock);
  ~ExcelSheet() override;

  bool IsLoading() const override;
  std::uint8_t GetColumnType(std::uint32_t column) const override;
  std::int32_t SetCacheSize(std::int32_t size) override;
  std::int32_t GetCacheSize() const override;
  ExcelHandle* FindEntry(std::uint32_t column, const Yorb::Misc::Utf8String& text,
                         std::int32_t* outId) override;
  ExcelHandle* GetEntry(std::uint32_t id) override;
  std::uint8_t GetDefaultColumn() const override { return defaultColumn_; }
  std::uint8_t GetTableValue(std::uint32_t index) const override;
  const Yorb::Misc::Utf8String& GetParam(const Yorb::Misc::Utf8String& key) const override;
  bool Wait(ExcelSheetWaiter* waiter) override;
  void Unwait(ExcelSheetWaiter* waiter) override;
  ExcelHandle* GetEntryByOrdinal(std::uint32_t ordinal, std::int32_t* outId) override;
  const std::vector<std::uint32_t>& GetEnabledRanges() const override { return enabled_; }
  bool IsEnabled(std::uint32_t id) const override;
  bool HasColumn(std::uint32_t column) const override;
  std::uint8_t GetColumnMax() const override { return columnMax_; }

  // Per owner tick: trims a bounded cache.
  void Update();
  // A block stored one row: tell the waiters.
  void NotifyLoaded(std::uint32_t id);
  // True once no enable file is outstanding and none gave any enabled range
  // (a missing, short or absent enable file): the sheet will never get rows.
  bool HasFailed() const;

  // Layout, for the rows and blocks.
  std::uint8_t GetColumnCount() const { return columnCount_; }
  std::uint8_t GetPhysicalType(std::uint32_t physical) const;
  // Physical column of a column id, kNoColumn when none.
  std::uint8_t GetPhysicalColumn(std::uint32_t column) const;
  std::int32_t GetRowSize() const { return rowSize_; }
  std::uint8_t GetCacheKind() const { return cacheKind_; }
  ExcelCache* GetCache() const { return cache_.get(); }
  void AppendEnabled(const std::uint8_t* bytes, std::uint32_t length);
  const std::vector<std::unique_ptr<ExcelSubSheet>>& GetBlocks() const { return blocks_; }
  std::size_t GetWaiterCount() const { return waiters_.size(); }
  // The all-rows cache has slots for a block's rows only once its files show
  // them: the block's rows its files hold, up to the count it declares. A
  // declared count the files fall short of is said once on stderr.
  void ConfirmBlockRows(const ExcelSubSheet* block, std::uint32_t held);

 private:
  void ParseParameters(const Yorb::Misc::Utf8String& param);

  Resource::ResourceModuleInterface* requester_;
  std::uint8_t cacheKind_ = kCacheMap;
  std::uint8_t columnMax_ = 0;
  std::uint8_t columnCount_ = 0;
  std::uint8_t defaultColumn_ = kNoColumnDefault;
  std::vector<std::uint8_t> tableValues_;
  std::vector<std::uint8_t> columnTypes_;
  std::vector<std::uint8_t> columnIndex_;
  std::int32_t rowSize_ = 0;
  std::map<Yorb::Misc::Utf8String, Yorb::Misc::Utf8String, TextLess> params_;
  std::vector<std::unique_ptr<ExcelSubSheet>> blocks_;
  std::int32_t cacheSize_ = -1;
  Yorb::Data::CacheClock clock_;
  std::unique_ptr<ExcelCache> cache_;
  // cache_ when it is the all-rows kind, else null.
  Yorb::Data::CacheAll<ExcelEntry*>* allRows_ = nullptr;
  std::vector<std::uint32_t> enabled_;
  std::map<ExcelSheetWaiter*, std::int32_t> waiters_;

  static constexpr std::uint8_t kNoColumnDefault = 255;
};

}  // namespace Component::Excel
