// A panel that goes while children it does not own are still in it: the
// children belong to someone else, so they must come out whole (their own
// inner trees untouched) and detached, and outlive the panel safely.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/DockPanel.h"
#include "Component/source/Tovi/Controls/Panel.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/WrapPanel.h"
#include "Component/source/Tovi/FramePass.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"
#include "tests/Component/source/Tovi/LayoutFixture.h"

namespace Tovi::Controls::panel_unowned_children_test {

using Tovi::FrameworkElement;
using Tovi::Test::ProbeElement;
using Yorb::Misc::Utf8String;

// A leaf that tells when it is destroyed.
class Leaf final : public ProbeElement {
 public:
  explicit Leaf(bool* destroyed) : destroyed_(destroyed) {}
  ~Leaf() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

ContentPresenter* PresenterOf(const ContentControl& control) {
  return dynamic_cast<ContentPresenter*>(control.FindContentPresenter());
}

struct PanelKind {
  const char* name;
  std::function<std::unique_ptr<Panel>()> make;
};

const PanelKind kPanelKinds[] = {
    {"Panel", [] { return std::make_unique<Panel>(); }},
    {"StackPanel", [] { return std::make_unique<StackPanel>(); }},
    {"DockPanel", [] { return std::make_unique<DockPanel>(); }},
    {"WrapPanel", [] { return std::make_unique<WrapPanel>(); }},
};

class PanelUnownedChildrenTest : public Tovi::Test::LayoutFixture {};

TEST_F(PanelUnownedChildrenTest, ChildrenOutliveTheirPanelWholeAndDetached) {
  for (const PanelKind& kind : kPanelKinds) {
    SCOPED_TRACE(kind.name);
    // Declared before the panel, so the panel goes first.
    Button textButton;
    textButton.SetContentText(Utf8String("OK"));
    ContentLabel* label = textButton.GetContentLabel();
    ASSERT_NE(label, nullptr);

    bool shownGone = false;
    auto* shown = new Leaf(&shownGone);
    auto elementButton = std::make_unique<Button>();
    elementButton->SetContentOwned(shown);

    bool innerLeafGone = false;
    Leaf innerLeaf(&innerLeafGone);
    StackPanel inner;
    inner.AddChildUnowned(&innerLeaf);

    {
      std::unique_ptr<Panel> panel = kind.make();
      for (FrameworkElement* child :
           {static_cast<FrameworkElement*>(&textButton), static_cast<FrameworkElement*>(elementButton.get()),
            static_cast<FrameworkElement*>(&inner)}) {
        panel->AddChildUnowned(child);
        ASSERT_FALSE(panel->OwnsChild(*child));
      }
      Show(*panel, {200, 100});
    }

    for (const FrameworkElement* child : {static_cast<const FrameworkElement*>(&textButton),
                                          static_cast<const FrameworkElement*>(elementButton.get()),
                                          static_cast<const FrameworkElement*>(&inner)}) {
      EXPECT_EQ(nullptr, child->GetLogicalParent());
      EXPECT_EQ(nullptr, child->GetVisualParent());
    }
    // The text button still shows its own label through its own presenter.
    ASSERT_NE(PresenterOf(textButton), nullptr);
    EXPECT_EQ(&textButton, PresenterOf(textButton)->GetVisualParent());
    EXPECT_EQ(label, textButton.GetContentLabel());
    EXPECT_EQ(label, PresenterOf(textButton)->GetContent());
    EXPECT_EQ(PresenterOf(textButton), label->GetVisualParent());
    EXPECT_STREQ("OK", label->GetText().GetBuffer());
    // The element button still shows (and owns) its element.
    EXPECT_FALSE(shownGone);
    ASSERT_NE(PresenterOf(*elementButton), nullptr);
    EXPECT_EQ(shown, PresenterOf(*elementButton)->GetContent());
    EXPECT_EQ(PresenterOf(*elementButton), shown->GetVisualParent());
    // A panel among the children keeps its own children.
    EXPECT_FALSE(innerLeafGone);
    EXPECT_EQ(1, inner.GetChildren().Count());
    EXPECT_EQ(&inner, innerLeaf.GetVisualParent());
    EXPECT_EQ(&inner, innerLeaf.GetLogicalParent());

    // Destroyed by whoever holds it, the element button takes its element
    // along (as the text button does its label).
    elementButton.reset();
    EXPECT_TRUE(shownGone);
  }
}

// The other order: a child destroyed while still in its panel leaves every
// list of it, so the next layout walks only live children, and one the panel
// owned is not deleted a second time when the panel goes.
TEST_F(PanelUnownedChildrenTest, AChildDestroyedFirstLeavesThePanel) {
  for (const bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "owned" : "unowned");
    bool gone = false;
    bool keptGone = false;
    Leaf kept(&keptGone);
    StackPanel panel;
    auto* leaf = new Leaf(&gone);
    if (owned) {
      EXPECT_TRUE(panel.AddChild(leaf));
    } else {
      panel.AddChildUnowned(leaf);
    }
    panel.AddChildUnowned(&kept);
    Show(panel, {100, 100});
    delete leaf;
    ASSERT_TRUE(gone);
    EXPECT_EQ(1, panel.GetChildren().Count());
    EXPECT_EQ(std::vector<FrameworkElement*>{&kept}, panel.GetVisualChildrenList());
    EXPECT_EQ(std::vector<FrameworkElement*>{&kept}, panel.GetArrangeOrder());
    panel.InvalidateMeasure();
    Tovi::UpdateFrame();
    EXPECT_EQ(&panel, kept.GetVisualParent());
    // The panel goes here, deleting nothing it no longer holds.
  }
}

}  // namespace Tovi::Controls::panel_unowned_children_test
