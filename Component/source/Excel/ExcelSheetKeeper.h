#pragma once

#include <cstdint>
#include <map>

#include "Component/source/Excel/ExcelCache.h"

namespace Component::Excel {

class ExcelEntry;
class ExcelSheetInterface;

// Keeps the rows of a set of ids of one sheet pinned in its cache once they
// have arrived.
class ExcelSheetKeeper {
 public:
  explicit ExcelSheetKeeper(ExcelSheetInterface* sheet) : sheet_(sheet), cursor_(kept_.end()) {}
  virtual ~ExcelSheetKeeper();
  ExcelSheetKeeper(const ExcelSheetKeeper&) = delete;
  ExcelSheetKeeper& operator=(const ExcelSheetKeeper&) = delete;

  // False when the id is kept already.
  bool Add(std::int32_t id);
  bool Remove(std::int32_t id);
  // Null when the id is not kept or its row has not arrived.
  ExcelEntry* Get(std::int32_t id);
  // Tries to obtain every row still missing.
  void Update();
  void ReleaseAll();
  // Kept ids in ascending order; each call answers the row (null while not
  // loaded) and writes the id; null at the end.
  ExcelEntry* First(std::int32_t* outId);
  ExcelEntry* Next(std::int32_t* outId);

  std::size_t GetCount() const { return kept_.size(); }

 private:
  struct Kept {
    ExcelHandle* handle = nullptr;
    ExcelEntry* entry = nullptr;
  };
  ExcelEntry* Obtain(std::int32_t id, Kept& kept);
  ExcelEntry* AtCursor(std::int32_t* outId);

  ExcelSheetInterface* sheet_;
  std::map<std::int32_t, Kept> kept_;
  std::map<std::int32_t, Kept>::iterator cursor_;
};

}  // namespace Component::Excel
