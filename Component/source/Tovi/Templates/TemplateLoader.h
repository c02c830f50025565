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
  // The dictionary entry tag the template's markup is written under
  // ("ControlTemplate", "DataTemplate", "Style").
  const char* entryTag;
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

  // The loader templates build through when their owner asks (the markup
  // front end installs one at the toolkit's start), or null. One serves the
  // process; it must outlive every build.
  static TemplateLoader* GetDefault();
  // Installs `loader` (null removes it); answers the one it replaces.
  static TemplateLoader* SetDefault(TemplateLoader* loader);
};

// The markup front end's loader: looks the template's entry up in the
// dictionaries of its owner and the owner's ancestors (by the template's
// resource name, else its markup text, and the owner's class name) and
// builds the entry's tree into the template's container.
class MarkupTemplateLoader final : public TemplateLoader {
 public:
  bool Load(const TemplateLoadRequest& request) override;
};

// Installs a markup loader as the default for the life of this object and
// puts the previous default back after it.
class ScopedMarkupTemplateLoader {
 public:
  ScopedMarkupTemplateLoader() : previous_(TemplateLoader::SetDefault(&loader_)) {}
  ScopedMarkupTemplateLoader(const ScopedMarkupTemplateLoader&) = delete;
  ScopedMarkupTemplateLoader& operator=(const ScopedMarkupTemplateLoader&) = delete;
  ~ScopedMarkupTemplateLoader() { TemplateLoader::SetDefault(previous_); }

 private:
  MarkupTemplateLoader loader_;
  TemplateLoader* previous_;
};

}  // namespace Tovi::Templates
