#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"

#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Component/source/Excel/ExcelSheet.h"

namespace Application::Lua::Script::Client::Name {

DisplayNameResolver::DisplayNameResolver(Engine engine, Component::Excel::ExcelModuleInterface* sheets)
    : engine_(engine), sheets_(sheets) {}

DisplayNameResolver::~DisplayNameResolver() = default;

bool DisplayNameResolver::TryResolve(std::int32_t nameId, Yorb::Misc::Utf8String& text) const {
  return adapter_ != nullptr &&
         adapter_->GetStringImmediate(Yorb::Misc::Utf8String(kNameSheet), kNameRow, nameId, text);
}

void DisplayNameResolver::Request(std::int32_t nameId, IndividualIndex character, bool notify,
                                  std::unique_ptr<GetNameListenerInterface> listener) {
  Yorb::Misc::Utf8String text;
  if (sheetReady_ && TryResolve(nameId, text)) {
    Deliver(character, notify, listener.get(), text, nameId);
    return;
  }
  pending_.push_back({nameId, character, std::move(listener), notify});
}

void DisplayNameResolver::RequestName(std::int32_t nameId,
                                      std::unique_ptr<GetNameListenerInterface> listener) {
  Request(nameId, Component::Lua::GameEngine::kInvalidIndividualIndex, false, std::move(listener));
}

void DisplayNameResolver::RequestForCharacter(const DisplayNameHolder& character, IndividualIndex index,
                                              std::unique_ptr<GetNameListenerInterface> listener) {
  const DisplayNameRecord* record = character.GetDisplayNameRecord();
  if (record != nullptr && record->resolved) {
    if (listener != nullptr) listener->OnGetName(*record);
    return;
  }
  Request(record != nullptr ? record->RequestId() : 0, index, false, std::move(listener));
}

void DisplayNameResolver::RefreshCharacterName(const DisplayNameHolder& character, IndividualIndex index,
                                               bool notify) {
  const DisplayNameRecord* record = character.GetDisplayNameRecord();
  Request(record != nullptr ? record->RequestId() : 0, index, notify, nullptr);
}

void DisplayNameResolver::Deliver(IndividualIndex character, bool notify, GetNameListenerInterface* listener,
                                  const Yorb::Misc::Utf8String& text, std::int32_t nameId) {
  if (listener != nullptr) listener->OnGetName(DisplayNameRecord{nameId, text, 0, true});
  if (character == Component::Lua::GameEngine::kInvalidIndividualIndex || !engine_.IsValid()) return;
  // Only a live character control takes the text; any other index (gone,
  // or not a character) updates nothing.
  auto* holder = dynamic_cast<DisplayNameHolder*>(engine_.FindControl(character));
  if (holder != nullptr) holder->SetResolvedDisplayName(engine_, text, notify);
}

void DisplayNameResolver::Update() {
  if (!sheetReady_) {
    Component::Excel::ExcelSheet* sheet =
        sheets_ != nullptr ? sheets_->GetSheet(Yorb::Misc::Utf8String(kNameSheet)) : nullptr;
    if (sheet == nullptr || sheet->IsLoading()) return;
    sheetReady_ = true;
  }
  // Deliveries may add requests (a listener asking for another name): work
  // on the requests present now, keep the new ones behind them.
  std::vector<Pending> waiting;
  waiting.swap(pending_);
  std::vector<Pending> kept;
  for (Pending& request : waiting) {
    Yorb::Misc::Utf8String text;
    if (TryResolve(request.nameId, text)) {
      Deliver(request.character, request.notify, request.listener.get(), text, request.nameId);
    } else {
      kept.push_back(std::move(request));
    }
  }
  for (Pending& added : pending_) kept.push_back(std::move(added));
  pending_.swap(kept);
}

}  // namespace Application::Lua::Script::Client::Name
