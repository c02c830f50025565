#pragma once

#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// The new render size an element's OnRenderSizeChanged receives.
struct SizeChangedInfo {
  SizeChangedInfo() = default;
  SizeChangedInfo(float width, float height) : newWidth(width), newHeight(height) {}
  virtual ~SizeChangedInfo() = default;
  SizeChangedInfo(const SizeChangedInfo&) = default;
  SizeChangedInfo& operator=(const SizeChangedInfo&) = default;

  float newWidth = 0.0f;
  float newHeight = 0.0f;
};

// A routed change of a value from `oldValue` to `newValue`.
template <class T>
struct RoutedPropertyChangedEventArgs : RoutedEventArgs {
  RoutedPropertyChangedEventArgs(const RoutedEvent* event, Object* sender, T oldValue_, T newValue_)
      : RoutedEventArgs(event), oldValue(oldValue_), newValue(newValue_) {
    source = sender;
  }

  T oldValue;
  T newValue;
};

// DependencyPropertyChanged: the property that changed on the source
// element and its new value as text.
struct DependencyPropertyChangedRoutedEventArgs : RoutedEventArgs {
  using RoutedEventArgs::RoutedEventArgs;

  const DependencyProperty* property = nullptr;
  Yorb::Misc::Utf8String newValue;
};

}  // namespace Tovi
