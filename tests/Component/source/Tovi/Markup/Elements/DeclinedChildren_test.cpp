// Nested elements a receiver declines stay with the markup's container: they
// keep their names while it lives and are deleted with its release, once;
// the ones a receiver takes go with the receiver.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/ItemsControl.h"
#include "Component/source/Tovi/Controls/TabControl.h"
#include "Component/source/Tovi/XmlData/LiveXmlDocuments.h"
#include "Component/source/Xml/DOM_Node.h"
#include "tests/Component/source/Tovi/Markup/MarkupTestForms.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Markup::Elements::declined_children_test {

using Component::Xml::DOM_Document;
using Component::Xml::DOM_Element;
using Test::LoadForm;
using Test::Named;
using Test::Release;

// A one-item document listed with the thread, and the markup text that
// names its root as an items source.
class ListedItems {
 public:
  ListedItems() {
    root_ = new DOM_Element();
    root_->SetName(Yorb::Misc::Utf8String("items"));
    auto* item = new DOM_Element();
    item->SetName(Yorb::Misc::Utf8String("item"));
    root_->AppendChild(item);
    document_.AppendChild(root_);
    listed_ = std::make_unique<XmlData::LiveXmlDocument>(document_);
    Yorb::Misc::Utf8String text;
    XmlData::FormatXmlElement(root_, text);
    text_.assign(text.GetBuffer(), text.GetByteLength());
  }

  const std::string& Text() const { return text_; }

 private:
  DOM_Document document_;
  DOM_Element* root_ = nullptr;
  std::unique_ptr<XmlData::LiveXmlDocument> listed_;
  std::string text_;
};

class DeclinedChildrenTest : public Test::ReleasePassTest {
 protected:
  ListedItems items_;
};

struct Case {
  const char* name;
  // "@" stands for the listed items source.
  std::string markup;
  // Named elements the receiver declines: each is released on its own.
  std::vector<std::string> declined;
  // Named elements the receiver (or a declined element) takes.
  std::vector<std::string> taken;
};

std::string WithSource(std::string markup, const std::string& source) {
  const std::size_t at = markup.find('@');
  return at == std::string::npos ? markup : markup.replace(at, 1, source);
}

TEST_F(DeclinedChildrenTest, DeclinedElementsStayNamedUntilTheReleaseThatDeletesThemOnce) {
  const Case cases[] = {
      {"tab control, not a tab item", R"(<TabControl Name="R"><Button Name="D"/></TabControl>)", {"D"}, {}},
      {"tab control, a tab item", R"(<TabControl Name="R"><TabItem Name="T"/></TabControl>)", {}, {"T"}},
      {"tab control, declined then taken",
       R"(<TabControl Name="R"><Label Name="D"/><TabItem Name="T"/><Border Name="E"/></TabControl>)",
       {"D", "E"},
       {"T"}},
      {"tab control, a declined panel keeps its own children",
       R"(<TabControl Name="R"><StackPanel Name="D"><Button Name="In"/><TextBlock Name="In2"/></StackPanel>)"
       R"(</TabControl>)",
       {"D"},
       {"In", "In2"}},
      {"list box with an items source",
       R"(<ListBox Name="R" ItemsSource="@"><ListBoxItem Name="D"/></ListBox>)",
       {"D"},
       {}},
      {"list box without one", R"(<ListBox Name="R"><ListBoxItem Name="T"/></ListBox>)", {}, {"T"}},
      {"combo box with an items source",
       R"(<ComboBox Name="R" ItemsSource="@"><ComboBoxItem Name="D"/><Button Name="E"/></ComboBox>)",
       {"D", "E"},
       {}},
      {"content control with a content template",
       R"(<ContentControl Name="R" ContentTemplate="{StaticResource Card}"><Button Name="D"/></ContentControl>)",
       {"D"},
       {}},
      {"content control without one",
       R"(<ContentControl Name="R"><Button Name="T"/></ContentControl>)",
       {},
       {"T"}},
      {"button with a content template",
       R"(<Button Name="R" ContentTemplate="{StaticResource Card}"><Grid Name="D"><Label Name="In"/></Grid></Button>)",
       {"D"},
       {"In"}},
      {"window with a content template",
       R"(<Window Name="R" ContentTemplate="{StaticResource Card}"><StackPanel Name="D"/></Window>)",
       {"D"},
       {}},
      {"tab item with a content template",
       R"(<TabItem Name="R" ContentTemplate="{StaticResource Card}"><Image Name="D"/></TabItem>)",
       {"D"},
       {}},
      {"panel", R"(<StackPanel Name="R"><Button Name="T"/><Canvas Name="U"/></StackPanel>)", {}, {"T", "U"}},
      {"border", R"(<Border Name="R"><Button Name="T"/></Border>)", {}, {"T"}},
      {"popup", R"(<Popup Name="R"><Button Name="T"/></Popup>)", {}, {"T"}},
      {"content presenter", R"(<ContentPresenter Name="R"><Button Name="T"/></ContentPresenter>)", {}, {"T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto container = LoadForm(WithSource(c.markup, items_.Text()));
    FrameworkElement* receiver = Named(*container, "R");
    ASSERT_NE(receiver, nullptr);
    if (auto* list = dynamic_cast<Controls::ItemsControl*>(receiver);
        list != nullptr && c.markup.find('@') != std::string::npos) {
      ASSERT_NE(list->GetItemsSource(), nullptr) << "the form's items source is read before its items";
    }
    for (const std::string& name : c.declined) {
      FrameworkElement* element = Named(*container, name);
      ASSERT_NE(element, nullptr) << name << " keeps its name while the container lives";
      EXPECT_EQ(element->GetParent(), nullptr) << name << " is attached to nothing";
    }
    for (const std::string& name : c.taken) {
      EXPECT_NE(Named(*container, name), nullptr) << name;
    }
    // The receiver and every declined element, each deleted once (a second
    // delete or a leak fails under the address sanitizer).
    EXPECT_EQ(Release(container), 1 + c.declined.size());
  }
}

TEST_F(DeclinedChildrenTest, ReceiversAnswerWhetherTheyTookTheElement) {
  Controls::TabControl tabs;
  Markup::IAddChild& tabsReceiver = tabs;
  Controls::ContentControl plain;
  EXPECT_FALSE(tabsReceiver.AddChild(&plain)) << "a tab control takes tab items only";
  EXPECT_EQ(plain.GetParent(), nullptr);
  Controls::ItemsControl bare;
  Markup::IAddChild& bareReceiver = bare;
  EXPECT_FALSE(bareReceiver.AddChild(&plain)) << "an items control without a generator keeps nothing";
  EXPECT_EQ(plain.GetParent(), nullptr);

  Controls::ContentControl templated;
  ASSERT_TRUE(templated.SetValueFromString("ContentTemplate", Yorb::Misc::Utf8String("Card"), Local));
  Controls::ContentControl nested;
  Markup::IAddChild& templatedReceiver = templated;
  EXPECT_FALSE(templatedReceiver.AddChild(&nested));
  EXPECT_EQ(templated.GetContent().GetElement(), nullptr);
  EXPECT_EQ(nested.GetParent(), nullptr);
  EXPECT_FALSE(templatedReceiver.AddChild(nullptr));
}

// A desktop written inside a panel is read into, never handed to the panel:
// the panel would own the program's desktop and delete it with itself.
TEST_F(DeclinedChildrenTest, ADesktopInsideAPanelStaysTheProgramsOwn) {
  Controls::DesktopWindow desktop;
  auto container =
      LoadForm(R"(<Grid Name="G"><DesktopWindow Width="3"><Button Name="B"/></DesktopWindow></Grid>)");
  auto* grid = Named<Controls::Grid>(*container, "G");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetChildren().Count(), 0);
  EXPECT_EQ(desktop.GetParent(), nullptr);
  EXPECT_EQ(container->GetRootWindow(), &desktop);
  EXPECT_NE(Named<Controls::Button>(*container, "B"), nullptr);
  // The grid alone is released; the button went to the desktop.
  EXPECT_EQ(Release(container), 1u);
  EXPECT_EQ(desktop.GetParent(), nullptr);
}

}  // namespace Tovi::Markup::Elements::declined_children_test
