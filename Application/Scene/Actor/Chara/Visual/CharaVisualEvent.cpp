#include "Application/Scene/Actor/Chara/Visual/CharaVisualEvent.h"

#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutVisual.h"
#include "Application/Scene/Resource/UlkaActorExcelWaiter.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "yorb/File/FileSystem.h"

namespace Application::Scene::Actor::Chara::Visual {

namespace {

// The waiter's user value, reported as the sheet's row value once its rows
// arrived; a sheet that could not be waited for reports 0.
constexpr std::int32_t kDelivered = 1;

}  // namespace

class CharaVisualEvent::EntryRow : public CharaSheetRow {
 public:
  explicit EntryRow(const Component::Excel::ExcelEntry* entry) : entry_(entry) {}
  std::int32_t GetInt(std::uint32_t column) const override { return entry_->GetInt(column); }
  float GetFloat(std::uint32_t column) const override { return entry_->GetFloat(column); }

 private:
  const Component::Excel::ExcelEntry* entry_;
};

CharaVisualEvent::CharaVisualEvent(ActorResourceOwner* owner, std::int32_t slotCount, ISheetSource* sheets,
                                   const std::vector<SheetSpec>& sheetSpecs)
    : UlkaActorSetResourceWithExcelEvent(owner, slotCount, sheets,
                                         static_cast<std::int32_t>(sheetSpecs.size())),
      sets_(sheetSpecs.size()) {
  for (std::size_t i = 0; i < sheetSpecs.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    SetSheetWaiter(index, sheetSpecs[i].name, sheetSpecs[i].rows);
    if (UlkaActorExcelWaiter* waiter = GetSheetWaiter(index)) waiter->SetUser(kDelivered);
  }
}

CharaVisualEvent::~CharaVisualEvent() = default;

bool CharaVisualEvent::ResolvePath(const std::string& base, const char* extension, std::string& out) {
  Yorb::Misc::Utf8String resolved;
  if (!Yorb::File::ResolvePlatformFilePath(resolved, Yorb::Misc::Utf8String(base.c_str()),
                                           Yorb::Misc::Utf8String(extension != nullptr ? extension : "")))
    return false;
  out = resolved.GetBuffer();
  return true;
}

void CharaVisualEvent::SetResource(std::int32_t slot, const std::string& path, std::int32_t kind) {
  RequestByPath(slot, Yorb::Misc::Utf8String(path.c_str()), kind);
}

void CharaVisualEvent::SetRow(std::int32_t sheet, std::int32_t entry, std::int32_t rowId) {
  UlkaActorExcelWaiter* waiter = GetSheetWaiter(sheet);
  if (waiter == nullptr || entry < 0 || entry >= waiter->GetCount()) return;
  waiter->SetId(static_cast<std::uint32_t>(entry), rowId);
}

void CharaVisualEvent::StartLoad(std::uint8_t mask, std::int32_t phase) {
  Begin(mask, phase);
}

bool CharaVisualEvent::MakeNodeName(const char* path, char* buffer, std::size_t size) {
  if (!cutResourceNames_) return false;
  CharaCutVisual::MakeCutResourceName(path, buffer, size);
  return true;
}

bool CharaVisualEvent::ReadActionCode(std::int32_t slot, std::string& out) const {
  ResourceNode* node = GetNode(slot);
  if (node == nullptr) return false;
  auto* record = dynamic_cast<Cib::RecordNode*>(node->FindByType(Cib::kTypeCibe, true));
  if (record == nullptr) return false;
  Cib::Cibe::Code code{};
  Cib::Cibe(record).GetCode(code);
  out = code;
  return true;
}

void CharaVisualEvent::OnAllReady(ActorResourceOwner* /*actor*/, ResourceNode* const* /*nodes*/,
                                  std::int32_t /*count*/, const std::int32_t* rowValues, std::int32_t user) {
  rows_.clear();
  std::vector<const CharaRowSet*> sets(sets_.size(), nullptr);
  for (std::size_t i = 0; i < sets_.size(); ++i) {
    UlkaActorExcelWaiter* waiter = GetSheetWaiter(static_cast<std::int32_t>(i));
    sets_[i].rows.clear();
    if (waiter == nullptr || rowValues == nullptr || rowValues[i] != kDelivered) continue;
    Component::Excel::ExcelEntry** entries = waiter->GetEntries();
    for (std::int32_t e = 0; e < waiter->GetCount(); ++e) {
      const Component::Excel::ExcelEntry* entry = entries != nullptr ? entries[e] : nullptr;
      if (entry != nullptr && waiter->GetId(e) != Component::Excel::ExcelSheetWaiter::kFreeSlot) {
        rows_.push_back(std::make_unique<EntryRow>(entry));
        sets_[i].rows.push_back(rows_.back().get());
      } else {
        sets_[i].rows.push_back(nullptr);
      }
    }
    sets[i] = &sets_[i];
  }
  if (listener_ != nullptr) listener_->OnAllReady(sets.data(), static_cast<std::int32_t>(sets.size()), user);
}

}  // namespace Application::Scene::Actor::Chara::Visual
