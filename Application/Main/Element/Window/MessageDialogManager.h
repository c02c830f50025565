#pragma once

// Shows short messages one at a time, oldest request first: an error code
// turned into a dialog kind, a follow-up action and a text through the
// error table "_text_error_type" (column 0 the kind plus one, columns 1 and
// 2 the action's high and low byte) and the text sheet "xtx/_text_error",
// or a row of a named text sheet in a given kind. The request's listener
// learns which button closed its dialog. While requests wait, a fully
// transparent window of the manager's own is shown. A 250-ms timer moves
// the queue on.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/MessageDialogs.h"
#include "Component/source/Text/TextParameter.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {
class ExcelModuleInterface;
}
namespace Component::Text {
class TextModuleInterface;
}

namespace Application::Main::Element::Window {

class DummyModalWindow;

// A row of the error table: its three byte columns.
struct ErrorTypeRow {
  std::uint8_t kindPlusOne = 0;
  std::uint8_t actionHigh = 0;
  std::uint8_t actionLow = 0;
};

// The sheets and texts as the manager reads them.
class MessageSheets {
 public:
  virtual ~MessageSheets() = default;
  // Fetches the error table; true once it is there.
  virtual bool FetchErrorTable() = 0;
  virtual bool HasErrorRow(std::uint32_t rowId) = 0;
  // None while the row is not loaded.
  virtual std::optional<ErrorTypeRow> GetErrorRow(std::uint32_t rowId) = 0;
  // The sheet's row in its default text column with the parameters filled
  // in.
  virtual bool GetText(const Yorb::Misc::Utf8String& sheet, std::int32_t row,
                       Component::Text::TextParameterList& parameters, Yorb::Misc::Utf8String& out) = 0;
  virtual bool HasSheet(const Yorb::Misc::Utf8String& name) = 0;
  virtual void LoadSheet(std::uint32_t fileId) = 0;
  virtual void ReleaseSheet(const Yorb::Misc::Utf8String& name) = 0;
};

// The sheets through the data-sheet and text modules.
class ModuleMessageSheets : public MessageSheets {
 public:
  static constexpr const char* kErrorTableName = "_text_error_type";
  ModuleMessageSheets(Component::Excel::ExcelModuleInterface* sheets,
                      Component::Text::TextModuleInterface* texts)
      : sheets_(sheets), texts_(texts) {}
  bool FetchErrorTable() override;
  bool HasErrorRow(std::uint32_t rowId) override;
  std::optional<ErrorTypeRow> GetErrorRow(std::uint32_t rowId) override;
  bool GetText(const Yorb::Misc::Utf8String& sheet, std::int32_t row,
               Component::Text::TextParameterList& parameters, Yorb::Misc::Utf8String& out) override;
  bool HasSheet(const Yorb::Misc::Utf8String& name) override;
  void LoadSheet(std::uint32_t fileId) override;
  void ReleaseSheet(const Yorb::Misc::Utf8String& name) override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
  Component::Text::TextModuleInterface* texts_;
};

// One queued request.
struct MessageDialogRequest {
  enum Flag : std::uint8_t {
    kToEvent = 1 << 0,
    kFromSheet = 1 << 1,
    kSheetRequested = 1 << 6,
    kPrepared = 1 << 7,
  };
  // Kind 3: resolved through the error table.
  static constexpr std::uint8_t kErrorKind = 3;

  std::uint8_t flags = 0;
  std::uint8_t kind = 0;
  std::uint16_t action = 0;
  Yorb::Misc::Utf8String text;
  // The listener of kToEvent, else the command handler (either may be null).
  MessageDialogEvent* event = nullptr;
  MessageDialogCommandHandler* handler = nullptr;
  std::int32_t parameter = 0;
  // The error code, or the named sheet's row.
  std::int32_t code = 0;
  std::uint32_t sheetFileId = 0;
  Yorb::Misc::Utf8String sheetName;
  Component::Text::TextParameterList parameters;
  std::deque<std::int32_t> numbers;
  // Ticks its preparation has failed in a row.
  std::int32_t failedTicks = 0;
};

class MessageDialogManager : public TimerEx {
 public:
  static constexpr ClockTime kQueuePeriodMs = 250;
  static constexpr std::uint32_t kCodesPerFallback = 10000;
  static constexpr const char* kErrorTextSheet = "xtx/_text_error";
  // At most this many detail numbers follow an error text.
  static constexpr std::size_t kListedNumbers = 20;
  // A front request whose preparation fails this many ticks in a row (one
  // minute) is dropped, so that the requests behind it are shown.
  static constexpr std::int32_t kMaxFailedTicks = 240;

  // `sheets` stays the caller's.
  MessageDialogManager(TalmereElementContainer* container, MessageSheets* sheets);
  ~MessageDialogManager() override;

  void ShowError(std::int32_t code, MessageDialogEvent* listener, std::int32_t parameter,
                 const std::deque<std::int32_t>* numbers);
  void ShowErrorForTarget(std::int32_t code, MessageDialogCommandHandler* handler, std::int32_t parameter,
                          const std::deque<std::int32_t>* numbers);
  void ShowSheetText(std::uint8_t kind, MessageDialogEvent* listener, std::int32_t parameter,
                     const Yorb::Misc::Utf8String& sheetName, std::int32_t rowId, std::uint32_t sheetFileId,
                     const Component::Text::TextParameterList& parameters);
  void ShowSheetTextForTarget(std::uint8_t kind, MessageDialogCommandHandler* handler, std::int32_t parameter,
                              const Yorb::Misc::Utf8String& sheetName, std::int32_t rowId,
                              std::uint32_t sheetFileId,
                              const Component::Text::TextParameterList& parameters);

  // Closes the dialog on screen with the button's index.
  void CloseCurrent(std::int32_t button);
  // Closes the dialog on screen and drops every request, telling no one.
  void CloseAll(std::int32_t button);
  // Closes the dialog on screen and drops the listener's requests.
  void CancelFor(const MessageDialogEvent* listener, std::int32_t button);
  void CancelFor(const MessageDialogCommandHandler* handler, std::int32_t button);
  bool HasRequestFor(const MessageDialogEvent* listener) const;
  bool HasRequestFor(const MessageDialogCommandHandler* handler) const;

  // From the dialog on screen.
  void OnDialogClosed(std::int32_t button, std::int32_t parameter);
  void OnTimer() override;

  // Appends at most `limit` numbers (0: all), "," between them, straight
  // after the text.
  static void AppendNumbers(Yorb::Misc::Utf8String& text, const std::deque<std::int32_t>& numbers,
                            std::size_t limit);

  bool IsDialogOpen() const { return dialogOpen_; }
  std::size_t GetQueueLength() const { return queue_.size(); }
  bool IsTransparentWindowShown() const;
  MessageDialog& GetDialog(std::int32_t kind) { return *dialogs_.at(static_cast<std::size_t>(kind)); }

 private:
  void Enqueue(MessageDialogRequest request);
  // The request's kind once prepared, -1 while it cannot be.
  std::int32_t Prepare(MessageDialogRequest& request);
  void DropWhere(bool (*matches)(const MessageDialogRequest&, const void*), const void* who);
  void GoIdleWhenEmpty();

  MessageSheets* sheets_;
  std::deque<MessageDialogRequest> queue_;
  bool errorTable_ = false;
  bool dialogOpen_ = false;
  std::unique_ptr<DummyModalWindow> transparent_;
  std::array<std::unique_ptr<MessageDialog>, MessageDialog::kKinds> dialogs_;
};

}  // namespace Application::Main::Element::Window
