#include "Component/source/Excel/ExcelSheetKeeper.h"

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheetInterface.h"

namespace Component::Excel {

ExcelSheetKeeper::~ExcelSheetKeeper() { ReleaseAll(); }

bool ExcelSheetKeeper::Add(std::int32_t id) { return kept_.emplace(id, Kept{}).second; }

bool ExcelSheetKeeper::Remove(std::int32_t id) {
  auto it = kept_.find(id);
  if (it == kept_.end()) return false;
  if (it->second.entry != nullptr && it->second.handle != nullptr) it->second.handle->Release();
  if (cursor_ == it) cursor_ = kept_.end();
  kept_.erase(it);
  return true;
}

ExcelEntry* ExcelSheetKeeper::Obtain(std::int32_t id, Kept& kept) {
  if (kept.entry != nullptr) return kept.entry;
  // A handle whose row was not loaded was given back; ask again.
  ExcelHandle* handle = sheet_->GetEntry(static_cast<std::uint32_t>(id));
  if (handle == nullptr) return nullptr;
  ExcelEntry* entry = handle->GetValue();
  if (entry == nullptr || !entry->IsLoaded()) {
    handle->Release();
    return nullptr;
  }
  kept.handle = handle;
  kept.entry = entry;
  return entry;
}

ExcelEntry* ExcelSheetKeeper::Get(std::int32_t id) {
  auto it = kept_.find(id);
  return it == kept_.end() ? nullptr : Obtain(id, it->second);
}

void ExcelSheetKeeper::Update() {
  for (auto& [id, kept] : kept_) Obtain(id, kept);
}

void ExcelSheetKeeper::ReleaseAll() {
  for (auto& [id, kept] : kept_) {
    if (kept.entry != nullptr && kept.handle != nullptr) kept.handle->Release();
  }
  kept_.clear();
  cursor_ = kept_.end();
}

ExcelEntry* ExcelSheetKeeper::AtCursor(std::int32_t* outId) {
  if (cursor_ == kept_.end()) return nullptr;
  if (outId != nullptr) *outId = cursor_->first;
  return cursor_->second.entry;
}

ExcelEntry* ExcelSheetKeeper::First(std::int32_t* outId) {
  cursor_ = kept_.begin();
  return AtCursor(outId);
}

ExcelEntry* ExcelSheetKeeper::Next(std::int32_t* outId) {
  if (cursor_ != kept_.end()) ++cursor_;
  return AtCursor(outId);
}

}  // namespace Component::Excel
