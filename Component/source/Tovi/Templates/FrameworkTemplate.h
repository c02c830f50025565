#pragma once

#include <cstdint>

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Templates/TemplateLoader.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Templates {

// The common base of control templates, data templates and styles: a piece
// of markup (or the name of the resource that holds it) for one owner
// control, the container its tree is built into, and the template's
// triggers. In the object tree its parent is the owner and its children are
// its root (when it has one; the triggers are then not counted) or else its
// triggers.
class FrameworkTemplate : public DependencyObject {
 public:
  // A root the template does not own.
  FrameworkTemplate(FrameworkElement* owner, FrameworkElement* root,
                    const Yorb::Misc::Utf8String& markupText);
  // A root (or null) the template owns and deletes with itself.
  struct OwnedRoot {
    FrameworkElement* root;
  };
  FrameworkTemplate(FrameworkElement* owner, OwnedRoot root, const Yorb::Misc::Utf8String& markupText);
  // Data templates and styles: the markup is found under a resource name.
  FrameworkTemplate(FrameworkElement* owner, const Yorb::Misc::Utf8String& resourceName,
                    const Yorb::Misc::Utf8String& markupText);
  // An owned root first, then the texts, the container and the triggers
  // (each trigger leaves the collection).
  ~FrameworkTemplate() override;

  DependencyObject* GetParent() const override;
  DependencyObject* GetChild(int index) const override;
  int GetChildrenCount() const override;

  FrameworkElement* GetOwner() const { return owner_; }
  FrameworkElement* GetRoot() const { return root_; }
  bool OwnsRoot() const { return ownsRoot_; }
  TriggerCollection& GetTriggers() { return triggers_; }
  const TriggerCollection& GetTriggers() const { return triggers_; }
  const Yorb::Misc::Utf8String& GetResourceName() const { return resourceName_; }
  const Yorb::Misc::Utf8String& GetMarkupText() const { return markupText_; }
  Markup::XamlControlContainer& GetContainer() { return container_; }
  // The result of the last build.
  bool IsLoaded() const { return loaded_; }
  // Whether a build was asked for (successful or not).
  bool IsBuildTried() const { return buildTried_; }
  // The tag of the dictionary entries that hold this kind of template.
  virtual const char* GetEntryTag() const { return "ControlTemplate"; }

  // Builds the tree into the container through the loader (mode not 0: the
  // template's markup object is the loader's parent markup) and answers the
  // container. Fails at once, without asking the loader, when both the
  // resource name and the owner's class name are empty. A template without
  // a root takes the container's first element (kept by the container) as
  // its root once the tree is built.
  Markup::XamlControlContainer& BuildTree(std::int32_t mode, TemplateLoader& loader);

 private:
  TriggerCollection triggers_;
  Yorb::Misc::Utf8String resourceName_;
  Yorb::Misc::Utf8String secondText_;
  Markup::XamlControlContainer container_;
  Yorb::Misc::Utf8String markupText_;
  FrameworkElement* owner_;
  FrameworkElement* root_;
  bool loaded_ = false;
  bool buildTried_ = false;
  bool ownsRoot_;
};

}  // namespace Tovi::Templates
