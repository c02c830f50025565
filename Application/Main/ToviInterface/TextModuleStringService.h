#pragma once

// The string table's text look-up over a text module: a reference's sheet
// row in the module's text column, expanded with the reference's
// parameters. The module's sheets are already the language's, so the
// language the table asks for is not looked at again.

#include <cstdint>

#include "Application/Misc/TalmereStringTable.h"

namespace Component::Text {
class TextModuleInterface;
}  // namespace Component::Text

namespace Application::Main::ToviInterface {

class TextModuleStringService final : public Misc::StringTableTextService {
 public:
  // The module must outlive the service.
  explicit TextModuleStringService(Component::Text::TextModuleInterface& texts) : texts_(texts) {}
  bool GetText(const Yorb::Misc::Utf8String& sheet, std::int32_t id, std::int32_t language,
               const Component::Text::TextParameterList& parameters, Yorb::Misc::Utf8String& out) override;

 private:
  Component::Text::TextModuleInterface& texts_;
};

}  // namespace Application::Main::ToviInterface
