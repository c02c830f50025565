#pragma once

#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/Data/BindingBase.h"
#include "Component/source/Tovi/Data/BindingExpression.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Data {

// A binding with a mode and the texts of its expression. Values move as
// text: read by property name, optionally through the converter, narrowed
// by the XPath, and written at the local level, where an equal value is
// not written again; that ends the echo of a two-way binding.
class Binding : public BindingBase {
 public:
  // Nested updates of one binding beyond this depth are a converter pair
  // that never settles: the update stops instead of recursing on.
  static constexpr int kMaxUpdateDepth = 8;

  Binding();

  BindingMode GetMode() const { return mode_; }
  void SetMode(BindingMode mode) { mode_ = mode; }

  // The texts of the expression.
  Yorb::Misc::Utf8String elementName;
  Yorb::Misc::Utf8String converterParameter;
  Yorb::Misc::Utf8String backConverterParameter;
  Yorb::Misc::Utf8String path;
  Yorb::Misc::Utf8String sourceKey;
  Yorb::Misc::Utf8String bindingName;

  // An owned binding that leaves its last map while one of its updates
  // runs (a write destroyed one of its elements) dies when the update
  // returns, not under it.
  void LeaveContainer(SharedItemContainerBase& container) override;

  void OnValueChanged(const DependencyProperty& property, const DependencyObject& object) override;
  // The first transfer, once Source, Target and the target property are
  // known: to the source in OneWayToSource, to the target otherwise.
  void Activate() override;
  void UpdateTarget();
  void UpdateSource();

 private:
  // True when the update may run (the depth is within the bound); it then
  // counts one level, which Leave ends.
  bool Enter();
  // Ends a level; false when the binding was deleted (the caller returns).
  bool Leave();
  // The name the target property is read and written by: an attached
  // property's full name ("Canvas.Left") on its element, else the short name.
  std::string_view TargetName() const;

  BindingMode mode_ = BindingMode::kDefault;
  int depth_ = 0;
  bool deleteAfterUpdate_ = false;
};

}  // namespace Tovi::Data
