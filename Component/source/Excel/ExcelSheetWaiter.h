#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Excel/ExcelCache.h"

namespace Component::Excel {

class ExcelEntry;
class ExcelSheetInterface;

// Told once every id of its list has a loaded row. The handles it holds
// keep those rows in the cache until the slots are cleared. Owners Unwait
// before deleting a registered waiter.
class ExcelSheetWaiter {
 public:
  static constexpr std::int32_t kFreeSlot = -1;

  ExcelSheetWaiter(std::int32_t count, std::int32_t user);
  virtual ~ExcelSheetWaiter();
  ExcelSheetWaiter(const ExcelSheetWaiter&) = delete;
  ExcelSheetWaiter& operator=(const ExcelSheetWaiter&) = delete;

  virtual void OnReady(std::int32_t count, ExcelEntry** entries, std::int32_t user) = 0;

  // Same id: nothing; another: the slot's handle is released and cleared.
  void SetId(std::uint32_t slot, std::int32_t id);
  void ClearId(std::uint32_t slot) { SetId(slot, kFreeSlot); }
  void ClearAll();

  std::int32_t GetCount() const { return count_; }
  std::int32_t GetId(std::int32_t slot) const { return ids_[static_cast<std::size_t>(slot)]; }
  ExcelHandle* GetHandle(std::int32_t slot) const { return handles_[static_cast<std::size_t>(slot)]; }
  ExcelEntry** GetEntries() { return entries_.data(); }
  std::int32_t GetUser() const { return user_; }
  void SetUser(std::int32_t user) { user_ = user; }

  // Sheet side: frees a slot whose id is not enabled (nothing is released).
  void DropId(std::int32_t slot) { ids_[static_cast<std::size_t>(slot)] = kFreeSlot; }
  // Takes the rows of `id` into the slots that wait for it; fires OnReady
  // and answers true when no slot waits any more.
  bool TryComplete(std::int32_t id, ExcelSheetInterface* sheet);
  bool CheckComplete();

 private:
  std::int32_t count_;
  std::int32_t user_;
  std::vector<std::int32_t> ids_;
  std::vector<ExcelHandle*> handles_;
  std::vector<ExcelEntry*> entries_;
};

}  // namespace Component::Excel
