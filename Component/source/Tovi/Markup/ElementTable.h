#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Markup {

class IAddChild;
class MarkupObject;

// How a row's tag is compared with a child element's tag.
enum class TagMatch : std::uint8_t {
  kWhole,   // the whole tag, ignoring ASCII case
  kInside,  // anywhere inside the tag, ignoring ASCII case
  kExact,   // the whole tag, byte for byte
};

// What a row makes.
enum class RowKind : std::uint8_t {
  kElement,          // a toolkit element, through the registered creator
  kInputBindings,    // the element's input bindings
  kResources,        // the element's resource dictionaries
  kTemplate,         // the element's template
  kRenderTransform,  // the element's render transform
  kDataBinding,      // a binding on the element
  kRoutedCommand,    // a routed command
  kSetter,           // a style setter
};

// Which child-adding interface a new element offers its nested elements.
enum class ChildInterface : std::uint8_t { kNone, kContent, kPanel };

struct ElementRow {
  const char* tag;
  TagMatch match;
  RowKind kind;
  ChildInterface childInterface;
  // The row is skipped for a markup object without an element.
  bool needsElement;
  // A window row: the container's root window is this element after its
  // subtree.
  bool rootWindow;
};

// The rows of the element table in their order: the first row a tag
// matches decides what it makes.
std::span<const ElementRow> GetElementRows();
inline constexpr std::size_t kElementRowCount = 42;

// The index of the first row `tag` matches, or -1. Rows that need an
// element are passed over when `hasElement` is false.
int FindElementRow(const char* tag, bool hasElement);

// The per-position writes of the layout attributes.
enum class GridField : std::uint8_t { kColumn, kRow, kColumnSpan, kRowSpan };

// What makes an element row's element: the toolkit's element classes sit
// above the markup reader, so a library above them registers one creator
// per element row, by the row's tag.
struct ElementCreator {
  // The row's element: a new one the markup owns from now on (or an
  // existing one for the desktop row); null reads the subtree without one.
  FrameworkElement* (*create)() = nullptr;
  // Reads the element with a markup object of its own (the grid's and the
  // icon control's readers); null reads it with a plain markup object.
  void (*read)(MarkupObject& parent, FrameworkElement* element, IAddChild* addChild,
               const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) = nullptr;
};

// The creators of the element rows and the writers of the layout positions,
// installed for the whole process before the first load.
class ElementCreators {
 public:
  using GridPositionWriter = void (*)(FrameworkElement& element, GridField field, std::int32_t value);
  // Reads the side from its name (the dock panel's own parser).
  using DockWriter = void (*)(FrameworkElement& element, const char* side);

  // Registers the creator of the element row named `tag` (as the table
  // writes it). False when no element row has that name.
  bool Register(std::string_view tag, const ElementCreator& creator);
  // The creator of row `row`, or null when none is registered.
  const ElementCreator* Find(std::size_t row) const;

  GridPositionWriter gridPosition = nullptr;
  DockWriter dock = nullptr;

  // The installed creators, or null (element rows then make nothing).
  static const ElementCreators* GetInstalled();
  // Installs `creators` (null removes them); answers the ones replaced.
  static const ElementCreators* Install(const ElementCreators* creators);

 private:
  std::array<ElementCreator, kElementRowCount> creators_{};
};

}  // namespace Tovi::Markup
