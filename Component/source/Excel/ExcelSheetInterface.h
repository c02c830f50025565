#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Excel/ExcelCache.h"
#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {

class ExcelSheetWaiter;

// A data sheet: typed rows addressed by row id, values by column id. Rows
// arrive asynchronously; a lookup of a row not loaded yet answers null (and
// may start its load).
class ExcelSheetInterface : public Yorb::Misc::NonCopyable {
 public:
  virtual ~ExcelSheetInterface() = default;

  // True while any block has requests outstanding.
  virtual bool IsLoading() const = 0;
  virtual std::uint8_t GetColumnType(std::uint32_t column) const = 0;
  virtual std::int32_t SetCacheSize(std::int32_t size) = 0;
  virtual std::int32_t GetCacheSize() const = 0;
  // Only with cache size 0: the first loaded row whose text column equals
  // `text`; its id goes to outId.
  virtual ExcelHandle* FindEntry(std::uint32_t column, const Yorb::Misc::Utf8String& text,
                                 std::int32_t* outId) = 0;
  // A handle of the loaded row (release it when done), or null.
  virtual ExcelHandle* GetEntry(std::uint32_t id) = 0;
  virtual std::uint8_t GetDefaultColumn() const = 0;
  virtual std::uint8_t GetTableValue(std::uint32_t index) const = 0;
  virtual const Yorb::Misc::Utf8String& GetParam(const Yorb::Misc::Utf8String& key) const = 0;
  virtual bool Wait(ExcelSheetWaiter* waiter) = 0;
  virtual void Unwait(ExcelSheetWaiter* waiter) = 0;
  virtual ExcelHandle* GetEntryByOrdinal(std::uint32_t ordinal, std::int32_t* outId) = 0;
  // The enabled id ranges as (first id, count) pairs; empty while loading.
  virtual const std::vector<std::uint32_t>& GetEnabledRanges() const = 0;
  virtual bool IsEnabled(std::uint32_t id) const = 0;
  virtual bool HasColumn(std::uint32_t column) const = 0;
  virtual std::uint8_t GetColumnMax() const = 0;
};

}  // namespace Component::Excel
