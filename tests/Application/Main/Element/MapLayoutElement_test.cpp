// The map layout element: the events of its load requests, the marker
// table's order and sameness, region lookups from the copy the actor sends,
// position queries, server announcements and map-object delivery.

#include "Application/Main/Element/MapLayoutElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/FindMapInfo.h"
#include "Application/Main/Element/MapLayoutElementAccess.h"
#include "Application/Main/Element/MapObjectListener.h"
#include "Application/Main/Element/MapObjectListenerBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::map_layout_element_test {
namespace {

using TestSupport::RecordingSender;
using TestSupport::SentPacket;

constexpr std::uint16_t kEvent = TalmereElement::kPacketFirstEvent;

using TestSupport::RoutedEventsInstalled;

PositionMarkerRecord Marker(std::uint16_t keyA, std::uint32_t keyC, float x, const char* text = "") {
  PositionMarkerRecord marker;
  marker.keyA = keyA;
  marker.keyC = keyC;
  marker.position[0] = x;
  std::strncpy(marker.text, text, sizeof marker.text - 1);
  return marker;
}

RegionEntryRecord Entry(std::uint32_t map, std::int32_t id, std::int32_t kind, std::uint32_t link,
                        const char* name) {
  RegionEntryRecord entry;
  entry.mapId = map;
  entry.id = id;
  entry.kind = kind;
  entry.link = link;
  std::strncpy(entry.name, name, sizeof entry.name - 1);
  return entry;
}

class MapLayoutElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    map_ = dynamic_cast<MapLayoutElement*>(
        container_.CreateElementWithId(ElementKind::kMapLayout, kMapLayoutId));
    ASSERT_NE(nullptr, map_);
    sender_.packets.clear();
  }
  std::vector<SentPacket> TakeEvents() {
    std::vector<SentPacket> events;
    for (const SentPacket& packet : sender_.packets)
      if (packet.id == kMapLayoutId && packet.type >= kEvent) events.push_back(packet);
    sender_.packets.clear();
    return events;
  }
  template <class Record>
  void Report(std::uint32_t kind, const Record& record) {
    container_.OnMainPacket(kind + TalmereElementContainer::kFirstEventType, kMapLayoutId, &record,
                            sizeof record);
  }
  void Report(std::uint32_t kind) {
    container_.OnMainPacket(kind + TalmereElementContainer::kFirstEventType, kMapLayoutId, nullptr, 0);
  }
  std::vector<std::uint16_t> MarkerKeys() const {
    std::vector<std::uint16_t> keys;
    for (const PositionMarkerRecord& marker : map_->GetPositionMarkers()) keys.push_back(marker.keyA);
    return keys;
  }

  RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  MapLayoutElement* map_ = nullptr;
};

TEST_F(MapLayoutElementTest, LoadRequestsSendTheTimeRecordTheLoadOfTheModeAndTheLoadingFlag) {
  struct Case {
    std::uint32_t map, sub, mode;
    std::vector<std::uint16_t> kinds;
    std::uint32_t loadValue;
  };
  const Case cases[] = {
      {206, 0, 1, {97, 6, 36}, 0x000000CE},
      {206, 3, 0, {97, 5, 36}, 0x000300CE},
      {0x12345, 2, 9, {97, 7, 36}, 0x00022345},
      {0, 5, 0, {36}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    map_->LoadMap(c.map, c.sub, c.mode);
    const std::vector<SentPacket> events = TakeEvents();
    ASSERT_EQ(c.kinds.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(kEvent + c.kinds[i], events[i].type);
    if (c.map != 0) {
      ASSERT_EQ(16u, events[0].payload.size());
      EXPECT_EQ(15u, events[0].Word(0));
      EXPECT_EQ(0u, events[0].Word(4));
      EXPECT_EQ(0u, events[0].Word(8)) << "0.0";
      EXPECT_EQ(c.loadValue, events[1].Word(0));
    }
    EXPECT_EQ((std::vector<std::uint8_t>{1}), events.back().payload);
    EXPECT_TRUE(map_->IsLoading());
  }
  // The last load (map 0) left the map of the one before.
  EXPECT_EQ(0x12345u, map_->GetMapId());
  EXPECT_EQ(2u, map_->GetMapSubId());
}

TEST_F(MapLayoutElementTest, AnnouncementsAreClearedByALoadAndAMapZeroAnnouncesOnlyTheFlag) {
  std::uint8_t packet[20] = {};
  packet[2] = MapLayoutElement::kOpcodeMap;
  map_->OnNetworkPacket(packet, sizeof packet);
  EXPECT_TRUE(map_->IsMapAnnounced());
  EXPECT_EQ(0u, map_->GetMapId());
  EXPECT_FALSE(map_->IsLoading());
  const std::uint32_t announced = 77;
  std::memcpy(packet + 16, &announced, 4);
  map_->OnNetworkPacket(packet, sizeof packet);
  EXPECT_EQ(77u, map_->GetMapId());
  EXPECT_TRUE(map_->IsLoading());
  std::uint8_t sub[19] = {};
  sub[2] = MapLayoutElement::kOpcodeSubMap;
  sub[16] = 4;
  sub[18] = 9;
  map_->OnNetworkPacket(sub, sizeof sub);
  EXPECT_TRUE(map_->IsSubMapAnnounced());
  EXPECT_EQ(4u, map_->GetMapSubId());
  EXPECT_EQ(9u, map_->GetAnnouncedSubValue());
  TakeEvents();
  map_->LoadAnnouncedMap();
  const std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ(kEvent + MapLayoutElement::kLoadMode1, events[1].type);
  EXPECT_EQ(77u | (4u << 16), events[1].Word(0));
  EXPECT_FALSE(map_->IsMapAnnounced());
  EXPECT_FALSE(map_->IsSubMapAnnounced());
  // A body too short for its value changes nothing.
  map_->OnNetworkPacket(packet, 18);
  EXPECT_FALSE(map_->IsMapAnnounced());
}

TEST_F(MapLayoutElementTest, MarkersAreSortedByTheirFirstKeyAndTheSameMarkerIsListedOnce) {
  Report(MapLayoutElement::kMarkerAdded, Marker(3, 0, 1.0f, "first"));
  Report(MapLayoutElement::kMarkerAdded, Marker(1, 0, 2.0f));
  EXPECT_EQ((std::vector<std::uint16_t>{1, 3}), MarkerKeys());
  Report(MapLayoutElement::kMarkerAdded, Marker(3, 5, 4.0f, "third"));
  ASSERT_EQ(3u, map_->GetPositionMarkers().size());
  EXPECT_STREQ("first", map_->GetPositionMarkers()[1].text);
  EXPECT_STREQ("third", map_->GetPositionMarkers()[2].text) << "after the earlier record of its key";
  // The same keys at another place, other keys at a listed place: dropped.
  Report(MapLayoutElement::kMarkerAdded, Marker(3, 0, 9.0f));
  Report(MapLayoutElement::kMarkerAdded, Marker(8, 8, 2.0f));
  EXPECT_EQ(3u, map_->GetPositionMarkers().size());
  // Removal goes by keys only.
  Report(MapLayoutElement::kMarkerRemoved, Marker(3, 0, 123.0f));
  EXPECT_EQ((std::vector<std::uint16_t>{1, 3}), MarkerKeys());
  EXPECT_STREQ("third", map_->GetPositionMarkers()[1].text);
  // A text that fills its field is kept terminated.
  PositionMarkerRecord unterminated = Marker(2, 0, 7.0f);
  std::memset(unterminated.text, 'x', sizeof unterminated.text);
  Report(MapLayoutElement::kMarkerAdded, unterminated);
  EXPECT_EQ(31u, std::strlen(map_->GetPositionMarkers()[1].text));
  Report(MapLayoutElement::kMarkersCleared);
  EXPECT_TRUE(map_->GetPositionMarkers().empty());
}

TEST_F(MapLayoutElementTest, AFocusMarkerMovesTheActiveElementsView) {
  auto* active = new TestSupport::ProbeElement(0xC1000100, &sender_, &container_, nullptr);
  container_.SetActiveElement(active);
  sender_.packets.clear();
  PositionMarkerRecord marker = Marker(1, 0, 5.0f);
  marker.position[2] = -2.0f;
  marker.last = 0xABCD;
  Report(MapLayoutElement::kMarkerFocus, marker);
  ASSERT_EQ(1u, sender_.packets.size());
  EXPECT_EQ(0xC1000100u, sender_.packets[0].id);
  EXPECT_EQ(kEvent + MapLayoutElement::kViewEvent, sender_.packets[0].type);
  ASSERT_EQ(16u, sender_.packets[0].payload.size());
  EXPECT_EQ(0xABCDu, sender_.packets[0].Word(12));
  EXPECT_EQ(1u, map_->GetPositionMarkers().size());
  container_.DeleteElement(0xC1000100);
}

TEST_F(MapLayoutElementTest, RegionLookupsAnswerFromTheCopyTheActorSent) {
  EXPECT_EQ(MapLayoutElement::kMissingKind, map_->GetRegionEntryKind(3)) << "no map loaded";
  EXPECT_EQ(nullptr, map_->FindRegionInfo(0));
  Report(MapLayoutElement::kRegionEntry, Entry(7, 11, 8192, 0x100, "a_fld"));
  Report(MapLayoutElement::kRegionEntry, Entry(7, 3, 0, 0x300, "wtr_a3"));
  Report(MapLayoutElement::kRegionEntry, Entry(9, 21, 8192, 0x900, "b_fld"));
  Report(MapLayoutElement::kRegionEntry, Entry(12, 0, RegionEntryRecord::kRegionOnly, 0, ""));
  map_->LoadMap(7, 0, 1);
  EXPECT_EQ(nullptr, map_->FindRegionInfo(0)) << "the copy counts once the actor announced it";
  Report(MapLayoutElement::kRegionDataReady);
  EXPECT_TRUE(map_->IsRegionDataReady());
  ASSERT_NE(nullptr, map_->FindRegionInfo(0));
  EXPECT_EQ(2u, map_->FindRegionInfo(0)->size());
  ASSERT_NE(nullptr, map_->FindRegionInfo(12));
  EXPECT_TRUE(map_->FindRegionInfo(12)->empty());
  std::string name;
  EXPECT_TRUE(map_->GetRegionEntryName(11, name));
  EXPECT_EQ("a_fld", name);
  EXPECT_TRUE(map_->GetRegionEntryName(21, name)) << "another map's entry when the current has none";
  EXPECT_EQ("b_fld", name);
  EXPECT_FALSE(map_->GetRegionEntryName(99, name));
  EXPECT_EQ("null", name);
  EXPECT_EQ(8192, map_->GetRegionEntryKind(11));
  EXPECT_EQ(MapLayoutElement::kMissingKind, map_->GetRegionEntryKind(21)) << "only the current map's";
  EXPECT_EQ(0x300u, map_->FindRegionLink(0));
  EXPECT_EQ(0x300u, map_->FindRegionLink(3));
  EXPECT_EQ(0u, map_->FindRegionLink(11)) << "kind 0 only";
  map_->UnloadMap();
  EXPECT_EQ(nullptr, map_->FindRegionInfo(0));
  EXPECT_NE(nullptr, map_->FindRegionInfo(9));
}

class RecordingQuery : public FindMapInfoListener {
 public:
  std::vector<std::uint32_t> found;

 protected:
  void OnFound(FindMapInfo& query) override { found.push_back(query.GetId()); }
};

TEST_F(MapLayoutElementTest, QueriesGoOutAsEvent28AndTheirAnswersReachTheListenerThatAsked) {
  RecordingQuery other;
  RecordingQuery asking;
  const std::uint32_t id = asking.Query(1.0f, 2.0f, 3.0f);
  const std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(kEvent + MapLayoutElement::kFindMapInfo, events[0].type);
  FindMapInfoRecord request;
  ASSERT_EQ(sizeof request, events[0].payload.size());
  std::memcpy(&request, events[0].payload.data(), sizeof request);
  EXPECT_EQ(id, request.queryId);
  EXPECT_EQ(FindMapInfoRecord::kResultAsked, request.result);
  EXPECT_FLOAT_EQ(1.0f, request.position[3]);
  EXPECT_FALSE(asking.AllAnswered());

  FindMapInfoRecord answer = request;
  answer.result = FindMapInfoRecord::kResultNothing;
  answer.position[0] = 4.0f;
  Report(MapLayoutElement::kFindMapInfo, answer);
  EXPECT_TRUE(other.found.empty());
  ASSERT_EQ((std::vector<std::uint32_t>{id}), asking.found);
  const FindMapInfo* query = asking.Find(id);
  ASSERT_NE(nullptr, query);
  EXPECT_TRUE(query->IsAnswered());
  EXPECT_EQ(FindMapInfoRecord::kResultNothing, query->GetResult());
  EXPECT_TRUE(query->GetFoundName().empty());
  EXPECT_EQ(query, asking.FindByFoundPosition(4.0f, 2.0f, 3.0f));
  EXPECT_TRUE(asking.AllAnswered());
  EXPECT_TRUE(asking.Remove(id));
  EXPECT_FALSE(asking.Remove(id));
}

TEST_F(MapLayoutElementTest, AListenerThatOutlivesTheElementIsLeftWithout) {
  auto listener = std::make_unique<RecordingQuery>();
  container_.DeleteElement(kMapLayoutId);
  EXPECT_EQ(nullptr, MapLayoutElement::GetInstance());
  EXPECT_EQ(nullptr, listener->GetElement());
  listener->Query(0.0f, 0.0f, 0.0f);
  listener.reset();
}

class ObjectListener : public MapObjectListenerBase {
 public:
  ObjectListener(std::uint32_t id, std::string name) : id_(id), name_(std::move(name)) {}
  std::uint32_t GetListenerId() const override { return id_; }
  const std::string& GetListenerName() const override { return name_; }
  std::int32_t GetListenerKey() const override { return 4; }
  void OnMapObjectEvent(std::uint32_t kind, const void*, std::uint32_t) override { kinds.push_back(kind); }
  std::vector<std::uint32_t> kinds;

 private:
  std::uint32_t id_;
  std::string name_;
};

TEST_F(MapLayoutElementTest, MapObjectEventsReachTheListenerTheirRecordNamesAndTriggersAreEchoed) {
  const auto first = map_->AllocateListenerId("door", 4);
  EXPECT_TRUE(first.isNew);
  ObjectListener door(first.id, "door");
  ObjectListener gate(map_->AllocateListenerId("gate", 4).id, "gate");
  EXPECT_TRUE(map_->AddMapObjectListener(&door));
  EXPECT_FALSE(map_->AddMapObjectListener(&door));
  EXPECT_TRUE(map_->AddMapObjectListener(&gate));
  const auto again = map_->AllocateListenerId("door", 4);
  EXPECT_FALSE(again.isNew);
  EXPECT_EQ(first.id, again.id);
  EXPECT_TRUE(map_->IsListenerIdUsed(gate.GetListenerId()));

  std::uint8_t record[16] = {};
  const auto field = static_cast<std::uint16_t>(gate.GetListenerId() << 1 | 1);
  std::memcpy(record, &field, sizeof field);
  Report(29, record);
  Report(33, record);
  EXPECT_TRUE(door.kinds.empty());
  EXPECT_EQ((std::vector<std::uint32_t>{29, 33}), gate.kinds);
  const std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(kEvent + 33, events[0].type);
  EXPECT_TRUE(map_->RemoveMapObjectListener(&door));
  EXPECT_TRUE(map_->RemoveMapObjectListener(&gate));
}

TEST_F(MapLayoutElementTest, EnvironmentReportsAreKeptAndShortOnesIgnored) {
  const std::uint32_t value = 42;
  Report(88, value);
  Report(100, value);
  const std::uint8_t flag = 1;
  Report(94, flag);
  const std::uint8_t time[16] = {20, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0};
  Report(96, time);
  char name[64] = "storm";
  Report(101, name);
  const std::uint16_t tooShort = 5;
  Report(90, tooShort);
  EXPECT_EQ(42u, map_->GetEnvironmentValues()[0]);
  EXPECT_EQ(0u, map_->GetEnvironmentValues()[1]);
  EXPECT_EQ(42u, map_->GetEnvironmentValues()[2]);
  EXPECT_EQ(1u, map_->GetEnvironmentFlags()[1]);
  EXPECT_EQ(20u, map_->GetEnvironmentTimes()[2].seconds);
  EXPECT_EQ(7u, map_->GetEnvironmentTimes()[2].value);
  EXPECT_EQ("storm", map_->GetEnvironmentName(0));
}

// A character's listener reaching the element through the access object:
// one register event for two listeners of the same name and key, the bound
// report delivered by the listener's own id, location names from the region
// copy, and nothing reachable once the element is gone.
class BoundListener : public MapObjectListener {
 public:
  using MapObjectListener::MapObjectListener;
  void OnBound(std::uint32_t result) override { bound.push_back(result); }
  std::vector<std::uint32_t> bound;
};

TEST_F(MapLayoutElementTest, CharacterListenersRegisterThroughTheElementOfTheMoment) {
  MapLayoutAccess* access = MapLayoutElementAccess::Current();
  ASSERT_NE(nullptr, access);
  BoundListener first(access);
  BoundListener second(access);
  EXPECT_EQ(MapObjectListener::kDone, first.Register("door", 4));
  EXPECT_EQ(MapObjectListener::kDone, second.Register("door", 4));
  EXPECT_EQ(first.GetListenerId(), second.GetListenerId());
  std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(1u, events.size()) << "one registration for the shared id";
  EXPECT_EQ(kEvent + MapObjectListener::kEventRegister, events[0].type);

  std::uint8_t record[MapObjectListener::kRecordSize] = {};
  const auto tag = static_cast<std::uint16_t>(first.GetListenerId() << 1 | 1);
  std::memcpy(record, &tag, sizeof tag);
  Report(MapObjectListener::kEventBound, record);
  EXPECT_EQ((std::vector<std::uint32_t>{0}), first.bound);
  EXPECT_EQ((std::vector<std::uint32_t>{0}), second.bound);
  EXPECT_TRUE(first.IsBound());

  Report(MapLayoutElement::kRegionEntry, Entry(7, 11, 8192, 0x100, "a_fld"));
  map_->LoadMap(7, 0, 1);
  Report(MapLayoutElement::kRegionDataReady);
  std::string name;
  EXPECT_TRUE(access->FindLocationName(11, name));
  EXPECT_EQ("a_fld", name);

  EXPECT_EQ(MapObjectListener::kDone, second.Unregister());
  EXPECT_EQ(MapObjectListener::kDone, first.Unregister());
  events = TakeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(kEvent + MapObjectListener::kEventUnregister, events.back().type)
      << "only the last one unregisters";

  container_.DeleteElement(kMapLayoutId);
  map_ = nullptr;
  EXPECT_EQ(nullptr, MapLayoutElementAccess::Current());
  BoundListener late(access);
  EXPECT_EQ(MapObjectListener::kNotRegistered, late.Register("door", 4)) << "no element: no id";
}

}  // namespace
}  // namespace Application::Main::Element::map_layout_element_test
