#pragma once

// The base of everything in the menus that reports an error and wants the
// user's answer. A report first tells the reporter (OnErrorShown), then goes
// through the element container to the error-dialog manager with this object
// as the result's receiver; the answer comes back as OnErrorResult with the
// code, the dialog kind and the result command of the button pressed.

#include <cstdint>
#include <vector>

#include "yorb/Misc/ErrorStack.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Input {
class RoutedCommand;
}

namespace Application::Main::Element {

class TalmereElementContainer;

class ErrorBase {
 public:
  using Codes = Yorb::Misc::ErrorStack::Codes;

  explicit ErrorBase(TalmereElementContainer* container) : container_(container) {}
  virtual ~ErrorBase() = default;
  ErrorBase(const ErrorBase&) = delete;
  ErrorBase& operator=(const ErrorBase&) = delete;

  // The user's answer to a reported error.
  virtual void OnErrorResult(std::uint32_t /*code*/, std::uint32_t /*dialogKind*/,
                             const Tovi::Input::RoutedCommand* /*command*/) {}
  // Called before each report.
  virtual void OnErrorShown(std::uint32_t /*code*/) {}

  // The five reports: the error stack of the calling thread goes with the
  // first four, the given codes with the last.
  void ShowError(std::uint32_t code);
  void ShowErrorWithText(std::uint32_t code, const Yorb::Misc::Utf8String& text);
  void ShowErrorWithNumber(std::uint32_t code, std::int32_t number);
  void ShowErrorWithParameters(std::uint32_t code, const std::vector<Yorb::Misc::Utf8String>& parameters);
  void ShowErrorWithCodes(std::uint32_t code, const Codes& codes);

  TalmereElementContainer* GetContainer() const { return container_; }

 private:
  TalmereElementContainer* container_;
};

// One error report as the container hands it to the error-dialog manager.
struct ErrorReport {
  enum class Kind { kErrorCodes, kText, kNumber, kParameters };
  Kind kind = Kind::kErrorCodes;
  std::uint32_t code = 0;
  Yorb::Misc::Utf8String text;
  std::int32_t number = 0;
  std::vector<Yorb::Misc::Utf8String> parameters;
  ErrorBase::Codes codes;
  ErrorBase* receiver = nullptr;
};

// The error-dialog manager as the container reaches it.
class ErrorReportSink {
 public:
  virtual ~ErrorReportSink() = default;
  virtual void Post(const ErrorReport& report) = 0;
};

}  // namespace Application::Main::Element
