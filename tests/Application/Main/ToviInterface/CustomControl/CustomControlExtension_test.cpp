// Forms read while the extension lives: every "TextBox" is the
// application's text box, "CustomControl" makes the control its "Type"
// names, and a "TalmereSsdDataReader" resource reads its sheet.

#include "Application/Main/ToviInterface/CustomControl/CustomControlExtension.h"

#include <gtest/gtest.h>

#include <string>

#include "Application/Main/ToviInterface/CustomControl/LabelControls.h"
#include "Application/Main/ToviInterface/CustomControl/MapScreenControl.h"
#include "Application/Main/ToviInterface/CustomControl/NumberInputBox.h"
#include "Application/Main/ToviInterface/CustomControl/TalmereSsdDataReader.h"
#include "Application/Main/ToviInterface/CustomControl/TalmereTextBox.h"
#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/XmlData/ResourceDictionary.h"
#include "MemorySheets.h"

namespace Application::Main::ToviInterface::CustomControl::custom_control_extension_test {

using Yorb::Misc::Utf8String;

class CustomControlExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Tovi::InstallThreadContext();
    registration_ = Tovi::Registration::RegisterToolkit({});
    ASSERT_NE(registration_, nullptr);
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
    context_.sheets = &sheets_;
  }
  void TearDown() override {
    ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
    registration_.reset();
  }

  std::unique_ptr<Tovi::Markup::XamlControlContainer> Load(const std::string& markup) {
    return Tovi::Markup::XamlReader::LoadFromMemory(markup.data(), static_cast<std::uint32_t>(markup.size()));
  }

  template <class T>
  T* Find(Tovi::Markup::XamlControlContainer& form, const char* name) {
    Tovi::FrameworkElement* element = nullptr;
    form.FindName(Utf8String(name), element);
    return dynamic_cast<T*>(element);
  }

  std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
  Tovi::StartupList events_;
  test_support::MemorySheets sheets_;
  CustomControlContext context_;
};

TEST_F(CustomControlExtensionTest, FormsMakeTheApplicationsControls) {
  const std::string markup =
      "<Window Name=\"Root\"><Canvas>"
      "<TextBox Name=\"Input\"/>"
      "<CustomControl Name=\"Date\" Type=\"DateLabel\"/>"
      "<CustomControl Name=\"Map\" Type=\"MapScreenControl\" Scale=\"2\" DisplayMaskId=\"1,2\"/>"
      "<CustomControl Name=\"Odd\" Type=\"NoSuchControl\"/>"
      "<CustomControl Name=\"Rank\" Type=\"NumberInputBox\"/>"
      "</Canvas></Window>";
  {
    CustomControlExtension extension(context_);
    std::unique_ptr<Tovi::Markup::XamlControlContainer> form = Load(markup);
    ASSERT_NE(form, nullptr);
    auto* input = Find<TalmereTextBox>(*form, "Input");
    ASSERT_NE(input, nullptr);
    EXPECT_NE(Find<DateLabel>(*form, "Date"), nullptr);
    auto* map = Find<MapScreenControl>(*form, "Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetFloat(MapScreenControl::kScale), 2.0F);
    EXPECT_EQ(map->GetShownPieces(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Find<Tovi::FrameworkElement>(*form, "Odd"), nullptr);
    EXPECT_NE(Find<NumberInputBox>(*form, "Rank"), nullptr);

    // A composition becomes the prefix; an empty one leaves it; the text goes
    // in as the toolkit's box puts it.
    Tovi::Controls::Primitives::CompositionInputEventArgs composing(nullptr, Utf8String(), Utf8String("ka"),
                                                                    {});
    input->OnTextInput(composing);
    EXPECT_EQ(std::string(input->GetCompositionPrefix().GetBuffer()), "ka");
    Tovi::Controls::Primitives::CompositionInputEventArgs committed(nullptr, Utf8String("KA"), Utf8String(),
                                                                    {});
    input->OnTextInput(committed);
    EXPECT_EQ(std::string(input->GetCompositionPrefix().GetBuffer()), "ka");
    EXPECT_EQ(std::string(input->GetDocumentText().GetBuffer()), "KA");
  }
  // Without the extension a "TextBox" is the toolkit's own again.
  std::unique_ptr<Tovi::Markup::XamlControlContainer> plain = Load(markup);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Find<TalmereTextBox>(*plain, "Input"), nullptr);
  EXPECT_NE(Find<Tovi::Controls::TextBox>(*plain, "Input"), nullptr);
}

TEST_F(CustomControlExtensionTest, ADataReaderResourceReadsItsSheetForBindings) {
  test_support::MemorySheet& sheet = sheets_.Add("levels");
  sheet.AddInts(1, {10, 11});
  sheet.AddInts(2, {20, 21});
  CustomControlExtension extension(context_);
  std::unique_ptr<Tovi::Markup::XamlControlContainer> form = Load(
      "<Window Name=\"Root\"><Window.Resources>"
      "<TalmereSsdDataReader XPath=\"/Levels/Level\" SheetName=\"levels\" XmlFormat=\"A,B\" Row=\"1-\"/>"
      "</Window.Resources></Window>");
  ASSERT_NE(form, nullptr);
  Tovi::FrameworkElement* root = Find<Tovi::FrameworkElement>(*form, "Root");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(Tovi::XmlData::GetResourceDictionaryCount(*root), 1U);
  auto* reader = dynamic_cast<TalmereSsdDataReader*>(Tovi::XmlData::GetResourceDictionary(*root, 0));
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->IsReading());
  reader->ReadStep();
  EXPECT_FALSE(reader->IsReading());
  const Component::Xml::DOM_Node* levels = reader->GetOwnDocument().GetFirstChild();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->GetChildCount(), 2U);
}

}  // namespace Application::Main::ToviInterface::CustomControl::custom_control_extension_test
