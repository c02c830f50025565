#pragma once

#include <cstdint>

#include "Component/source/Tovi/PropertyKinds.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"

namespace Tovi::Templates {

// A template that carries an element's look. Its one property of its own,
// "ToviIsAutoSetSkin", reads and writes "True"/"False"; the style machinery
// of the markup decides what it does.
class Style : public FrameworkTemplate {
 public:
  enum PropertyId : std::int32_t { kToviIsAutoSetSkinId = 0 };

  Style(FrameworkElement* owner, const Yorb::Misc::Utf8String& resourceName,
        const Yorb::Misc::Utf8String& markupText);
  ~Style() override;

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

}  // namespace Tovi::Templates
