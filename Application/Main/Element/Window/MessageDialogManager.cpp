#include "Application/Main/Element/Window/MessageDialogManager.h"

#include <sstream>
#include <string>
#include <utility>

#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Enumerations.h"

namespace Application::Main::Element::Window {

namespace {

bool RequestHasEvent(const MessageDialogRequest& request, const void* who) {
  return (request.flags & MessageDialogRequest::kToEvent) != 0 && request.event == who;
}

bool RequestHasHandler(const MessageDialogRequest& request, const void* who) {
  return (request.flags & MessageDialogRequest::kToEvent) == 0 && request.handler == who;
}

}  // namespace

bool ModuleMessageSheets::FetchErrorTable() {
  return sheets_ != nullptr && sheets_->GetSheet(Yorb::Misc::Utf8String(kErrorTableName)) != nullptr;
}

bool ModuleMessageSheets::HasErrorRow(std::uint32_t rowId) {
  Component::Excel::ExcelSheet* sheet =
      sheets_ != nullptr ? sheets_->GetSheet(Yorb::Misc::Utf8String(kErrorTableName)) : nullptr;
  return sheet != nullptr && sheet->IsEnabled(rowId);
}

std::optional<ErrorTypeRow> ModuleMessageSheets::GetErrorRow(std::uint32_t rowId) {
  Component::Excel::ExcelSheet* sheet =
      sheets_ != nullptr ? sheets_->GetSheet(Yorb::Misc::Utf8String(kErrorTableName)) : nullptr;
  if (sheet == nullptr) return std::nullopt;
  Component::Excel::ExcelHandle* handle = sheet->GetEntry(rowId);
  if (handle == nullptr) return std::nullopt;
  std::optional<ErrorTypeRow> row;
  const Component::Excel::ExcelEntry* entry = handle->GetValue();
  if (entry != nullptr && entry->IsLoaded()) {
    row =
        ErrorTypeRow{static_cast<std::uint8_t>(entry->GetInt(0)), static_cast<std::uint8_t>(entry->GetInt(1)),
                     static_cast<std::uint8_t>(entry->GetInt(2))};
  }
  handle->Release();
  return row;
}

bool ModuleMessageSheets::GetText(const Yorb::Misc::Utf8String& sheet, std::int32_t row,
                                  Component::Text::TextParameterList& parameters,
                                  Yorb::Misc::Utf8String& out) {
  return texts_ != nullptr &&
         texts_->GetSheetText(sheet, row, Component::Text::TextModule::kDefaultTextColumn, parameters, out);
}

bool ModuleMessageSheets::HasSheet(const Yorb::Misc::Utf8String& name) {
  return sheets_ != nullptr && sheets_->HasSheet(name, false);
}

void ModuleMessageSheets::LoadSheet(std::uint32_t fileId) {
  if (sheets_ != nullptr) sheets_->AddSheetListById(fileId);
}

void ModuleMessageSheets::ReleaseSheet(const Yorb::Misc::Utf8String& name) {
  if (sheets_ != nullptr) sheets_->RemoveSheet(name);
}

MessageDialogManager::MessageDialogManager(TalmereElementContainer* container, MessageSheets* sheets)
    : sheets_(sheets), transparent_(std::make_unique<DummyModalWindow>()) {
  StartTimer(0, kQueuePeriodMs);
  dialogs_[MessageDialog::kOk] = std::make_unique<MessageDialogOK>(container, *this);
  dialogs_[MessageDialog::kYesNo] = std::make_unique<MessageDialogYesno>(container, *this);
  dialogs_[MessageDialog::kMessage] = std::make_unique<MessageDialogMessage>(container, *this);
}

MessageDialogManager::~MessageDialogManager() {
  StopTimer();
  dialogs_[MessageDialog::kMessage].reset();
  dialogs_[MessageDialog::kYesNo].reset();
  dialogs_[MessageDialog::kOk].reset();
  transparent_.reset();
  queue_.clear();
}

bool MessageDialogManager::IsTransparentWindowShown() const {
  return transparent_->GetVisibility() == Tovi::Visibility::Visible;
}

void MessageDialogManager::Enqueue(MessageDialogRequest request) {
  if (queue_.empty()) transparent_->Show(false);
  queue_.push_back(std::move(request));
  StartTimer(0, kQueuePeriodMs);
}

void MessageDialogManager::ShowError(std::int32_t code, MessageDialogEvent* listener, std::int32_t parameter,
                                     const std::deque<std::int32_t>* numbers) {
  MessageDialogRequest request;
  request.flags = MessageDialogRequest::kToEvent;
  request.kind = MessageDialogRequest::kErrorKind;
  request.event = listener;
  request.parameter = parameter;
  request.code = code;
  if (numbers != nullptr) request.numbers = *numbers;
  Enqueue(std::move(request));
}

void MessageDialogManager::ShowErrorForTarget(std::int32_t code, MessageDialogCommandHandler* handler,
                                              std::int32_t parameter,
                                              const std::deque<std::int32_t>* numbers) {
  MessageDialogRequest request;
  request.kind = MessageDialogRequest::kErrorKind;
  request.handler = handler;
  request.parameter = parameter;
  request.code = code;
  if (numbers != nullptr) request.numbers = *numbers;
  Enqueue(std::move(request));
}

void MessageDialogManager::ShowSheetText(std::uint8_t kind, MessageDialogEvent* listener,
                                         std::int32_t parameter, const Yorb::Misc::Utf8String& sheetName,
                                         std::int32_t rowId, std::uint32_t sheetFileId,
                                         const Component::Text::TextParameterList& parameters) {
  MessageDialogRequest request;
  request.flags = MessageDialogRequest::kToEvent | MessageDialogRequest::kFromSheet;
  request.kind = kind;
  request.event = listener;
  request.parameter = parameter;
  request.code = rowId;
  request.sheetFileId = sheetFileId;
  request.sheetName = sheetName;
  request.parameters = parameters;
  Enqueue(std::move(request));
}

void MessageDialogManager::ShowSheetTextForTarget(std::uint8_t kind, MessageDialogCommandHandler* handler,
                                                  std::int32_t parameter,
                                                  const Yorb::Misc::Utf8String& sheetName, std::int32_t rowId,
                                                  std::uint32_t sheetFileId,
                                                  const Component::Text::TextParameterList& parameters) {
  MessageDialogRequest request;
  request.flags = MessageDialogRequest::kFromSheet;
  request.kind = kind;
  request.handler = handler;
  request.parameter = parameter;
  request.code = rowId;
  request.sheetFileId = sheetFileId;
  request.sheetName = sheetName;
  request.parameters = parameters;
  Enqueue(std::move(request));
}

void MessageDialogManager::AppendNumbers(Yorb::Misc::Utf8String& text,
                                         const std::deque<std::int32_t>& numbers, std::size_t limit) {
  const std::size_t count = limit == 0 || limit >= numbers.size() ? numbers.size() : limit;
  std::ostringstream out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out << ',';
    out << numbers[i];
  }
  const std::string digits = out.str();
  text.AppendBytes(digits.data(), static_cast<std::uint32_t>(digits.size()));
}

std::int32_t MessageDialogManager::Prepare(MessageDialogRequest& request) {
  if ((request.flags & MessageDialogRequest::kPrepared) != 0) return request.kind;
  if (request.kind == MessageDialogRequest::kErrorKind) {
    std::uint32_t rowId = static_cast<std::uint32_t>(request.code);
    if (!sheets_->HasErrorRow(rowId)) rowId = rowId / kCodesPerFallback * kCodesPerFallback;
    const std::optional<ErrorTypeRow> row = sheets_->GetErrorRow(rowId);
    if (!row.has_value()) return -1;
    // A kind past the three dialogs is shown in the OK dialog.
    const std::int32_t kind = static_cast<std::int32_t>(row->kindPlusOne) - 1;
    request.kind =
        static_cast<std::uint8_t>(kind >= 0 && kind < MessageDialog::kKinds ? kind : MessageDialog::kOk);
    request.action = static_cast<std::uint16_t>(row->actionHigh << 8 | row->actionLow);
    // On a failure the request is shown at the next tick as a plain request
    // of its kind, with whatever text it holds.
    if (!sheets_->GetText(Yorb::Misc::Utf8String(kErrorTextSheet), static_cast<std::int32_t>(rowId),
                          request.parameters, request.text))
      return -1;
    request.text.Append(Yorb::Misc::Utf8String::Format(" (%d)", request.code));
    AppendNumbers(request.text, request.numbers, kListedNumbers);
  } else if ((request.flags & MessageDialogRequest::kFromSheet) != 0) {
    if ((request.flags & MessageDialogRequest::kSheetRequested) == 0 &&
        !sheets_->HasSheet(request.sheetName) && request.sheetFileId != 0) {
      sheets_->LoadSheet(request.sheetFileId);
      request.flags |= MessageDialogRequest::kSheetRequested;
    }
    if (!sheets_->GetText(request.sheetName, request.code, request.parameters, request.text)) return -1;
    if ((request.flags & MessageDialogRequest::kSheetRequested) != 0) {
      sheets_->ReleaseSheet(request.sheetName);
      request.flags &= static_cast<std::uint8_t>(~MessageDialogRequest::kSheetRequested);
    }
  }
  // A kind past the three dialogs (a caller's) is shown in the OK dialog.
  if (request.kind >= MessageDialog::kKinds) request.kind = MessageDialog::kOk;
  request.flags |= MessageDialogRequest::kPrepared;
  return request.kind;
}

void MessageDialogManager::OnTimer() {
  if (!errorTable_) {
    errorTable_ = sheets_ != nullptr && sheets_->FetchErrorTable();
    return;
  }
  if (queue_.empty()) {
    StopTimer();
    return;
  }
  MessageDialogRequest& front = queue_.front();
  const std::int32_t kind = Prepare(front);
  if (kind < 0) {
    if (++front.failedTicks >= kMaxFailedTicks) {
      Tovi::DebugPrint(__FILE__, __LINE__, __func__,
                       "message dialog: dropped request %d of kind %d, not ready after %d ticks", front.code,
                       front.kind, front.failedTicks);
      queue_.pop_front();
      GoIdleWhenEmpty();
    }
    return;
  }
  front.failedTicks = 0;
  if (!dialogOpen_) {
    MessageDialogCommandHandler* handler =
        (front.flags & MessageDialogRequest::kToEvent) != 0 ? nullptr : front.handler;
    dialogOpen_ = GetDialog(kind).Open(front.text, handler, front.parameter);
  }
  if (queue_.size() >= 2) Prepare(queue_[1]);
}

void MessageDialogManager::GoIdleWhenEmpty() {
  if (!queue_.empty()) return;
  transparent_->Hide();
  StopTimer();
}

void MessageDialogManager::OnDialogClosed(std::int32_t button, std::int32_t parameter) {
  if (queue_.empty()) {
    dialogOpen_ = false;
    return;
  }
  const MessageDialogRequest front = std::move(queue_.front());
  queue_.pop_front();
  dialogOpen_ = false;
  // The listener may queue or cancel requests: the front is gone first.
  if (front.event != nullptr && (front.flags & MessageDialogRequest::kToEvent) != 0)
    front.event->OnMessageDialogResult(button, front.action, parameter);
  GoIdleWhenEmpty();
}

void MessageDialogManager::CloseCurrent(std::int32_t button) {
  if (queue_.empty() || !dialogOpen_) return;
  const std::int32_t kind = queue_.front().kind;
  if (kind >= 0 && kind < MessageDialog::kKinds) GetDialog(kind).CloseWith(button);
}

void MessageDialogManager::DropWhere(bool (*matches)(const MessageDialogRequest&, const void*),
                                     const void* who) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (matches == nullptr || matches(*it, who)) {
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  GoIdleWhenEmpty();
}

void MessageDialogManager::CloseAll(std::int32_t button) {
  CloseCurrent(button);
  DropWhere(nullptr, nullptr);
}

void MessageDialogManager::CancelFor(const MessageDialogEvent* listener, std::int32_t button) {
  CloseCurrent(button);
  DropWhere(&RequestHasEvent, listener);
}

void MessageDialogManager::CancelFor(const MessageDialogCommandHandler* handler, std::int32_t button) {
  CloseCurrent(button);
  DropWhere(&RequestHasHandler, handler);
}

bool MessageDialogManager::HasRequestFor(const MessageDialogEvent* listener) const {
  for (const MessageDialogRequest& request : queue_)
    if (RequestHasEvent(request, listener)) return true;
  return false;
}

bool MessageDialogManager::HasRequestFor(const MessageDialogCommandHandler* handler) const {
  for (const MessageDialogRequest& request : queue_)
    if (RequestHasHandler(request, handler)) return true;
  return false;
}

}  // namespace Application::Main::Element::Window
