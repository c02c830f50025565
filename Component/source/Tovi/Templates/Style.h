#pragma once

#include <cstdint>

#include "Component/source/Tovi/ElementStyle.h"
#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/StyleMaker.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"

namespace Tovi::Templates {

// A template that carries an element's look and reactions: a kept piece of
// markup, found by the style's name and applied to the owner element. What
// the markup writes directly lands on the element; its ".Triggers" become
// the style's triggers, which the element offers its events to. Its one
// property of its own, "ToviIsAutoSetSkin" (true by default), reads and
// writes "True"/"False"; a style that clears it keeps the element from
// choosing its own skin state.
class Style : public FrameworkTemplate, public IElementStyle {
 public:
  enum PropertyId : std::int32_t { kToviIsAutoSetSkinId = 0 };

  Style(FrameworkElement* owner, const Yorb::Misc::Utf8String& resourceName,
        const Yorb::Misc::Utf8String& markupText = Yorb::Misc::Utf8String());
  ~Style() override;

  // The style named `name` for `owner` (the style's name is `name`); its
  // markup is applied at once to an initialised owner, else when the owner
  // is initialised or joins a tree. The element's "Style" text write uses
  // it.
  static DependencyObject* Make(FrameworkElement& owner, const Yorb::Misc::Utf8String& name);

  // IElementStyle
  // Builds the markup through the default template loader (when one is
  // installed) unless a build was tried.
  void ApplyMarkup(FrameworkElement& owner) override;
  bool EvaluateTriggers(FrameworkElement& element, RoutedEventArgs& args) override;
  bool HasTriggers() const override { return !GetTriggers().IsEmpty(); }

  const char* GetEntryTag() const override { return "Style"; }

  // The class's table, built by the toolkit's registration.
  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  bool GetToviIsAutoSetSkin() const { return toviIsAutoSetSkin_.Get(); }
  bool SetToviIsAutoSetSkin(bool value, ValueSource source = Local) {
    return toviIsAutoSetSkin_.Set(value, source);
  }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  PropertyBool toviIsAutoSetSkin_;
};

// Installs `Style::Make` as the process's style maker for its life and puts
// back the one it replaced.
class ScopedStyleMaker {
 public:
  ScopedStyleMaker();
  ~ScopedStyleMaker();
  ScopedStyleMaker(const ScopedStyleMaker&) = delete;
  ScopedStyleMaker& operator=(const ScopedStyleMaker&) = delete;

 private:
  StyleMaker previous_;
};

}  // namespace Tovi::Templates
