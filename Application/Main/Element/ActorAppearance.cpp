#include "Application/Main/Element/ActorAppearance.h"

#include <iterator>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

namespace {

constexpr ActorClassField kActorClassFields[] = {
    {6, 0, 0, 32},   {7, 1, 0, 32},   {22, 2, 0, 10},  {21, 2, 10, 10}, {23, 2, 20, 10}, {12, 3, 0, 5},
    {13, 3, 5, 3},   {11, 3, 8, 6},   {20, 3, 14, 2},  {19, 3, 16, 2},  {18, 3, 18, 2},  {17, 3, 20, 3},
    {16, 3, 23, 3},  {15, 3, 26, 1},  {14, 3, 27, 5},  {9, 4, 0, 5},    {10, 4, 5, 5},   {8, 4, 10, 22},
    {24, 5, 0, 32},  {25, 6, 0, 32},  {26, 7, 0, 32},  {27, 8, 0, 32},  {28, 9, 0, 32},  {29, 10, 0, 32},
    {30, 11, 0, 32}, {31, 12, 0, 32}, {32, 13, 0, 32}, {33, 14, 0, 32}, {34, 15, 0, 32}, {35, 16, 0, 32},
    {36, 17, 0, 32}, {37, 18, 0, 32}, {38, 19, 0, 32}, {39, 20, 0, 32}, {40, 21, 0, 32}, {41, 22, 0, 32},
    {42, 23, 0, 32}, {43, 24, 0, 32}, {44, 25, 0, 32}, {45, 26, 0, 32}, {46, 27, 0, 32},
};

// A row of a loaded sheet entry.
class ExcelActorClassRow : public ActorClassRow {
 public:
  ExcelActorClassRow(const Component::Excel::ExcelSheet& sheet, const Component::Excel::ExcelEntry& entry)
      : sheet_(sheet), entry_(entry) {}
  bool HasColumn(std::uint32_t column) const override { return sheet_.HasColumn(column); }
  std::uint32_t GetColumn(std::uint32_t column) const override { return entry_.GetUInt(column); }

 private:
  const Component::Excel::ExcelSheet& sheet_;
  const Component::Excel::ExcelEntry& entry_;
};

}  // namespace

const ActorClassField* GetActorClassFields(std::size_t& count) {
  count = std::size(kActorClassFields);
  return kActorClassFields;
}

ActorAppearanceRecord PackActorClassRow(const ActorClassRow& row, bool textureResolutionBit) {
  ActorAppearanceRecord record;
  std::uint32_t& flags = record.words[ActorAppearanceRecord::kFlagsWord];
  // A sheet row dresses the actor as a server-sent appearance would.
  flags = ActorAppearanceRecord::kFlagFromServer;
  if (textureResolutionBit) flags |= ActorAppearanceRecord::kFlagHighResolution;
  for (const ActorClassField& field : kActorClassFields) {
    if (!row.HasColumn(field.column)) continue;
    const std::uint32_t mask = field.bitCount >= 32 ? 0xFFFFFFFFu : (1u << field.bitCount) - 1u;
    std::uint32_t& word = record.words[field.word];
    word = (word & ~(mask << field.firstBit)) | ((row.GetColumn(field.column) & mask) << field.firstBit);
  }
  return record;
}

bool ExcelActorClassRows::Fill(std::uint32_t row, bool textureResolutionBit, ActorAppearanceRecord& record) {
  if (sheets_ == nullptr) return false;
  Component::Excel::ExcelSheet* sheet = sheets_->GetSheet(Yorb::Misc::Utf8String(kActorClassSheetName));
  if (sheet == nullptr) return false;
  Component::Excel::ExcelHandle* handle = sheet->GetEntry(row);
  if (handle == nullptr) return false;
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  const bool filled = entry != nullptr && entry->IsLoaded();
  if (filled) record = PackActorClassRow(ExcelActorClassRow(*sheet, *entry), textureResolutionBit);
  handle->Release();
  return filled;
}

}  // namespace Application::Main::Element
