// Searches across the loaded layouts, in world order.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Lay/Default/External/Dramo/LayoutQueries.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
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

// A layout with sound emitters: "zone" is an environment sound (type 10)
// whose parameter text names "left" and "right" (a blend zone), "plain" an
// environment sound with an ordinary text; "zone" sits at x = 10 scaled to a
// 4 x 2 x 8 box.
LayoutFiles::Bytes LayoutWithSoundZone() {
  LayoutFiles::LayoutWriter writer;
  writer.AddSettings({});
  const auto emitter = [&](const char* name, std::uint8_t type, const std::string& text) {
    LayoutFiles::Bytes body(20, 0);  // record bytes 16-35
    body[32 - 16] = type;
    std::vector<LayoutFiles::PointerField> pointers;
    if (!text.empty()) {
      LayoutFiles::PointerField field;
      field.at = 28;
      field.target = LayoutFiles::PointerField::Target::kBlock;
      field.block.assign(text.begin(), text.end());
      pointers.push_back(field);
    }
    return writer.AddRecord(LayoutFiles::BaseObjectClassPath(6), name, body, pointers);
  };
  const std::string zoneText("\0\1left\0right\0\0", 14);
  const std::pair<const char*, LayoutFiles::RecordRef> bases[] = {
      {"zone", emitter("zone_base", 10, zoneText)},
      {"plain", emitter("plain_base", 10, std::string("wind\0", 5))},
      {"left", emitter("left_base", 1, "")},
      {"right", emitter("right_base", 1, "")},
  };
  for (const auto& [name, base] : bases) {
    LayoutFiles::Instance instance;
    instance.name = name;
    instance.base = base;
    instance.wholeLife = true;
    if (std::string(name) == "zone") {
      instance.translation = {10, 0, 0};
      instance.scale = {4, 2, 8};
    }
    if (std::string(name) == "plain") instance.scale = {100, 100, 100};
    writer.AddInstance(instance);
  }
  return writer.Write();
}

TEST(LayoutQueriesTest, SoundBlendZonesWeighTheirTwoEmittersAlongTheZonesDepth) {
  LayoutTesting::LayoutSystemScope system;
  ASSERT_TRUE(system.IsCreated());
  Dr::LayoutSoundBlend blend;
  EXPECT_FALSE(Dr::FindSoundBlendAt({10, 0, 0, 1}, blend)) << "no layout";
  LayoutTesting::WrittenLayout layout(LayoutWithSoundZone());
  ASSERT_NE(layout.Manager(), nullptr);
  auto* left = layout.Manager()->FindInstanceObjectByName("left");
  auto* right = layout.Manager()->FindInstanceObjectByName("right");
  ASSERT_NE(left, nullptr);
  struct Case {
    const char* name;
    YORB::Ulka::Engine::Math::Vector point;
    bool found;
    float firstWeight;
  };
  // The zone's local z runs over [-4, 4] in the world: weight = local z + 0.5.
  const Case cases[] = {
      {"middle", {10, 0, 0, 1}, true, 0.5f},
      {"near end", {10, 0, -4, 1}, true, 0.0f},
      {"three quarters", {11, 0.5f, 2, 1}, true, 0.75f},
      {"beside the zone (the plain text is no zone)", {12.5f, 0, 0, 1}, false, 0.0f},
      {"above it", {10, 1.5f, 0, 1}, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dr::FindSoundBlendAt(c.point, blend), c.found);
    EXPECT_EQ(blend.found, c.found ? 1u : 0u);
    if (!c.found) continue;
    EXPECT_EQ(blend.first, left);
    EXPECT_EQ(blend.second, right);
    EXPECT_NEAR(blend.firstWeight, c.firstWeight, 1e-6);
    EXPECT_NEAR(blend.secondWeight, 1.0f - c.firstWeight, 1e-6);
  }
  layout.Manager()->FindInstanceObjectByName("zone")->SetVisible(false);
  EXPECT_FALSE(Dr::FindSoundBlendAt({10, 0, 0, 1}, blend)) << "a hidden zone";
  Dr::ApplySoundBlendAt({10, 0, 0, 1});  // nothing found: nothing to set
  EXPECT_EQ(Dr::GetLayoutPhysicsManager(), nullptr) << "no managers in this layout system";
}

// Bit 4 of a record's flags word marks it: the tool's flagged objects. The
// test sets the bit in the loaded image, as a written record would carry it.
TEST(LayoutQueriesTest, FlaggedRecordsAreCollectedByKindOverEveryLayout) {
  LayoutTesting::LayoutSystemScope system;
  ASSERT_TRUE(system.IsCreated());
  LayoutTesting::WrittenLayout first(LayoutWith({{13, "screen_a"}, {13, "screen_b"}, {9, "crate"}}));
  LayoutTesting::WrittenLayout second(LayoutWith({{13, "screen_c"}}));
  const auto mark = [](YORB::Ulka::Engine::Lay::Parvel::Layout::Record record) {
    auto* flags = const_cast<std::uint8_t*>(record) + 12;
    *flags = static_cast<std::uint8_t>(*flags | Dr::kRecordFlaggedBit);
  };
  auto* a = first.Manager()->FindInstanceObjectByName("screen_a");
  auto* c = second.Manager()->FindInstanceObjectByName("screen_c");
  auto* crate = first.Manager()->FindInstanceObjectByName("crate");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(c, nullptr);
  mark(a->GetRecord());
  mark(c->GetRecord());
  mark(crate->GetRecord());  // flagged, but of another kind
  mark(c->GetBaseObject()->GetResourceBin());
  std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*> instances;
  Dr::CollectFlaggedScreenEnvInstances(instances);
  EXPECT_EQ(instances, (std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutInstanceObject*>{a, c}));
  std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject*> bases;
  Dr::CollectFlaggedScreenEnvBaseObjects(bases);
  EXPECT_EQ(bases,
            (std::vector<YORB::Ulka::Engine::Lay::Parvel::Layout::ILayoutBaseObject*>{c->GetBaseObject()}));
}

}  // namespace
