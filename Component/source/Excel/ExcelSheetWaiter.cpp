#include "Component/source/Excel/ExcelSheetWaiter.h"

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheetInterface.h"

namespace Component::Excel {

ExcelSheetWaiter::ExcelSheetWaiter(std::int32_t count, std::int32_t user)
    : count_(count > 0 ? count : 0),
      user_(user),
      ids_(static_cast<std::size_t>(count_), kFreeSlot),
      handles_(static_cast<std::size_t>(count_), nullptr),
      entries_(static_cast<std::size_t>(count_), nullptr) {}

ExcelSheetWaiter::~ExcelSheetWaiter() { ClearAll(); }

void ExcelSheetWaiter::SetId(std::uint32_t slot, std::int32_t id) {
  if (slot >= ids_.size() || ids_[slot] == id) return;
  ids_[slot] = id;
  if (handles_[slot] != nullptr) handles_[slot]->Release();
  handles_[slot] = nullptr;
  entries_[slot] = nullptr;
}

void ExcelSheetWaiter::ClearAll() {
  for (std::uint32_t slot = 0; slot < ids_.size(); ++slot) ClearId(slot);
}

bool ExcelSheetWaiter::TryComplete(std::int32_t id, ExcelSheetInterface* sheet) {
  for (std::size_t slot = 0; slot < ids_.size(); ++slot) {
    if (ids_[slot] != id || handles_[slot] != nullptr) continue;
    handles_[slot] = sheet->GetEntry(static_cast<std::uint32_t>(id));
    entries_[slot] = handles_[slot] != nullptr ? handles_[slot]->GetValue() : nullptr;
  }
  return CheckComplete();
}

bool ExcelSheetWaiter::CheckComplete() {
  for (std::size_t slot = 0; slot < ids_.size(); ++slot) {
    if (ids_[slot] >= 0 && handles_[slot] == nullptr) return false;
  }
  OnReady(count_, entries_.data(), user_);
  return true;
}

}  // namespace Component::Excel
