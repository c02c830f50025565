#include "Application/Main/ToviInterface/TalmereKeyConfigExtension.h"

#include <cstring>

#include "Application/Main/ToviInterface/AxisBindings.h"
#include "Application/Main/ToviInterface/TalmereKeyConfig.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Markup/InputBindingMarkup.h"

namespace Application::Main::ToviInterface {

namespace {

constexpr const char* kKeyConfigBindingsTag = "TalmereKeyConfig.InputBindings";

}  // namespace

TalmereKeyConfigMarkupObject::TalmereKeyConfigMarkupObject(Tovi::Markup::MarkupObject& parent,
                                                           Tovi::Input::InputBindingCollection& collection)
    : Tovi::Markup::MarkupObject(parent, nullptr, nullptr, nullptr,
                                 Yorb::Misc::Utf8String(TalmereKeyConfigExtension::kRootTag)),
      collection_(&collection) {}

bool TalmereKeyConfigMarkupObject::CreateChild(const Component::Xml::DOM_Node& node,
                                               const Yorb::Misc::Utf8String& tag) {
  if (std::strcmp(tag.GetBuffer(), kKeyConfigBindingsTag) == 0) {
    TalmereInputBindingsMarkupObject bindings(*this, *collection_);
    bindings.ProcessChildren(node);
  }
  // Anything else inside the root names nothing of the configuration.
  return true;
}

TalmereKeyConfigExtension::TalmereKeyConfigExtension(TalmereKeyConfig& configuration, std::size_t slot)
    : configuration_(&configuration), slot_(slot) {
  RegisterTag(Yorb::Misc::Utf8String(kRootTag));
  configuration_->ClearBindings(slot_);
}

bool TalmereKeyConfigExtension::CreateMarkupObject(Tovi::Markup::MarkupObject& parent,
                                                   const Component::Xml::DOM_Node& node,
                                                   const Yorb::Misc::Utf8String& /*tag*/) {
  Tovi::Input::InputBindingCollection* collection = configuration_->GetBindings(slot_);
  if (parent.GetParent() != nullptr || collection == nullptr) {
    return false;
  }
  TalmereKeyConfigMarkupObject root(parent, *collection);
  root.ProcessChildren(node);
  return true;
}

}  // namespace Application::Main::ToviInterface
