#include "Component/source/Tovi/Templates/FrameworkTemplate.h"

#include <string>

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Templates {

FrameworkTemplate::FrameworkTemplate(FrameworkElement* owner, FrameworkElement* root,
                                     const Yorb::Misc::Utf8String& markupText)
    : markupText_(markupText), owner_(owner), root_(root), ownsRoot_(false) {
  BuildTypePath<FrameworkTemplate>("FrameworkTemplate");
}

FrameworkTemplate::FrameworkTemplate(FrameworkElement* owner, OwnedRoot root,
                                     const Yorb::Misc::Utf8String& markupText)
    : markupText_(markupText), owner_(owner), root_(root.root), ownsRoot_(root.root != nullptr) {
  BuildTypePath<FrameworkTemplate>("FrameworkTemplate");
}

FrameworkTemplate::FrameworkTemplate(FrameworkElement* owner, const Yorb::Misc::Utf8String& resourceName,
                                     const Yorb::Misc::Utf8String& markupText)
    : resourceName_(resourceName), markupText_(markupText), owner_(owner), root_(nullptr), ownsRoot_(false) {
  BuildTypePath<FrameworkTemplate>("FrameworkTemplate");
}

FrameworkTemplate::~FrameworkTemplate() {
  if (ownsRoot_) {
    FrameworkElement* root = root_;
    root_ = nullptr;
    delete root;
  }
}

DependencyObject* FrameworkTemplate::GetParent() const {
  return owner_;
}

DependencyObject* FrameworkTemplate::GetChild(int index) const {
  if (index < 0) {
    return nullptr;
  }
  if (root_ != nullptr) {
    // The triggers follow the root, though the count leaves them out.
    if (index == 0) {
      return root_;
    }
    return triggers_.At(static_cast<std::size_t>(index) - 1);
  }
  return triggers_.At(static_cast<std::size_t>(index));
}

int FrameworkTemplate::GetChildrenCount() const {
  return root_ != nullptr ? 1 : static_cast<int>(triggers_.Size());
}

Markup::XamlControlContainer& FrameworkTemplate::BuildTree(std::int32_t mode, TemplateLoader& loader) {
  static const std::string kNoClass;
  const std::string& className = owner_ != nullptr ? owner_->GetTypeName() : kNoClass;
  buildTried_ = true;
  if (resourceName_.IsEmpty() && className.empty()) {
    loaded_ = false;
    return container_;
  }
  const TemplateLoadRequest request{container_,  owner_, resourceName_, className,
                                    markupText_, *this,  mode != 0,     GetEntryTag()};
  loaded_ = loader.Load(request);
  if (loaded_ && root_ == nullptr) {
    root_ = container_.GetFirstElement();
  }
  return container_;
}

}  // namespace Tovi::Templates
