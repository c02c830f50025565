#include "Application/Main/ToviInterface/TextModuleStringService.h"

#include "Component/source/Text/TextModule.h"

namespace Application::Main::ToviInterface {

bool TextModuleStringService::GetText(const Yorb::Misc::Utf8String& sheet, std::int32_t id, std::int32_t,
                                      const Component::Text::TextParameterList& parameters,
                                      Yorb::Misc::Utf8String& out) {
  // The module's expansion may consume its arguments: it gets a copy, so a
  // reference resolved again expands the same parameters.
  Component::Text::TextParameterList arguments = parameters;
  return texts_.GetSheetText(sheet, id, Component::Text::TextModule::kDefaultTextColumn, arguments, out);
}

}  // namespace Application::Main::ToviInterface
