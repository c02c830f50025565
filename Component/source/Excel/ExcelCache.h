#pragma once

#include "yorb/Data/CacheInterface.h"

namespace Component::Excel {

class ExcelEntry;

// The row caches of a sheet and the handles their lookups give out.
using ExcelCache = Yorb::Data::CacheInterface<ExcelEntry*>;
using ExcelHandle = ExcelCache::CacheDataInterface;

// Cache kinds a sheet definition may ask for.
enum ExcelCacheKind : std::uint8_t {
  kCacheAll = 0,
  kCacheMap = 1,
  kCacheList = 2,
};

}  // namespace Component::Excel
