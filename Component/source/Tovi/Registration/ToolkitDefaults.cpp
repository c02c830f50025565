#include "Component/source/Tovi/Registration/ToolkitDefaults.h"

namespace Tovi::Registration {

namespace {

Yorb::Misc::Utf8String TextOf(std::string_view view) {
  return Yorb::Misc::Utf8String(view.data(), static_cast<int>(view.size()));
}

}  // namespace

ToolkitDefaults::ToolkitDefaults()
    : unresolvedReference(TextOf(kUnresolvedReferenceText)),
      controlTemplateTypeName(TextOf(kControlTemplateTypeName)),
      dataTemplateTypeName(TextOf(kDataTemplateTypeName)),
      selectedContentPartName(TextOf(kSelectedContentPartName)),
      headerPartName(TextOf(kHeaderPartName)) {}

}  // namespace Tovi::Registration
