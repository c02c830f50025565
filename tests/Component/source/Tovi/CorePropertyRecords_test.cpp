// The property tables of the core and markup classes: names, ids and flags
// row by row, and the class tables' by-name look-up on real objects.

#include "Component/source/Tovi/CorePropertyRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/ClassTables.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace {

using Yorb::Misc::Utf8String;

struct Row {
  std::int32_t id;
  std::string_view name;
  std::uint32_t flags;
};

struct TableCase {
  const char* className;
  Tovi::PropertyRecords (*records)();
  std::vector<Row> rows;
};

std::vector<TableCase> Cases() {
  return {
      {"DependencyObject", Tovi::GetDependencyObjectRecords, {{0, "Name", 0}}},
      {"Visual",
       Tovi::GetVisualRecords,
       {{0, "VisualOffset", 0},
        {1, "VisualChildrenCount", 0},
        {2, "VisualParent", 0},
        {3, "VisualTransform", 0},
        {4, "VisualOpacity", 0},
        {5, "VisualOpacityRed", 0},
        {6, "VisualOpacityGreen", 0},
        {7, "VisualOpacityBlue", 0},
        {8, "VisualClip", 0},
        {9, "VisualVisibility", 0},
        {10, "VisualBounds", 0},
        {11, "ToviDrawOrder", 0}}},
      {"UIElement",
       Tovi::GetUIElementRecords,
       {{0, "DesiredSize", 0},
        {1, "Visibility", 1},
        {2, "IsHitTestVisible", 0},
        {3, "IsRoutedInputEventInactive", 48},
        {4, "Focusable", 0},
        {5, "IsKeyboardFocusWithin", 0},
        {6, "IsEnabled", 48},
        {7, "RenderTransform", 0},
        {10, "RenderTransformOrigin", 0},
        {13, "ClipToBounds", 0},
        {14, "IsMouseOver", 0},
        {15, "IsAnchorWithin", 0}}},
      {"FrameworkElement",
       Tovi::GetFrameworkElementRecords,
       {{2, "ActualHeight", 0},
        {3, "ActualWidth", 0},
        {4, "Height", 2},
        {5, "Width", 2},
        {6, "HorizontalAlignment", 2},
        {7, "VerticalAlignment", 2},
        {8, "MaxHeight", 2},
        {9, "MaxWidth", 2},
        {10, "MinHeight", 2},
        {11, "MinWidth", 2},
        {12, "Margin", 6},
        {13, "Cursor", 0},
        {14, "Anchor", 48},
        {15, "Style", 0},
        {16, "IsScrollContentPanel", 0},
        {17, "DataContext", 48},
        {18, "ToviSkinStatus", 0},
        {19, "ToviImagePartsIndex", 48},
        {20, "ToviStyleControlName", 0},
        {21, "ToviStyleFile", 63},
        {22, "ToviStyle", 63},
        {23, "ToviSkinDirect", 0},
        {24, "ToviSkinIsVisible", 0}}},
      {"Control",
       Tovi::GetControlRecords,
       {{0, "HorizontalContentAlignment", 48},
        {1, "VerticalContentAlignment", 48},
        {2, "Padding", 4},
        {3, "BorderThickness", 4},
        {4, "FontFamily", 0},
        {6, "FontSize", 58},
        {5, "FontType", 58},
        {7, "FontStretch", 58},
        {8, "FontStyle", 58},
        {9, "FontWeight", 58},
        {10, "FontHeightSpacing", 58},
        {11, "Foreground", 56},
        {12, "FontEdgeColor", 56},
        {13, "FontEdge", 58},
        {14, "TabIndex", 0},
        {15, "IsTabStop", 0},
        {16, "Background", 56},
        {17, "Template", 0}}},
      {"ContentControl", Tovi::GetContentControlRecords, {{0, "Content", 0}, {1, "ContentTemplate", 0}}},
      {"ContentLabel", Tovi::GetContentLabelRecords, {{0, "Text", 10}}},
      {"Window",
       Tovi::GetWindowRecords,
       {{0, "Left", 0},
        {1, "Top", 0},
        {2, "ToviLeftOffset", 4},
        {3, "ToviTopOffset", 4},
        {4, "DragMode", 0},
        {5, "ResizeMode", 0},
        {6, "DialogResult", 0},
        {7, "Owner", 0},
        {8, "IsActive", 0},
        {9, "Title", 0},
        {10, "LogicalFocus", 0},
        {11, "OwnedWindows", 0},
        {12, "IsModal", 0},
        {13, "ToviStartupHorizontalAlignment", 0},
        {14, "ToviStartupVerticalAlignment", 0},
        {15, "ToviModalOrder", 0},
        {16, "ConsumedCommand", 0},
        {17, "ToviIsEnableInput", 0},
        {18, "ToviLayoutScale", 2},
        {19, "ToviModalGroup", 0}}},
      {"AnchorElement", Tovi::GetAnchorElementRecords, {{1, "Parent", 0}}},
      {"Style", Tovi::GetStyleRecords, {{0, "ToviIsAutoSetSkin", 0}}},
      {"Condition", Tovi::GetConditionRecords, {{0, "Property", 0}, {1, "Value", 0}, {2, "ToviOperator", 0}}},
  };
}

TEST(CorePropertyRecordsTest, EachClassListsItsRowsInTableOrder) {
  for (const TableCase& table : Cases()) {
    SCOPED_TRACE(table.className);
    const Tovi::PropertyRecords records = table.records();
    ASSERT_EQ(records.size(), table.rows.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(records[i]->name, table.rows[i].name);
      EXPECT_EQ(records[i]->id, table.rows[i].id);
      EXPECT_EQ(records[i]->flags, table.rows[i].flags);
    }
  }
}

TEST(CorePropertyRecordsTest, IdsAreUniqueWithinEachClass) {
  for (const TableCase& table : Cases()) {
    SCOPED_TRACE(table.className);
    std::vector<std::int32_t> ids;
    for (const Tovi::DependencyProperty* record : table.records()) {
      EXPECT_EQ(std::count(ids.begin(), ids.end(), record->id), 0) << record->name;
      ids.push_back(record->id);
    }
  }
}

TEST(CorePropertyRecordsTest, EdgeRowsKeepTheirPlaces) {
  const Tovi::PropertyRecords control = Tovi::GetControlRecords();
  EXPECT_STREQ(control[5]->name, "FontSize");
  EXPECT_EQ(control[5]->id, 6);
  EXPECT_STREQ(control[6]->name, "FontType");
  EXPECT_EQ(control[6]->id, 5);

  for (const std::int32_t missing : {8, 9, 11, 12}) {
    for (const Tovi::DependencyProperty* record : Tovi::GetUIElementRecords()) {
      EXPECT_NE(record->id, missing) << record->name;
    }
  }
}

// An element that carries the window class's table for record look-ups
// only (the window class lives above the core; its values are never read
// through this element).
class WindowRecordsProbe final : public Tovi::FrameworkElement {
 public:
  WindowRecordsProbe() { AttachClassTable(Tovi::ClassTable::kWindow); }
};

// The registered class tables, as objects of the classes see them.
TEST(CorePropertyRecordsTest, ObjectsFindTheirClassesRecordsByName) {
  WindowRecordsProbe window;
  struct Lookup {
    const char* name;
    std::int32_t id;
    std::uint32_t flags;
  };
  const Lookup lookups[] = {{"Name", 0, 0},
                            {"isEnabled", 6, 48},
                            {"ToviStyle", 22, 63},
                            {"Left", 0, 0},
                            {"ToviLayoutScale", 18, 2}};
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.name);
    const Tovi::DependencyProperty* property = nullptr;
    ASSERT_NE(window.FindProperty(lookup.name, property), nullptr);
    EXPECT_EQ(property->id, lookup.id);
    EXPECT_EQ(property->flags, lookup.flags);
  }
  const Tovi::DependencyProperty* property = nullptr;
  EXPECT_EQ(window.FindProperty("FontSize", property), nullptr)
      << "Control's records belong to controls only";

  Tovi::FrameworkElement element;
  EXPECT_EQ(element.FindProperty("Left", property), nullptr) << "a window's records are not an element's";
  EXPECT_EQ(element.GetPropertyTypeKind("NoSuchProperty"), Tovi::kMissingPropertyKind);
}

TEST(CorePropertyRecordsTest, TextReadsOfUnknownIdsAnswerFalse) {
  Tovi::FrameworkElement element;
  const Tovi::DependencyPropertyInfoBase* table =
      Tovi::ClassTableDirectory::Get().Find(Tovi::ClassTable::kFrameworkElement);
  ASSERT_NE(table, nullptr);
  Utf8String text;
  EXPECT_FALSE(table->GetValueAsString(element, 0, text));
  EXPECT_FALSE(table->GetValueAsString(element, 1, text));

  const Tovi::DependencyPropertyInfoBase* names =
      Tovi::ClassTableDirectory::Get().Find(Tovi::ClassTable::kDependencyObject);
  ASSERT_NE(names, nullptr);
  ASSERT_TRUE(element.SetValueFromString("Name", Utf8String("root"), Tovi::Local));
  ASSERT_TRUE(names->GetValueAsString(element, 0, text));
  EXPECT_STREQ(text.GetBuffer(), "root");
  EXPECT_FALSE(names->GetValueAsString(element, 1, text));
}

}  // namespace
