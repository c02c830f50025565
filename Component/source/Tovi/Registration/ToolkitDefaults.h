#pragma once

#include <array>
#include <string_view>

#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Registration {

// Constants that need no construction: the zero values the text readers of
// vectors, time spans and float rectangles start from, and the empty float
// rectangle that stands for no rectangle.
inline constexpr Vector kZeroVector{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr TimeSpan kZeroTimeSpan{};
inline constexpr RectTemplate<float> kZeroRect{};
inline constexpr RectTemplate<float> kNoRect{};

// One no-break space (U+00A0): the text an '@' reference resolves to while
// it cannot be resolved yet.
inline constexpr std::string_view kUnresolvedReferenceText = "\xC2\xA0";

// Type and part names.
inline constexpr std::string_view kControlTemplateTypeName = "ControlTemplate";
inline constexpr std::string_view kDataTemplateTypeName = "DataTemplate";
inline constexpr std::string_view kSelectedContentPartName = "SelectedContent";
inline constexpr std::string_view kHeaderPartName = "Header";

// The default objects the registration builds, after the property tables.
// Those of classes that do not exist yet (the default font family, the
// converter registry, the containers of InputElement, Window, DesktopWindow
// and ItemContainerGenerator) come with their classes.
struct ToolkitDefaults {
  ToolkitDefaults();

  // The base directories of the toolkit's file-name resolution; empty until
  // the host sets them.
  static constexpr std::size_t kBaseDirectoryCount = 3;
  std::array<Yorb::Misc::Utf8String, kBaseDirectoryCount> baseDirectories;
  Yorb::Misc::Utf8String unresolvedReference;
  Yorb::Misc::Utf8String controlTemplateTypeName;
  Yorb::Misc::Utf8String dataTemplateTypeName;
  Yorb::Misc::Utf8String selectedContentPartName;
  Yorb::Misc::Utf8String headerPartName;
};

}  // namespace Tovi::Registration
