#include "Application/Main/Element/Window/ErrorDialogManager.h"

#include <utility>

#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Tovi/Enumerations.h"

namespace Application::Main::Element::Window {

bool ModuleErrorSheets::IsKindSheetReady() {
  return sheets_ != nullptr && sheets_->GetSheet(Yorb::Misc::Utf8String(kKindSheetName)) != nullptr;
}

std::optional<std::int32_t> ModuleErrorSheets::FindKind(std::uint32_t code) {
  if (sheets_ == nullptr) return std::nullopt;
  Component::Excel::ExcelSheet* sheet = sheets_->GetSheet(Yorb::Misc::Utf8String(kKindSheetName));
  if (sheet == nullptr) return std::nullopt;
  Component::Excel::ExcelHandle* handle = sheet->GetEntry(code);
  if (handle == nullptr) return std::nullopt;
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  // The kind is a byte.
  const std::int32_t kind = entry != nullptr && entry->IsLoaded() ? (entry->GetInt(0) & 0xFF) : 0;
  handle->Release();
  return kind;
}

bool ModuleErrorSheets::GetMessage(std::uint32_t code, std::int32_t column,
                                   Component::Text::TextParameterList& parameters,
                                   Yorb::Misc::Utf8String& out) {
  return texts_ != nullptr && texts_->GetSheetText(Yorb::Misc::Utf8String(kTextSheetName),
                                                   static_cast<std::int32_t>(code), column, parameters, out);
}

DummyModalWindow::DummyModalWindow() {
  SetVisualOpacity(0.0f);
}

ErrorDialogManager::ErrorDialogManager(TalmereElementContainer* container, ErrorSheets* sheets,
                                       std::int32_t language)
    : sheets_(sheets), blocker_(std::make_unique<DummyModalWindow>()) {
  SetLanguage(language);
  StartTimer(0, kQueuePeriodMs);
  dialogs_[0] = std::make_unique<ErrorDialog_Ok>(container);
  dialogs_[1] = std::make_unique<ErrorDialog_YesNo>(container);
  for (auto& dialog : dialogs_) dialog->SetHost(this);
}

ErrorDialogManager::~ErrorDialogManager() {
  StopTimer();
  for (auto& dialog : dialogs_) dialog->SetHost(nullptr);
}

bool ErrorDialogManager::IsBlockerShown() const {
  return blocker_->GetVisibility() == Tovi::Visibility::Visible;
}

void ErrorDialogManager::Enqueue(Entry entry) {
  blocker_->Show(false);
  queue_.push_back(std::move(entry));
  StartTimer(0, kQueuePeriodMs);
}

void ErrorDialogManager::PostWithErrorCodes(std::uint32_t code, ErrorBase* receiver,
                                            ErrorBase::Codes errorCodes) {
  Enqueue(Entry{code, receiver, std::move(errorCodes), {}});
}

void ErrorDialogManager::PostWithParameters(std::uint32_t code, ErrorBase* receiver,
                                            ErrorBase::Codes errorCodes,
                                            Component::Text::TextParameterList parameters) {
  Enqueue(Entry{code, receiver, std::move(errorCodes), std::move(parameters)});
}

void ErrorDialogManager::PostWithText(std::uint32_t code, ErrorBase* receiver, ErrorBase::Codes errorCodes,
                                      const Yorb::Misc::Utf8String& text) {
  Component::Text::TextParameterList parameters;
  parameters.AppendString(text);
  PostWithParameters(code, receiver, std::move(errorCodes), std::move(parameters));
}

void ErrorDialogManager::PostWithNumber(std::uint32_t code, ErrorBase* receiver, ErrorBase::Codes errorCodes,
                                        std::int32_t number) {
  Component::Text::TextParameterList parameters;
  parameters.AppendNumber(number);
  PostWithParameters(code, receiver, std::move(errorCodes), std::move(parameters));
}

void ErrorDialogManager::Post(std::uint32_t code, ErrorBase* receiver) {
  PostWithErrorCodes(code, receiver, {});
}

void ErrorDialogManager::Post(const ErrorReport& report) {
  switch (report.kind) {
    case ErrorReport::Kind::kText:
      PostWithText(report.code, report.receiver, report.codes, report.text);
      break;
    case ErrorReport::Kind::kNumber:
      PostWithNumber(report.code, report.receiver, report.codes, report.number);
      break;
    case ErrorReport::Kind::kParameters: {
      Component::Text::TextParameterList parameters;
      for (const Yorb::Misc::Utf8String& text : report.parameters) parameters.AppendString(text);
      PostWithParameters(report.code, report.receiver, report.codes, std::move(parameters));
      break;
    }
    case ErrorReport::Kind::kErrorCodes:
      PostWithErrorCodes(report.code, report.receiver, report.codes);
      break;
  }
}

void ErrorDialogManager::SetDialogOpen(bool open) {
  dialogOpen_ = open;
  if (!open && queue_.empty()) {
    blocker_->Hide();
    StopTimer();
  }
}

void ErrorDialogManager::Prepare() {
  if (const std::optional<std::int32_t> kind = sheets_->FindKind(lookupCode_); kind.has_value()) {
    if (kind_ == 0) {
      kind_ = *kind;
      // A kind other than the two dialogs' is shown in the OK dialog.
      if (kind_ != 0 && kind_ != kOkSlot && kind_ != kYesNoSlot) kind_ = kOkSlot;
    }
    if (!resolved_ && sheets_->GetMessage(lookupCode_, textColumn_, pending_.parameters, message_))
      resolved_ = true;
    return;
  }
  if (lookupCode_ % kCodesPerFallback != 0) {
    lookupCode_ -= lookupCode_ % kCodesPerFallback;
    return;
  }
  // Not even the thousand is known: the code alone in the OK dialog, which
  // is waited for like any other until its form has loaded.
  kind_ = kOkSlot;
  message_ = Yorb::Misc::Utf8String("");
  resolved_ = true;
  pending_.errorCodes.clear();
}

void ErrorDialogManager::BeginNext() {
  if (queue_.empty() || active_ || dialogOpen_) return;
  pending_ = std::move(queue_.front());
  queue_.pop_front();
  message_ = Yorb::Misc::Utf8String("");
  resolved_ = false;
  kind_ = 0;
  lookupCode_ = displayCode_ = pending_.code;
  active_ = true;
}

void ErrorDialogManager::OnTimer() {
  if (!kindSheetReady_) {
    kindSheetReady_ = sheets_ != nullptr && sheets_->IsKindSheetReady();
    BeginNext();
    return;
  }
  if (active_ && (!resolved_ || kind_ == 0)) {
    Prepare();
    BeginNext();
    return;
  }
  if (active_ && resolved_ && kind_ != 0) {
    ErrorDialogBase& dialog = GetDialog(kind_);
    if (dialog.IsLoaded()) {
      active_ = false;
      const Yorb::Misc::Utf8String message = message_;
      message_ = Yorb::Misc::Utf8String("");
      dialog.ShowError(displayCode_, pending_.receiver, message, pending_.errorCodes);
    }
  }
  if (queue_.empty()) {
    if (!active_) StopTimer();
    return;
  }
  BeginNext();
}

void ErrorDialogManager::PushDialogError(Yorb::Misc::ErrorStack::Code code) {
  Yorb::Misc::ErrorStack::Push(code);
  Yorb::Misc::ErrorStack::Push(kDialogErrorMarker);
}

void ErrorDialogManager::SetDialogError(Yorb::Misc::ErrorStack::Code code) {
  Yorb::Misc::ErrorStack::Set(code);
  Yorb::Misc::ErrorStack::Push(kDialogErrorMarker);
}

bool ErrorDialogManager::IsDialogError() {
  return !Yorb::Misc::ErrorStack::IsEmpty() && Yorb::Misc::ErrorStack::GetLast() == kDialogErrorMarker;
}

Yorb::Misc::ErrorStack::Code ErrorDialogManager::PopDialogError() {
  Yorb::Misc::ErrorStack::Pop();
  if (Yorb::Misc::ErrorStack::IsEmpty()) return 0;
  return Yorb::Misc::ErrorStack::Pop();
}

}  // namespace Application::Main::Element::Window
