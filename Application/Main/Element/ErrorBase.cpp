#include "Application/Main/Element/ErrorBase.h"

#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element {

namespace {

void Post(TalmereElementContainer* container, ErrorReport& report) {
  if (container != nullptr) container->ReportError(report);
}

}  // namespace

void ErrorBase::ShowError(std::uint32_t code) {
  OnErrorShown(code);
  ErrorReport report;
  report.code = code;
  report.receiver = this;
  Yorb::Misc::ErrorStack::Save(report.codes);
  Post(container_, report);
}

void ErrorBase::ShowErrorWithText(std::uint32_t code, const Yorb::Misc::Utf8String& text) {
  OnErrorShown(code);
  ErrorReport report;
  report.kind = ErrorReport::Kind::kText;
  report.code = code;
  report.text = text;
  report.receiver = this;
  Yorb::Misc::ErrorStack::Save(report.codes);
  Post(container_, report);
}

void ErrorBase::ShowErrorWithNumber(std::uint32_t code, std::int32_t number) {
  OnErrorShown(code);
  ErrorReport report;
  report.kind = ErrorReport::Kind::kNumber;
  report.code = code;
  report.number = number;
  report.receiver = this;
  Yorb::Misc::ErrorStack::Save(report.codes);
  Post(container_, report);
}

void ErrorBase::ShowErrorWithParameters(std::uint32_t code,
                                        const std::vector<Yorb::Misc::Utf8String>& parameters) {
  OnErrorShown(code);
  ErrorReport report;
  report.kind = ErrorReport::Kind::kParameters;
  report.code = code;
  report.parameters = parameters;
  report.receiver = this;
  Yorb::Misc::ErrorStack::Save(report.codes);
  Post(container_, report);
}

void ErrorBase::ShowErrorWithCodes(std::uint32_t code, const Codes& codes) {
  OnErrorShown(code);
  ErrorReport report;
  report.code = code;
  report.codes = codes;
  report.receiver = this;
  Post(container_, report);
}

}  // namespace Application::Main::Element
