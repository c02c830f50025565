#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Component/source/Tovi/DependencyProperty.h"

namespace Tovi {

class AttachedPropertyRegisterBase;

// The toolkit's attached properties, in the order their registers are
// built and entered in a thread's context.
enum class AttachedPropertyId : std::size_t {
  IntDataValue0,
  IntDataValue1,
  IntDataValue2,
  IntDataValue3,
  StringDataValue0,
  StringDataValue1,
  StringDataValue2,
  StringDataValue3,
  DesignDataStringValue0,
  DesignDataStringValue1,
  DesignDataStringValue2,
  DesignDataStringValue3,
  FloatDataValue0,
  FloatDataValue1,
  FloatDataValue2,
  FloatDataValue3,
  RenderTransformScaleX,
  RenderTransformScaleY,
  RenderTransformAngleZ,
  CanvasLeft,
  CanvasTop,
  CanvasRight,
  CanvasBottom,
  UIElementExecute,
  DirectionalNavigation,
  IsFocusScope,
  IsInputMethodEnabled,
  InputMethodStatus,
  StoryboardTargetName,
  StoryboardTargetProperty,
};
inline constexpr std::size_t kAttachedPropertyCount = 30;

// The process-wide record of an attached property (its name is the full
// name); every thread's register of the property and all their holders
// share it.
const DependencyProperty& GetAttachedPropertyRecord(AttachedPropertyId id);

// A thread's registers, one per attached property, in table order.
std::vector<std::unique_ptr<AttachedPropertyRegisterBase>> BuildAttachedPropertyRegisters();

}  // namespace Tovi
