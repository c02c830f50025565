// A whole form as the data builders write it, read by the toolkit's reader
// and checked element by element: a window whose grid has three column
// definitions and holds a named and an unnamed element, resources that two
// elements load from one file, and a key binding whose command target names
// an element written after it, with a command parameter extension.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tests/tools/UiMarkup/UiMarkupTestSupport.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Tovi::Markup::Elements::written_form_test {

using Test::AutomaticName;
using Test::Named;
using Tools::UiMarkup::MarkupElement;
using Yorb::Misc::Utf8String;

constexpr const char* kSharedFile = "shared_templates.xml";

std::string Write(const MarkupElement& root, const std::string& fixtureName) {
  std::string text;
  std::string error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) << error;
  std::string message;
  EXPECT_TRUE(Tools::UiMarkup::test_support::XmllintAccepts(fixtureName, text, &message)) << message;
  return text;
}

std::string WriteDictionary() {
  MarkupElement dictionary = Tools::UiMarkup::MakeResourceDictionary();
  Tools::UiMarkup::AddControlTemplate(dictionary, "Framed", "Button").Add("Border");
  return Write(dictionary, "written_form_dictionary");
}

// The form: every element the reader walks is numbered in the comments, in
// the order of the walk counter (the document node itself takes 0).
std::string WriteForm() {
  MarkupElement window = Tools::UiMarkup::MakeWindow("Main");                            // 1
  Tools::UiMarkup::AddResourceSources(window, {kSharedFile});                            // 2, 3
  MarkupElement& binding = Tools::UiMarkup::AddKeyBinding(window, "Return", "Confirm");  // 4, 5
  binding.Set("Modifiers", "Control+Shift");
  binding.Set("CommandParameter", "{CommandParameter Int,3,4}");
  binding.Set("CommandTarget", "{Binding ElementName=Later}");
  MarkupElement& grid = window.Add("Grid");  // 6
  grid.Set("Name", "Layout");
  Tools::UiMarkup::AddColumnDefinitions(grid, {"40", "Auto", "2*"});           // 7, 8, 9, 10
  Tools::UiMarkup::AddResourceSources(grid, {kSharedFile});                    // 11, 12
  grid.Add("TextBlock").Set("Grid.Column", "1").SetText("Hello & <welcome>");  // 13, unnamed
  grid.Add("Button").Set("Name", "Later").Set("Grid.Column", "0x2");           // 14
  return Write(window, "written_form");
}

class WrittenFormTest : public Tovi::Utility::ToolkitFileTest {
 protected:
  void SetUp() override {
    ToolkitFileTest::SetUp();
    XamlControlContainer::FlushReleaseQueue();
    WriteToolkit(kSharedFile, WriteDictionary());
  }
  void TearDown() override {
    XamlControlContainer::FlushReleaseQueue();
    ToolkitFileTest::TearDown();
  }
};

TEST_F(WrittenFormTest, EveryElementOfTheWrittenFormIsBuiltAsWritten) {
  const std::size_t cachedBefore = XmlData::ResourceDictionary::GetSharedDocumentCount();
  const std::string form = WriteForm();
  std::unique_ptr<XamlControlContainer> container =
      XamlReader::LoadFromMemory(form.data(), static_cast<std::uint32_t>(form.size()));
  ASSERT_NE(container, nullptr);

  // The window is the root window and the first element.
  auto* window = Named<Controls::Window>(*container, "Main");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(container->GetRootWindow(), window);
  EXPECT_EQ(container->GetFirstElement(), window);

  // The grid: its window's content, three columns in document order.
  auto* grid = Named<Controls::Grid>(*container, "Layout");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(window->GetContent().GetElement(), grid);
  EXPECT_TRUE(window->GetContent().IsOwned());
  ASSERT_EQ(grid->GetColumnCount(), 3);
  EXPECT_EQ(grid->GetColumnDefinition(0).GetLength(), (GridLength{GridUnit::kPixel, 40.0f}));
  EXPECT_EQ(grid->GetColumnDefinition(1).GetLength().unit, GridUnit::kAuto);
  EXPECT_EQ(grid->GetColumnDefinition(2).GetLength(), (GridLength{GridUnit::kStar, 2.0f}));
  EXPECT_EQ(grid->GetChildren().Count(), 2);

  // The unnamed text block is registered under its walk count; the escaped
  // text arrives as written.
  auto* text = Named<Controls::TextBlock>(*container, AutomaticName(13));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLogicalParent(), grid);
  EXPECT_EQ(text->GetText(), Utf8String("Hello & <welcome>"));
  EXPECT_EQ(Controls::Grid::GetLayoutPosition(*text).column, 1);

  auto* later = Named<Controls::Button>(*container, "Later");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetLogicalParent(), grid);
  EXPECT_EQ(Controls::Grid::GetLayoutPosition(*later).column, 2) << "\"0x2\" read with the automatic base";

  // One parsed document serves both elements' resources.
  ASSERT_EQ(XmlData::GetResourceDictionaryCount(*window), 1u);
  ASSERT_EQ(XmlData::GetResourceDictionaryCount(*grid), 1u);
  EXPECT_EQ(XmlData::ResourceDictionary::GetSharedDocumentCount(), cachedBefore + 1);
  Utf8String sharedPath("\\");
  sharedPath += kSharedFile;
  EXPECT_EQ(XmlData::ResourceDictionary::GetSharedUseCount(sharedPath), 2u);
  EXPECT_EQ(XmlData::GetResourceDictionary(*window, 0)->GetDocument(),
            XmlData::GetResourceDictionary(*grid, 0)->GetDocument());

  // The key binding: its gesture, the form's command, the parameter and the
  // target resolved at the end of the form although written before it.
  Input::InputBindingCollection* bindings = Input::FindInputBindings(*window);
  ASSERT_NE(bindings, nullptr);
  ASSERT_EQ(bindings->Size(), 1u);
  auto* key = dynamic_cast<Input::KeyBinding*>(bindings->At(0));
  ASSERT_NE(key, nullptr);
  auto* gesture = dynamic_cast<const Input::KeyGesture*>(key->GetGesture());
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(gesture->GetKey(), 13);
  EXPECT_EQ(gesture->GetModifiers(), 6u) << "Control 2 and Shift 4";
  ASSERT_NE(key->GetCommand(), nullptr);
  EXPECT_EQ(key->GetCommand()->GetNameView(), "Confirm");
  EXPECT_EQ(container->GetCommandCount(), 1u);
  EXPECT_EQ(key->GetParameter().kind, Input::CommandParameter::kKindTwoIntegers);
  EXPECT_EQ(key->GetParameter().value1, 3);
  EXPECT_EQ(key->GetParameter().value2, 4);
  EXPECT_EQ(key->GetCommandTarget(), static_cast<InputElement*>(later));

  container.reset();
  XamlControlContainer::FlushReleaseQueue();
  EXPECT_EQ(XmlData::ResourceDictionary::GetSharedUseCount(sharedPath), 0u) << "released with the elements";
  EXPECT_EQ(XmlData::ResourceDictionary::GetSharedDocumentCount(), cachedBefore);
}

}  // namespace Tovi::Markup::Elements::written_form_test
