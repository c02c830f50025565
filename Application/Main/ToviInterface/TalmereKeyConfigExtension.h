#pragma once

// The markup side of the key configuration: the "TalmereKeyConfig" root
// element, whose "TalmereKeyConfig.InputBindings" adds every binding element
// to one slot's collection.

#include <cstddef>

#include "Component/source/Tovi/Markup/MarkupExtension.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Input {
class InputBindingCollection;
}  // namespace Tovi::Input

namespace Application::Main::ToviInterface {

class TalmereKeyConfig;

// The root element of a slot's markup: it has no toolkit element; its
// property element "TalmereKeyConfig.InputBindings" reads the toolkit's
// binding elements (KeyBinding, CharBinding, PadBinding, MouseBinding) into
// the collection, and the configuration's own axis bindings (AxisBinding,
// KeyAxisBinding, MouseAxisBinding, `AxisBindings.h`).
class TalmereKeyConfigMarkupObject final : public Tovi::Markup::MarkupObject {
 public:
  TalmereKeyConfigMarkupObject(Tovi::Markup::MarkupObject& parent,
                               Tovi::Input::InputBindingCollection& collection);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  Tovi::Input::InputBindingCollection* collection_;
};

// Registers the tag "TalmereKeyConfig" for the configuration's slot while
// it lives and empties the slot's collection when it is made. Only a root
// element of that tag is read; elsewhere the tag is left to the element
// table.
class TalmereKeyConfigExtension final : public Tovi::Markup::MarkupExtension {
 public:
  static constexpr const char* kRootTag = "TalmereKeyConfig";

  TalmereKeyConfigExtension(TalmereKeyConfig& configuration, std::size_t slot);

  bool CreateMarkupObject(Tovi::Markup::MarkupObject& parent, const Component::Xml::DOM_Node& node,
                          const Yorb::Misc::Utf8String& tag) override;

 private:
  TalmereKeyConfig* configuration_;
  std::size_t slot_;
};

}  // namespace Application::Main::ToviInterface
