#include <atomic>

#include "Component/source/Tovi/Markup/XamlTemplates.h"
#include "Component/source/Tovi/Templates/TemplateLoader.h"
#include "Component/source/Tovi/Templates/TriggerMarkup.h"

namespace Tovi::Templates {

namespace {

std::atomic<TemplateLoader*>& DefaultLoader() {
  static std::atomic<TemplateLoader*> loader{nullptr};
  return loader;
}

}  // namespace

TemplateLoader* TemplateLoader::GetDefault() {
  return DefaultLoader().load(std::memory_order_acquire);
}

TemplateLoader* TemplateLoader::SetDefault(TemplateLoader* loader) {
  return DefaultLoader().exchange(loader, std::memory_order_acq_rel);
}

bool MarkupTemplateLoader::Load(const TemplateLoadRequest& request) {
  // A template made from a text is named by that text; one made from a
  // name by its resource name.
  const Yorb::Misc::Utf8String& key =
      request.resourceName.IsEmpty() ? request.markupText : request.resourceName;
  const Yorb::Misc::Utf8String type(request.className.c_str());
  if (key.IsEmpty() && type.IsEmpty()) {
    return false;
  }
  Markup::TemplateMarkupObject root(nullptr, request.container, request.owner);
  Markup::XamlStaticResource lookup(root, request.owner, key, type, Yorb::Misc::Utf8String(request.entryTag),
                                    &request.source, &ReadTriggerElement);
  return lookup.Resolve();
}

}  // namespace Tovi::Templates
