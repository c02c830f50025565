#pragma once

#include <cstdint>
#include <string>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Markup {
class XamlControlContainer;
}  // namespace Tovi::Markup

namespace Tovi::Templates {

class FrameworkTemplate;

// What a template hands the markup loader to build its tree.
struct TemplateLoadRequest {
  // The container that receives the built tree.
  Markup::XamlControlContainer& container;
  FrameworkElement* owner;
  const Yorb::Misc::Utf8String& resourceName;
  // The owner's class name (its type record's).
  const std::string& className;
  const Yorb::Misc::Utf8String& markupText;
  FrameworkTemplate& source;
  // The template's markup object is the loader's parent markup.
  bool asParentMarkup;
};

// The markup loading front end as a template sees it: it makes the reader
// and the template's markup object and builds the tree into the container.
class TemplateLoader {
 public:
  TemplateLoader() = default;
  TemplateLoader(const TemplateLoader&) = delete;
  TemplateLoader& operator=(const TemplateLoader&) = delete;
  virtual ~TemplateLoader() = default;

  // True when the tree was built.
  virtual bool Load(const TemplateLoadRequest& request) = 0;
};

}  // namespace Tovi::Templates
