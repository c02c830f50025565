// Loading on the calling thread: text in memory and files, through the
// installed markup object factory or a given markup object.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Component/source/Tovi/Markup/XamlReader.h"
#include "tests/Component/source/Tovi/Markup/FakeMarkupObject.h"
#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"

namespace {

using Window = Tovi::Test::WindowDouble;
using Tovi::Controls::ProgressBar;
using Tovi::Markup::XamlControlContainer;
using Tovi::Markup::XamlReader;
using Tovi::Markup::Test::FakeMarkupFactory;
using Tovi::Markup::Test::FakeMarkupObject;
using Tovi::Markup::Test::Length;
using Tovi::Markup::Test::Read;
using Yorb::Misc::Utf8String;

constexpr const char* kMarkup =
    R"(<Window Name="Window_Status" Width="320"><ProgressBar Name="ProgressBar_Hp" Canvas.Left="12"/>)"
    R"(<Label Name="Label_Name"/></Window>)";

TEST(XamlReaderTest, LoadFromMemoryBuildsNamedElementsWithTheirAttributes) {
  FakeMarkupFactory factory;
  std::unique_ptr<XamlControlContainer> container = XamlReader::LoadFromMemory(kMarkup, Length(kMarkup));
  ASSERT_NE(container, nullptr);
  Window* window = nullptr;
  ProgressBar* bar = nullptr;
  container->FindWindow(Utf8String("Window_Status"), window);
  container->FindProgressBar(Utf8String("ProgressBar_Hp"), bar);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(container->GetRootWindow(), window);
  EXPECT_EQ(container->GetFirstElement(), window);
  EXPECT_EQ(bar->GetParent(), window);
  EXPECT_EQ(Read(*window, "Width"), "320.000000");
  EXPECT_EQ(Read(*bar, "Canvas.Left"), "12.000000");
  EXPECT_EQ(factory.GetCreatedCount(), 1);
  container.reset();
  EXPECT_EQ(XamlControlContainer::FlushReleaseQueue(), 1u) << "the window, with its children";
}

TEST(XamlReaderTest, TextWithoutADocumentElementLeavesTheContainerEmpty) {
  FakeMarkupFactory factory;
  struct EmptyCase {
    const char* name;
    const char* text;
    std::uint32_t size;
  };
  const EmptyCase cases[] = {
      {"no data", nullptr, 10},
      {"empty text", "", 0},
      {"only a comment", "<!-- nothing -->", Length("<!-- nothing -->")},
      {"only text", "plain words", Length("plain words")},
  };
  for (const EmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<XamlControlContainer> container = XamlReader::LoadFromMemory(c.text, c.size);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetFirstElement(), nullptr);
    EXPECT_EQ(container->GetNameCount(), 0u);
  }
  EXPECT_EQ(factory.GetCreatedCount(), 0);
}

TEST(XamlReaderTest, AGivenMarkupObjectDoesTheWalkInsteadOfTheFactory) {
  FakeMarkupFactory factory;
  {
    XamlControlContainer container;
    FakeMarkupObject markup(container, nullptr, nullptr);
    XamlReader::Parse(kMarkup, Length(kMarkup), container, &markup);
    EXPECT_EQ(factory.GetCreatedCount(), 0);
    EXPECT_NE(container.GetRootWindow(), nullptr);
  }
  EXPECT_EQ(XamlControlContainer::FlushReleaseQueue(), 1u);
}

TEST(XamlReaderTest, WithoutAFactoryNothingIsBuilt) {
  // The toolkit's registration installs one; take it away for this test.
  Tovi::Markup::MarkupObjectFactory* installed = Tovi::Markup::MarkupObjectFactory::SetDefault(nullptr);
  std::unique_ptr<XamlControlContainer> container = XamlReader::LoadFromMemory(kMarkup, Length(kMarkup));
  Tovi::Markup::MarkupObjectFactory::SetDefault(installed);
  EXPECT_EQ(container->GetFirstElement(), nullptr);
}

TEST(XamlReaderTest, LoadFromFileReadsTheWholeFileAndAnUnreadableOneGivesAnEmptyContainer) {
  FakeMarkupFactory factory;
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("corvane_markup_" + std::to_string(::getpid()) + ".xml");
  {
    std::ofstream file(path, std::ios::binary);
    file << kMarkup;
  }
  std::unique_ptr<XamlControlContainer> loaded = XamlReader::LoadFromFile(Utf8String(path.string()));
  std::filesystem::remove(path);
  Window* window = nullptr;
  loaded->FindWindow(Utf8String("Window_Status"), window);
  EXPECT_NE(window, nullptr);

  std::unique_ptr<XamlControlContainer> missing = XamlReader::LoadFromFile(Utf8String(path.string()));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->GetNameCount(), 0u);
  loaded.reset();
  XamlControlContainer::FlushReleaseQueue();
}

// Program paths ("\\system\\...") are found below the toolkit's directory,
// by the blocking and the background load alike; system paths keep working
// (the test above).
class XamlReaderToolkitPathTest : public Tovi::Utility::ToolkitFileTest {};

TEST_F(XamlReaderToolkitPathTest, ProgramPathsLoadFromBelowTheToolkitDirectory) {
  FakeMarkupFactory factory;
  WriteToolkit("system/errordialog/Dialog.form", kMarkup);
  std::unique_ptr<XamlControlContainer> loaded =
      XamlReader::LoadFromFile(Utf8String("\\system\\errordialog\\Dialog.form"));
  Window* window = nullptr;
  loaded->FindWindow(Utf8String("Window_Status"), window);
  EXPECT_NE(window, nullptr);
  std::unique_ptr<XamlControlContainer> missing =
      XamlReader::LoadFromFile(Utf8String("\\system\\errordialog\\None.form"));
  EXPECT_EQ(missing->GetNameCount(), 0u);

  XamlReader reader;
  EXPECT_FALSE(reader.LoadFromFileAsync(Utf8String("\\system\\errordialog\\None.form")))
      << "a background load needs the file to exist";
  loaded.reset();
  XamlControlContainer::FlushReleaseQueue();
}

}  // namespace
