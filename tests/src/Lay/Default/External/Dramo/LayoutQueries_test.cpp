// Searches across the loaded layouts, in world order.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayoutQueries.h"
#include "src/Lay/Library/ILayoutBaseObject.h"
#include "tests/src/Lay/Parvel/WrittenLayout.h"

namespace {

namespace Dr = YORB::Ulka::Engine::Lay::Default::External::Dramo;

LayoutFiles::Bytes LayoutWith(const std::vector<std::pair<std::int32_t, const char*>>& placed) {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  for (const auto& [kind, name] : placed) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = writer.AddBaseObject(kind, name);
    instance.wholeLife = true;
    writer.AddInstance(instance);
  }
  return writer.Write();
}

TEST(LayoutQueriesTest, SearchesFollowTheWorldOrderAndTheNamedLayoutEndsItsSearch) {
  LayoutTesting::LayoutSystemScope system;
  ASSERT_TRUE(system.IsCreated());
  // Both layouts come from resources named "layout"; only the second holds "hero".
  LayoutTesting::WrittenLayout first(LayoutWith({{16, "crate"}, {5, "spot"}}));
  LayoutTesting::WrittenLayout second(LayoutWith({{16, "hero"}, {5, "spot"}}));
  ASSERT_NE(first.Manager(), nullptr);
  ASSERT_NE(second.Manager(), nullptr);
  EXPECT_EQ(Dr::FindInstanceObjectInAllLayouts("hero"), second.Manager()->FindInstanceObjectByName("hero"));
  EXPECT_EQ(Dr::FindInstanceObjectInAllLayouts("spot"), first.Manager()->FindInstanceObjectByName("spot"));
  EXPECT_EQ(Dr::FindInstanceObjectInAllLayouts(nullptr), nullptr);
  EXPECT_EQ(Dr::FindInstanceObjectInAllLayouts("nobody"), nullptr);
  EXPECT_EQ(Dr::FindInstanceObjectInLayout("layout", "crate"),
            first.Manager()->FindInstanceObjectByName("crate"));
  EXPECT_EQ(Dr::FindInstanceObjectInLayout("layout", "hero"), nullptr)
      << "the first matching layout ends the search";
  EXPECT_EQ(Dr::FindInstanceObjectInLayout("other", "crate"), nullptr);
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject* spot =
      Dr::FindBaseObjectInAllLayouts(5, "spot");
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot, first.Manager()->FindBaseObjectOfKindByName(5, "spot"));
  EXPECT_EQ(Dr::FindBaseObjectInAllLayouts(16, "spot"), nullptr);
  EXPECT_EQ(Dr::FindTimeLineMember("tree", "member"), nullptr);
  EXPECT_EQ(Dr::FindTimeLineMember(nullptr, "member"), nullptr);
}

TEST(LayoutQueriesTest, WithoutALayoutSystemEverySearchAnswersNull) {
  EXPECT_EQ(Dr::FindInstanceObjectInAllLayouts("hero"), nullptr);
  EXPECT_EQ(Dr::FindInstanceObjectInLayout("layout", "hero"), nullptr);
  EXPECT_EQ(Dr::FindBaseObjectInAllLayouts(16, "hero"), nullptr);
  EXPECT_EQ(Dr::FindTimeLineMember("tree", "member"), nullptr);
}

// The effect editing link's switch passes the effect instances that are
// visible (or all of them) and have an effect property; unbound effects
// (no effect made yet) count as passed.
TEST(LayoutQueriesTest, EveryLayoutsEffectInstancesAreStoppedOrRestarted) {
  LayoutTesting::LayoutSystemScope system;
  ASSERT_TRUE(system.IsCreated());
  EXPECT_FALSE(Dr::StopAllLayoutEffects(true)) << "no layout";
  LayoutTesting::WrittenLayout plain(LayoutWith({{16, "crate"}}));
  EXPECT_FALSE(Dr::StopAllLayoutEffects(true)) << "no effect instance";
  LayoutTesting::WrittenLayout effects(LayoutWith({{15, "smoke"}}));
  YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject* smoke =
      effects.Manager()->FindInstanceObjectByName("smoke");
  ASSERT_NE(smoke, nullptr);
  ASSERT_NE(smoke->GetInstanceProperty(), nullptr);
  struct Case {
    const char* name;
    bool visible;
    bool includeHidden;
    bool passed;
  };
  for (const Case& c : {Case{"visible", true, false, true}, Case{"hidden", false, false, false},
                        Case{"hidden, included", false, true, true}}) {
    SCOPED_TRACE(c.name);
    smoke->SetVisible(c.visible);
    EXPECT_EQ(Dr::StopAllLayoutEffects(c.includeHidden), c.passed);
    EXPECT_EQ(Dr::RestartAllLayoutEffects(c.includeHidden), c.passed);
  }
}

}  // namespace
