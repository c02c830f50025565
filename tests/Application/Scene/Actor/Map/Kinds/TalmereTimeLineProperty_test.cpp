#include "Application/Scene/Actor/Map/Kinds/TalmereTimeLineProperty.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/Application/Scene/Actor/Map/Kinds/MapKindsDoubles.h"
#include "tools/LayoutData/KindRecordWriter.h"

namespace {

namespace K = Application::Scene::Actor::Map::Kinds;
namespace Lay = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace LD = Tools::LayoutData;
using Application::Scene::Actor::Map::Kinds::Test::CallLog;
using Application::Scene::Actor::Map::Kinds::Test::FakeEffectObject;
using Application::Scene::Actor::Map::Kinds::Test::FakeManipulator;
using Application::Scene::Actor::Map::Kinds::Test::FakeScheduled;
using Application::Scene::Actor::Map::Kinds::Test::FakeWeather;

constexpr std::uint32_t kRecordSize = 0x20;

// A time-line definition record with the given schedule, written by the
// layout writer; the image's pointer slots hold offsets, so the record is
// read through the checked view as the layout reads it.
struct ScheduleImage {
  LD::LayoutImageBytes image;
  std::uint32_t record = 0;
  explicit ScheduleImage(const std::vector<LD::ScheduleEntryDescription>& entries) {
    record = image.Append(kRecordSize);
    LD::WriteTimeLineSchedule(image, record, entries);
  }
  Lay::ImageView View() const { return Lay::ImageView(image.Bytes().data(), image.Bytes().size()); }
  K::ScheduleTable Table() const { return K::ScheduleTable::Read(View(), image.Bytes().data() + record); }
};

std::uint64_t At(unsigned h, unsigned m, unsigned s = 0) {
  return (h * 60ULL + m) * 60ULL + s;
}

TEST(TimeLineScheduleBits, EveryHalfHourOfTheDayAgainstTheFlagLayout) {
  // Each half-hour alone: the writer's bit and the reader's answer agree on
  // exactly that half-hour, and days are dropped.
  for (unsigned half = 0; half < 48; ++half) {
    LD::ScheduleEntryDescription e;
    e.Run(half, half);
    const unsigned hour = half / 2;
    EXPECT_EQ(e.flags[hour / 4], 1U << (2 * (hour % 4) + half % 2)) << half;
    for (unsigned probe = 0; probe < 48; ++probe) {
      const std::uint64_t t = 86400ULL * 3 + probe * 1800ULL + 1799;
      EXPECT_EQ(K::IsScheduleActive(e.flags.data(), t), probe == half) << half << " " << probe;
    }
  }
}

TEST(TimeLineScheduleTable, ReadThroughTheCheckedView) {
  ScheduleImage good({{3, {}}, {7, {}}, {3, {0xFF, 0, 0, 0, 0, 0}}});
  const K::ScheduleTable table = good.Table();
  ASSERT_EQ(table.Count(), 3u);
  EXPECT_EQ(table.CodeAt(1), 7);
  ASSERT_NE(table.FindFlags(3), nullptr);
  EXPECT_EQ(table.FindFlags(3)[0], 0);  // the first entry of a code wins
  EXPECT_EQ(table.FindFlags(5), nullptr);
  EXPECT_EQ(table.FindFlags(-1), nullptr);

  struct Damage {
    const char* name;
    std::uint32_t field;  // offset from the block
    std::uint32_t value;
  };
  const Damage damages[] = {
      {"count past the image", 0x14, 1000000},
      {"negative count", 0x14, 0xFFFFFFFF},
      {"huge count", 0x14, 0x7FFFFFFF},
      {"entries outside", 0x10, 0xFFFFFFF0},
      {"entries none", 0x10, 0},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    ScheduleImage img({{3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}});
    std::uint32_t block = 0;
    std::memcpy(&block, img.image.Bytes().data() + img.record + 0x1C, 4);
    img.image.PutU32(block + d.field, d.value);
    EXPECT_TRUE(img.Table().Empty());
  }
  ScheduleImage outside({{3, {}}});
  outside.image.PutU32(outside.record + 0x1C, static_cast<std::uint32_t>(outside.image.Bytes().size()) - 4);
  EXPECT_TRUE(outside.Table().Empty());
  ScheduleImage none({});
  EXPECT_TRUE(none.Table().Empty());
}

struct TimeLineFixture : ::testing::Test {
  CallLog log;
  FakeWeather weather;
  FakeManipulator manipulator{log};
  FakeEffectObject effectObject{log};
  FakeScheduled effect{15, log, &effectObject};
  FakeScheduled sound{6, log};
  FakeScheduled model{1, log};
  FakeScheduled other{9, log};
  // Weather 3: only bit 0 of flag byte 2 (entry offset 4): 08:00 to 08:29.
  ScheduleImage image{{LD::ScheduleEntryDescription{3, {0, 0, 1, 0, 0, 0}}}};

  void Frame(K::TalmereTimeLineInstanceObjectProperty& p, std::uint64_t seconds) {
    weather.seconds = seconds;
    p.UpdateGlobalTime({&weather, nullptr});
  }
};

TEST_F(TimeLineFixture, WeatherThreeRunsFromEightToEightTwentyNineThenStopsWithFades) {
  weather.code = 3;
  manipulator.driven = {&effect, &sound, &other};
  K::TalmereTimeLineInstanceObjectProperty p(&manipulator, image.Table(), "", 1);
  ASSERT_TRUE(p.Register(nullptr, nullptr));

  Frame(p, At(7, 59, 59));
  EXPECT_TRUE(log.empty());
  Frame(p, At(8, 0));
  EXPECT_EQ(log, (CallLog{"tl stop", "tl start"}));
  EXPECT_TRUE(p.IsRunning());
  log.clear();
  Frame(p, At(8, 15));
  Frame(p, At(8, 29, 59));
  EXPECT_TRUE(log.empty());  // once per change
  Frame(p, At(8, 30));
  EXPECT_EQ(log, (CallLog{"visible 0", "effect ticks 600000", "effect mode 4", "effect stop 1", "visible 0",
                          "sound stop 2000"}));
  EXPECT_FALSE(p.IsRunning());
  log.clear();
  Frame(p, At(9, 0));
  EXPECT_TRUE(log.empty());
}

TEST_F(TimeLineFixture, AWeatherWithoutEntryIsLeftAlone) {
  weather.code = 4;
  K::TalmereTimeLineInstanceObjectProperty p(&manipulator, image.Table(), "", 1);
  ASSERT_TRUE(p.Register(nullptr, nullptr));
  for (std::uint64_t t : {At(7, 0), At(8, 0), At(8, 30), At(9, 0)}) Frame(p, t);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(p.IsRunning());
}

TEST_F(TimeLineFixture, AFailedStopIsRetriedEveryFrameUntilItSucceeds) {
  weather.code = 3;
  FakeScheduled broken{15, log, nullptr};  // an effect without effect object
  manipulator.driven = {&model, &broken};
  K::TalmereTimeLineInstanceObjectProperty p(&manipulator, image.Table(), "", 1);
  ASSERT_TRUE(p.Register(nullptr, nullptr));
  Frame(p, At(8, 0));
  log.clear();
  Frame(p, At(8, 30));
  EXPECT_EQ(log, (CallLog{"tl stop", "visible 0"}));
  EXPECT_TRUE(p.IsRunning());
  log.clear();
  Frame(p, At(8, 31));
  EXPECT_EQ(log, (CallLog{"tl stop", "visible 0"}));
  manipulator.driven = {&model};
  log.clear();
  Frame(p, At(8, 32));
  EXPECT_EQ(log, (CallLog{"tl stop"}));
  EXPECT_FALSE(p.IsRunning());
  log.clear();
  Frame(p, At(8, 33));
  EXPECT_TRUE(log.empty());
}

class MaterialLog final : public K::IKindMaterialTimeLines {
 public:
  std::vector<std::pair<bool, K::IKindTimeLineManipulator*>> calls;
  void RegisterTimeline(K::IKindTimeLineManipulator* m) override { calls.emplace_back(true, m); }
  void UnregisterTimeline(K::IKindTimeLineManipulator* m) override { calls.emplace_back(false, m); }
};

TEST_F(TimeLineFixture, RegistrationBracketsTheScheduleAndNeedsAManipulator) {
  MaterialLog materials;
  weather.code = 3;
  K::TalmereTimeLineInstanceObjectProperty none(nullptr, image.Table(), "", 1);
  EXPECT_FALSE(none.Register(&materials, nullptr));
  EXPECT_TRUE(materials.calls.empty());

  K::TalmereTimeLineInstanceObjectProperty p(&manipulator, image.Table(), "", 1);
  Frame(p, At(8, 0));  // not bound: the schedule is not evaluated
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(p.Register(&materials, nullptr));
  EXPECT_TRUE(p.IsBound());
  Frame(p, At(8, 0));
  EXPECT_EQ(log, (CallLog{"tl stop", "tl start"}));
  p.Unregister(&materials);
  EXPECT_FALSE(p.IsBound());
  EXPECT_FALSE(p.IsRunning());
  ASSERT_EQ(materials.calls.size(), 2u);
  EXPECT_TRUE(materials.calls[0].first);
  EXPECT_FALSE(materials.calls[1].first);
  EXPECT_EQ(materials.calls[1].second, &manipulator);
}

class TimeLineInstance final : public K::IKindTimeLineInstance {
 public:
  bool typeSpec = true;
  int builds = 0;
  bool spare = true;
  K::TalmereTimeLineInstanceObjectProperty* property = nullptr;
  bool GetInitTypeSpecOnResBound() const override { return typeSpec; }
  bool BuildInstance() override {
    ++builds;
    return false;  // the answer is not used
  }
  void SetSpareFlag(bool on) override { spare = on; }
  K::TalmereTimeLineInstanceObjectProperty* GetProperty() override { return property; }
};

TEST_F(TimeLineFixture, AnInstanceWithoutManipulatorIsNotRegisteredAndLosesItsDistanceFlag) {
  MaterialLog materials;
  K::TalmereTimeLineInstanceObjectProperty without(nullptr, image.Table(), "", 1);
  TimeLineInstance bare;
  bare.property = &without;
  EXPECT_FALSE(K::TalmereTimeLineBaseObject::OnInstanceBound(bare, &materials, nullptr));
  EXPECT_EQ(bare.builds, 1);
  EXPECT_FALSE(bare.spare);
  EXPECT_TRUE(materials.calls.empty());

  K::TalmereTimeLineInstanceObjectProperty with(&manipulator, image.Table(), "", 1);
  TimeLineInstance placed;
  placed.property = &with;
  EXPECT_TRUE(K::TalmereTimeLineBaseObject::OnInstanceBound(placed, &materials, nullptr));
  EXPECT_TRUE(placed.spare);
  EXPECT_TRUE(with.IsBound());
  K::TalmereTimeLineBaseObject::OnInstanceReleased(placed, &materials);
  EXPECT_FALSE(with.IsBound());
  ASSERT_EQ(materials.calls.size(), 2u);
  EXPECT_FALSE(materials.calls[1].first);

  TimeLineInstance unasked;
  unasked.typeSpec = false;
  unasked.property = &with;
  EXPECT_FALSE(K::TalmereTimeLineBaseObject::OnInstanceBound(unasked, &materials, nullptr));
  EXPECT_EQ(unasked.builds, 0);
  EXPECT_TRUE(unasked.spare);
}

class RegionTimeLines final : public K::IKindRegionTimeLines {
 public:
  std::string tree;
  std::uint32_t member = 0;
  K::IKindTimeLineManipulator* partner = nullptr;
  K::IKindTimeLineManipulator* FindRegionPartner(const char* name, std::uint32_t id) override {
    return name == tree && id == member ? partner : nullptr;
  }
};

TEST(TimeLineLink, TwoSameNamedUnitTreesFollowTheOneThatPlays) {
  CallLog log;
  FakeManipulator regionSide(log, "region");
  FakeManipulator own(log, "own");
  RegionTimeLines region;
  region.tree = "lamp_tree";
  region.member = 42;
  region.partner = &regionSide;
  K::TalmereTimeLineInstanceObjectProperty p(&own, {}, "lamp_tree", 42);
  K::TalmereTimeLineInstanceObjectProperty otherMember(&own, {}, "lamp_tree", 43);

  // Neither plays: nothing is linked, tried again next frame.
  p.UpdateGlobalTime({nullptr, &region});
  EXPECT_EQ(own.GetLeader(), nullptr);
  EXPECT_EQ(regionSide.GetFollower(), nullptr);
  otherMember.UpdateGlobalTime({nullptr, &region});
  EXPECT_EQ(own.GetLeader(), nullptr);

  regionSide.state = 2;
  regionSide.frame = 120;
  p.UpdateGlobalTime({nullptr, &region});
  EXPECT_EQ(own.GetLeader(), &regionSide);
  EXPECT_EQ(regionSide.GetFollower(), &own);
  EXPECT_EQ(own.frame, 120);  // restarted at the leader's frame
  regionSide.Update();
  p.UpdateGlobalTime({nullptr, &region});
  EXPECT_EQ(own.frame, regionSide.frame);

  // The other way round: the own one plays, the region's follows.
  FakeManipulator regionB(log, "regionB");
  FakeManipulator ownB(log, "ownB");
  ownB.state = 2;
  ownB.frame = 7;
  region.partner = &regionB;
  K::TalmereTimeLineInstanceObjectProperty q(&ownB, {}, "lamp_tree", 42);
  q.UpdateGlobalTime({nullptr, &region});
  EXPECT_EQ(regionB.GetLeader(), &ownB);
  EXPECT_EQ(ownB.GetFollower(), &regionB);
}

}  // namespace
