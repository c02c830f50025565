#include "Component/source/Tovi/Markup/ElementTable.h"

#include <atomic>
#include <cstring>

#include "Component/source/Tovi/Common.h"

namespace Tovi::Markup {

namespace {

using enum TagMatch;
using enum RowKind;
using enum ChildInterface;

constexpr ElementRow kElementRows[] = {
    {"Window", kWhole, kElement, kContent, false, true},
    {"DesktopWindow", kWhole, kElement, kContent, false, true},
    {"ContentControl", kWhole, kElement, kContent, false, false},
    {"Border", kWhole, kElement, kPanel, false, false},
    {"Grid", kWhole, kElement, kPanel, false, false},
    {"Button", kWhole, kElement, kContent, false, false},
    {"Label", kWhole, kElement, kContent, false, false},
    {"TextBox", kWhole, kElement, kNone, false, false},
    {"TextBlock", kWhole, kElement, kNone, false, false},
    {"ProgressBar", kWhole, kElement, kNone, false, false},
    {"RadioButton", kWhole, kElement, kContent, false, false},
    {"CheckBox", kWhole, kElement, kContent, false, false},
    {"ToggleButton", kWhole, kElement, kContent, false, false},
    {"RepeatButton", kWhole, kElement, kContent, false, false},
    {"ComboBox", kWhole, kElement, kContent, false, false},
    {"ListBox", kWhole, kElement, kContent, false, false},
    {"StackPanel", kWhole, kElement, kPanel, false, false},
    {"VirtualizingStackPanel", kWhole, kElement, kPanel, false, false},
    {"WrapPanel", kWhole, kElement, kPanel, false, false},
    {"Popup", kWhole, kElement, kPanel, false, false},
    {"Canvas", kWhole, kElement, kPanel, false, false},
    {"DockPanel", kWhole, kElement, kPanel, false, false},
    {"ScrollBar", kWhole, kElement, kNone, false, false},
    {"Slider", kWhole, kElement, kNone, false, false},
    {"Image", kWhole, kElement, kNone, false, false},
    {"ListBoxItem", kWhole, kElement, kContent, false, false},
    {"ComboBoxItem", kWhole, kElement, kContent, false, false},
    {"ContentPresenter", kWhole, kElement, kPanel, false, false},
    {"HeaderedContentControl", kWhole, kElement, kContent, false, false},
    {"TabItem", kWhole, kElement, kContent, false, false},
    {"TabControl", kWhole, kElement, kContent, false, false},
    {"TabPanel", kWhole, kElement, kPanel, false, false},
    {"IconControl", kWhole, kElement, kNone, false, false},
    {"SparkleControl", kWhole, kElement, kNone, false, false},
    {"ScrollViewer", kWhole, kElement, kContent, false, false},
    {".InputBindings", kInside, kInputBindings, kNone, true, false},
    {".Resources", kInside, kResources, kNone, true, false},
    {".Template", kInside, kTemplate, kNone, true, false},
    {".RenderTransform", kInside, kRenderTransform, kNone, true, false},
    {"Binding", kInside, kDataBinding, kNone, true, false},
    {"RoutedCommand", kInside, kRoutedCommand, kNone, false, false},
    {"Setter", kExact, kSetter, kNone, false, false},
};
static_assert(std::size(kElementRows) == kElementRowCount);

bool RowMatches(const ElementRow& row, const char* tag) {
  switch (row.match) {
    case kWhole:
      return EqualsNoCase(tag, row.tag);
    case kInside:
      return FindNoCase(tag, row.tag) != nullptr;
    case kExact:
      return std::strcmp(tag, row.tag) == 0;
  }
  return false;
}

std::atomic<const ElementCreators*>& InstalledCreators() {
  static std::atomic<const ElementCreators*> creators{nullptr};
  return creators;
}

}  // namespace

std::span<const ElementRow> GetElementRows() {
  return kElementRows;
}

int FindElementRow(const char* tag, bool hasElement) {
  for (std::size_t i = 0; i < kElementRowCount; ++i) {
    const ElementRow& row = kElementRows[i];
    if (row.needsElement && !hasElement) {
      continue;
    }
    if (RowMatches(row, tag)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool ElementCreators::Register(std::string_view tag, const ElementCreator& creator) {
  for (std::size_t i = 0; i < kElementRowCount; ++i) {
    const ElementRow& row = kElementRows[i];
    if (row.kind == kElement && tag == row.tag) {
      creators_[i] = creator;
      return true;
    }
  }
  return false;
}

const ElementCreator* ElementCreators::Find(std::size_t row) const {
  if (row >= kElementRowCount || creators_[row].create == nullptr) {
    return nullptr;
  }
  return &creators_[row];
}

const ElementCreators* ElementCreators::GetInstalled() {
  return InstalledCreators().load(std::memory_order_acquire);
}

const ElementCreators* ElementCreators::Install(const ElementCreators* creators) {
  return InstalledCreators().exchange(creators, std::memory_order_acq_rel);
}

}  // namespace Tovi::Markup
