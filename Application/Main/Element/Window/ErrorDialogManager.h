#pragma once

// Shows reported errors as modal dialogs, one at a time, in the order they
// came. The kind sheet "_text_error_type" says which dialog a code uses
// (column 0: 1 the OK dialog, 2 the Yes/No dialog) and the text sheet
// "xtx/_text_error" holds its message per language (columns 3 to 6). A code
// missing from the kind sheet falls back to its thousand, one step per
// tick; a thousand missing too shows the code alone in the OK dialog. While
// reports are pending an invisible modal window takes the activation from
// the menus below. A 250-ms timer moves the queue on.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/ErrorDialogs.h"
#include "Component/source/Text/TextParameter.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Excel {
class ExcelModuleInterface;
}
namespace Component::Text {
class TextModuleInterface;
}

namespace Application::Main::Element::Window {

// The two sheets as the manager reads them.
class ErrorSheets {
 public:
  virtual ~ErrorSheets() = default;
  // The kind sheet has loaded.
  virtual bool IsKindSheetReady() = 0;
  // No value: the kind sheet has no row for the code; 0: a row whose value
  // is not readable yet.
  virtual std::optional<std::int32_t> FindKind(std::uint32_t code) = 0;
  // The message of the code in the text column, its parameters filled in.
  virtual bool GetMessage(std::uint32_t code, std::int32_t column,
                          Component::Text::TextParameterList& parameters, Yorb::Misc::Utf8String& out) = 0;
};

// The sheets through the data-sheet and text modules.
class ModuleErrorSheets : public ErrorSheets {
 public:
  static constexpr const char* kKindSheetName = "_text_error_type";
  static constexpr const char* kTextSheetName = "xtx/_text_error";

  ModuleErrorSheets(Component::Excel::ExcelModuleInterface* sheets,
                    Component::Text::TextModuleInterface* texts)
      : sheets_(sheets), texts_(texts) {}
  bool IsKindSheetReady() override;
  std::optional<std::int32_t> FindKind(std::uint32_t code) override;
  bool GetMessage(std::uint32_t code, std::int32_t column, Component::Text::TextParameterList& parameters,
                  Yorb::Misc::Utf8String& out) override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
  Component::Text::TextModuleInterface* texts_;
};

// A window that is never seen (opacity 0) and only holds the activation.
class DummyModalWindow : public Tovi::Controls::Window {
 public:
  DummyModalWindow();
};

class ErrorDialogManager : public TimerEx, public ErrorReportSink, public ErrorDialogHost {
 public:
  static constexpr ClockTime kQueuePeriodMs = 250;
  static constexpr std::uint32_t kCodesPerFallback = 1000;
  // The text sheet's first language column.
  static constexpr std::int32_t kFirstTextColumn = 3;
  // Dialog slots as the kind sheet names them.
  static constexpr std::int32_t kOkSlot = 1;
  static constexpr std::int32_t kYesNoSlot = 2;
  // The marker on a thread's error stack above a code meant for a dialog.
  static constexpr Yorb::Misc::ErrorStack::Code kDialogErrorMarker = 60000;

  // `sheets` stays the caller's; `language` 0 to 3.
  ErrorDialogManager(TalmereElementContainer* container, ErrorSheets* sheets, std::int32_t language);
  ~ErrorDialogManager() override;

  // The reports. Each shows the blocker and queues the code with its
  // receiver (null: nobody hears the answer), the saved error codes and the
  // message's parameters.
  void PostWithErrorCodes(std::uint32_t code, ErrorBase* receiver, ErrorBase::Codes errorCodes);
  void PostWithParameters(std::uint32_t code, ErrorBase* receiver, ErrorBase::Codes errorCodes,
                          Component::Text::TextParameterList parameters);
  void PostWithText(std::uint32_t code, ErrorBase* receiver, ErrorBase::Codes errorCodes,
                    const Yorb::Misc::Utf8String& text);
  void PostWithNumber(std::uint32_t code, ErrorBase* receiver, ErrorBase::Codes errorCodes,
                      std::int32_t number);
  // No saved codes and no parameters.
  void Post(std::uint32_t code, ErrorBase* receiver);
  // The container's reports come here and go on as the report's kind says.
  void Post(const ErrorReport& report) override;
  void SetDialogOpen(bool open) override;
  void SetLanguage(std::int32_t language) { textColumn_ = language + kFirstTextColumn; }
  void OnTimer() override;

  std::int32_t GetTextColumn() const { return textColumn_; }
  bool IsDialogOpen() const { return dialogOpen_; }
  std::size_t GetQueueLength() const { return queue_.size(); }
  bool IsBlockerShown() const;
  // Slot 1 the OK dialog, 2 the Yes/No dialog.
  ErrorDialogBase& GetDialog(std::int32_t slot) { return *dialogs_.at(slot == kYesNoSlot ? 1 : 0); }

  // The dialog-error marker on the calling thread's error stack.
  static void PushDialogError(Yorb::Misc::ErrorStack::Code code);
  static void SetDialogError(Yorb::Misc::ErrorStack::Code code);
  static bool IsDialogError();
  // Pops the marker and answers the code beneath it (0 when none).
  static Yorb::Misc::ErrorStack::Code PopDialogError();

 private:
  struct Entry {
    std::uint32_t code = 0;
    ErrorBase* receiver = nullptr;
    ErrorBase::Codes errorCodes;
    Component::Text::TextParameterList parameters;
  };

  void Enqueue(Entry entry);
  void Prepare();
  void BeginNext();

  ErrorSheets* sheets_;
  std::deque<Entry> queue_;
  bool dialogOpen_ = false;
  std::int32_t textColumn_ = kFirstTextColumn;
  bool kindSheetReady_ = false;
  // The entry being prepared.
  Entry pending_;
  bool active_ = false;
  std::uint32_t displayCode_ = 0;
  std::uint32_t lookupCode_ = 0;
  std::int32_t kind_ = 0;
  Yorb::Misc::Utf8String message_;
  bool resolved_ = false;
  std::unique_ptr<DummyModalWindow> blocker_;
  std::array<std::unique_ptr<ErrorDialogBase>, 2> dialogs_;
};

}  // namespace Application::Main::Element::Window
