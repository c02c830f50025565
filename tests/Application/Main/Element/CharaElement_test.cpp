// The character element through the container: its pairing packets, the
// appearance record, look-at arbitration, push triggers and state watch,
// move input, the name plate's attach names and the map-object listener.

#include "Application/Main/Element/CharaElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Main/BenchmarkManagerElement.h"
#include "Application/Main/Element/CharaScriptEvents.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/MapLayoutAccess.h"
#include "Application/Main/Element/MapObjectForChara.h"
#include "Application/Main/Element/NamePlateInterface.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::chara_element_test {
namespace {

using TestSupport::RecordingSender;
using TestSupport::SentPacket;

constexpr std::uint16_t Type(std::uint32_t event) {
  return static_cast<std::uint16_t>(event + TalmereElement::kPacketFirstEvent);
}

class ScriptLog : public CharaScriptEvents {
 public:
  void OnLookAtSlotEntered(std::string_view slot) override { lines.push_back("enter " + std::string(slot)); }
  void OnLookAtSlotLeft(std::string_view slot) override { lines.push_back("leave " + std::string(slot)); }
  void OnStateEntered(std::int32_t state) override { lines.push_back("state+ " + std::to_string(state)); }
  void OnStateLeft(std::int32_t state) override { lines.push_back("state- " + std::to_string(state)); }
  void OnMapObjectAdded(std::uint32_t id, std::string_view name) override {
    lines.push_back("added " + std::to_string(id) + " " + std::string(name));
  }
  void OnMapObjectRemoved(std::uint32_t id, std::string_view name) override {
    lines.push_back("removed " + std::to_string(id) + " " + std::string(name));
  }
  void OnMapObjectValue(std::uint32_t value) override { lines.push_back("value " + std::to_string(value)); }
  void OnReloadStarted() override { lines.push_back("reload+"); }
  void OnReloadFinished() override { lines.push_back("reload-"); }
  std::vector<std::string> lines;
};

class PlateDouble : public NamePlateInterface {
 public:
  void SetLabelText(std::int32_t, std::string_view) override {}
  void SetLabelColor(std::int32_t, float, float, float, float) override {}
  Tovi::Media::Color GetLabelColor(std::int32_t) const override { return {}; }
  void SetIcon(std::int32_t, std::int32_t, std::int32_t) override {}
  void SetGauge(std::uint32_t, std::int32_t) override {}
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  void SetAttachName(std::string_view name) override { attachName = name; }
  void Attach() override { ++attached; }
  std::string attachName = "none";
  int attached = 0;

 private:
  bool visible_ = false;
};

// The map layout's listener registry as the element asks it, recording the
// map events.
class LayoutDouble : public MapLayoutAccess {
 public:
  std::pair<bool, std::uint32_t> AllocateListenerId(std::string_view name, std::uint32_t key) override {
    for (const MapObjectListener* l : listeners)
      if (l->GetKey() == key && std::string_view(l->GetName()) == name) return {false, l->GetListenerId()};
    return {true, nextId++};
  }
  void AddMapObjectListener(MapObjectListener* listener) override { listeners.push_back(listener); }
  void RemoveMapObjectListener(MapObjectListener* listener) override { std::erase(listeners, listener); }
  bool IsListenerIdUsed(std::uint32_t id) const override {
    for (const MapObjectListener* l : listeners)
      if (l->GetListenerId() == id) return true;
    return false;
  }
  bool FindRegionEntryName(std::int32_t number, std::string& name) const override {
    if (number != 3) return false;
    name = "bgobj_door";
    return true;
  }
  bool SendMapEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back({kind, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
  }
  bool FindLocationName(std::uint32_t id, std::string& name) const override {
    if (id != 42) return false;
    name = "harbour";
    return true;
  }
  struct MapEvent {
    std::uint32_t kind;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<MapObjectListener*> listeners;
  std::vector<MapEvent> events;
  std::uint32_t nextId = 1;
};

// A 52-byte record of the scene for map events 29-34.
std::vector<std::uint8_t> SceneRecord(std::uint32_t listener, std::uint32_t value, const char* name,
                                      std::uint32_t p1 = 0, std::uint32_t p2 = 0) {
  std::vector<std::uint8_t> record(MapObjectListener::kRecordSize, 0);
  const auto tag = static_cast<std::uint16_t>(listener * 2 + 1);
  std::memcpy(record.data(), &tag, 2);
  std::memcpy(record.data() + 4, &value, 4);
  std::memcpy(record.data() + 12, name, std::strlen(name));
  std::memcpy(record.data() + 44, &p1, 4);
  std::memcpy(record.data() + 48, &p2, 4);
  return record;
}

class CharaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<TalmereElementContainer>(&sender_, config_, nullptr);
  }
  CharaElement* Make(std::uint32_t id) {
    return static_cast<CharaElement*>(container_->CreateElementWithId(ElementKind::kChara, id));
  }
  std::vector<SentPacket> EventsOf(std::uint32_t id, std::uint32_t event) const {
    std::vector<SentPacket> found;
    for (const SentPacket& p : sender_.packets)
      if (p.id == id && p.type == Type(event)) found.push_back(p);
    return found;
  }
  std::vector<std::uint16_t> TypesSince(std::size_t first, std::uint32_t id) const {
    std::vector<std::uint16_t> types;
    for (std::size_t i = first; i < sender_.packets.size(); ++i)
      if (sender_.packets[i].id == id) types.push_back(sender_.packets[i].type);
    return types;
  }
  static std::string CreateName(const SentPacket& create) {
    return std::string(
        reinterpret_cast<const char*>(create.payload.data()) + 4,
        ::strnlen(reinterpret_cast<const char*>(create.payload.data()) + 4, create.payload.size() - 4));
  }

  RecordingSender sender_;
  Misc::SystemConfig config_;
  std::unique_ptr<TalmereElementContainer> container_;
};

TEST_F(CharaTest, ACharacterPairsWithItsActorAndIsNamedInCreationOrder) {
  const std::uint32_t pooled = MakeId(1, 5);
  CharaElement* first = Make(pooled);
  ASSERT_NE(first, nullptr);
  // create, enable, event 17 (ground on), group 1, event 34 (direction).
  EXPECT_EQ((std::vector<std::uint16_t>{12, 15, Type(17), 19, Type(34)}), sender_.TypesFor(pooled));
  const SentPacket& create = sender_.packets.front();
  EXPECT_EQ(17u, create.Word(0));
  const std::string name = CreateName(create);
  ASSERT_EQ(6u, name.size());
  EXPECT_EQ("PC_", name.substr(0, 3));
  EXPECT_EQ(1u, EventsOf(pooled, 17).front().Word(0));
  EXPECT_EQ(1u, sender_.packets[3].Word(0)) << "group 1";
  EXPECT_EQ(std::vector<std::uint8_t>(16, 0), EventsOf(pooled, 34).front().payload);
  EXPECT_TRUE(first->IsActive());

  // A server id: inactive, ground off; its name takes the next number.
  const std::size_t before = sender_.packets.size();
  CharaElement* second = Make(0x00012345u);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ((std::vector<std::uint16_t>{12, 16, Type(17), 19, Type(34)}), TypesSince(before, 0x00012345u));
  EXPECT_EQ(0u, EventsOf(0x00012345u, 17).front().Word(0));
  EXPECT_FALSE(second->IsActive());
  char expected[8];
  std::snprintf(expected, sizeof expected, "PC_%03d", std::stoi(name.substr(3)) + 1);
  EXPECT_EQ(expected, CreateName(sender_.packets[before]));
}

TEST_F(CharaTest, SeveralAppearanceWordsInOneTickSendOneRecord) {
  const std::uint32_t id = MakeId(1, 6);
  CharaElement* chara = Make(id);
  chara->SetAppearanceValue(0, 7);
  chara->SetAppearanceValue(3, Appearance::PackTriple15(0x7FFF, 0x3F, 0xFF));
  chara->SetAppearanceValue(13, Appearance::PackPair(1023, 1));
  chara->SetAppearanceValue(28, 0xFFFFFFFF);  // the flags word is not a value
  chara->SetAppearanceValue(-1, 1);
  chara->Update();
  chara->Update();
  const std::vector<SentPacket> records = EventsOf(id, 8);
  ASSERT_EQ(1u, records.size());
  ASSERT_EQ(ActorAppearanceRecord::kSize, records[0].payload.size());
  struct Field {
    std::size_t word;
    std::uint32_t value;
  };
  const Field fields[] = {{0, 7u}, {3, 0x1FFFFFFFu}, {13, (1023u << 10) | 1u}, {28, 2u}, {1, 0u}};
  for (const Field& f : fields) EXPECT_EQ(f.value, records[0].Word(f.word * 4)) << "word " << f.word;
  EXPECT_FALSE(chara->IsAppearanceReady());
  chara->OnReceiveEvent(CharaElement::kActorAppearanceReady, nullptr, 0);
  EXPECT_TRUE(chara->IsAppearanceReady());
}

TEST(CharaAppearance, PackersMaskEveryFieldToItsWidth) {
  EXPECT_EQ(0x1FFFFFFFu, Appearance::PackTriple15(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_EQ(0x000FFFFFu, Appearance::PackPair(0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_EQ(0x000FFC00u, Appearance::PackSingle(0xFFFFFFFF));
  EXPECT_EQ(0x3FFFFFFFu, Appearance::PackTriple10(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
  EXPECT_EQ((5u << 20) | (6u << 10) | 7u, Appearance::PackTriple10(5, 6, 7));
  EXPECT_EQ((1u << 14) | (2u << 8) | 3u, Appearance::PackTriple15(1, 2, 3));
}

// Look-at arbitration: each step changes the requests, then one update;
// the events the update sent on channel 0 (kind and first word after the
// channel's four bytes where it has one).
TEST_F(CharaTest, LookAtArbitrationSendsEachChannelsWinnerOnce) {
  const std::uint32_t id = MakeId(1, 7);
  const std::uint32_t other = MakeId(1, 8);
  CharaElement* chara = Make(id);
  struct Step {
    const char* what;
    std::function<void(CharaElement&)> change;
    std::vector<std::uint32_t> kinds;  // events 9-13 of channel 0 in this update
    std::uint32_t target = 0;
  };
  const char part[16] = "head";
  const std::vector<Step> steps = {
      {"the default source stops looking", [](CharaElement&) {}, {9}},
      {"unchanged: nothing", [](CharaElement&) {}, {}},
      {"server looks at a character",
       [&](CharaElement& c) { c.LookAtCharacter(1, other, 0.5f, false); },
       {10},
       other},
      {"script outranks the server", [&](CharaElement& c) { c.LookAtPosition(0, 1, 2, 3, 9); }, {12}},
      {"server again: lower than the script's",
       [&](CharaElement& c) { c.LookAtCharacter(1, other, 1.0f, true); },
       {}},
      {"script cancelled: the server's stands", [](CharaElement& c) { c.CancelLookAt(0); }, {10}, other},
      {"server cancelled: the default again", [](CharaElement& c) { c.CancelLookAt(1); }, {9}},
      {"own id is stored as none",
       [&](CharaElement& c) { c.LookAtCharacter(0, id, 1.0f, false); },
       {10},
       0xC0000000u},
      {"a part name",
       [&](CharaElement& c) { c.LookAtCharacterPart(0, other, part, 1.0f, true); },
       {11},
       other},
      {"a direction", [](CharaElement& c) { c.LookAtDirection(0, 0.5f, 0.25f, 4); }, {13}},
      {"a new appearance sends the winner again", [](CharaElement& c) { c.SetAppearanceValue(1, 1); }, {}},
      {"... on the next update", [](CharaElement&) {}, {13}},
  };
  for (const Step& step : steps) {
    step.change(*chara);
    const std::size_t before = sender_.packets.size();
    chara->Update();
    std::vector<std::uint32_t> kinds;
    std::uint32_t target = 0;
    for (std::size_t i = before; i < sender_.packets.size(); ++i) {
      const SentPacket& p = sender_.packets[i];
      if (p.id != id || p.type < Type(9) || p.type > Type(13) || p.payload[0] != 0) continue;
      kinds.push_back(p.type - TalmereElement::kPacketFirstEvent);
      if (p.type == Type(10) || p.type == Type(11)) target = p.Word(4);
    }
    EXPECT_EQ(step.kinds, kinds) << step.what;
    if (step.target != 0) EXPECT_EQ(step.target, target) << step.what;
  }
  // The alternate part request's flags byte: option (bit 0) and alternate
  // (bit 1), mode 200, the name's last byte forced to 0.
  chara->LookAtCharacterPart(0, other, part, 1.0f, true);
  chara->Update();
  const SentPacket last = EventsOf(id, 11).back();
  ASSERT_EQ(40u, last.payload.size());
  EXPECT_EQ(3u, last.payload[1]);
  EXPECT_EQ(200u, last.payload[2]);
  EXPECT_EQ(0u, last.payload[23]);
}

TEST(CharaLookAtRules, EqualPrioritiesGoToTheEarlierSource) {
  CharaLookAt lookAt;
  CharaLookAt::Event event;
  ASSERT_TRUE(lookAt.Arbitrate(0, event));
  EXPECT_EQ(9u, event.kind);
  EXPECT_EQ(4u, event.size);
  EXPECT_FALSE(lookAt.Arbitrate(0, event));
  ASSERT_TRUE(lookAt.Arbitrate(1, event));
  EXPECT_EQ(1u, event.bytes[0]) << "the channel";
}

TEST_F(CharaTest, PushTriggersHoldAtTheRadiusAndReportEnterAndLeave) {
  CharaElement* chara = Make(MakeId(1, 9));
  CharaElement* player = Make(MakeId(1, 10));
  ScriptLog log;
  chara->SetScriptEvents(&log);
  container_->SetActiveElement(player);
  chara->SetPushTriggerCircle("door", 5.0f, 1.0f);
  chara->SetPushTriggerFan("front", 5.0f, 1.0f, 0.0f, std::numbers::pi_v<float> / 4.0f);
  chara->SetPushTriggerCircle("third", 1.0f, 1.0f);  // both slots taken: nothing
  struct Case {
    const char* what;
    std::array<float, 4> at;
    bool door;
    bool front;
  };
  const Case cases[] = {
      {"exactly at the radius, ahead", {0.0f, 0.0f, 5.0f, 1.0f}, true, true},
      {"at the radius but beside", {5.0f, 0.0f, 0.0f, 1.0f}, true, false},
      {"the same place, higher than the height", {0.0f, 1.5f, 4.0f, 1.0f}, false, false},
      {"just beyond the radius", {0.0f, 0.0f, 5.01f, 1.0f}, false, false},
  };
  for (const Case& c : cases) {
    player->SetPosition(c.at);
    chara->Update();
    EXPECT_EQ(c.door, chara->IsPushing("door")) << c.what;
    EXPECT_EQ(c.front, chara->IsPushing("front")) << c.what;
    EXPECT_FALSE(chara->IsPushing("third")) << c.what;
  }
  EXPECT_EQ((std::vector<std::string>{"enter door", "enter front", "leave front", "leave door"}), log.lines);
  // Offered to the scripts only when named in the filter.
  float x = 0, y = 0, z = 0, radius = 0;
  EXPECT_FALSE(chara->GetPushTrigger(0, x, y, z, radius));
  chara->SetPushTriggerFilter({"front", "door"});
  EXPECT_TRUE(chara->GetPushTrigger(0, x, y, z, radius));
  EXPECT_EQ(5.0f, radius);
  EXPECT_FALSE(chara->GetPushTrigger(2, x, y, z, radius));
  chara->RemovePushTrigger("door");
  EXPECT_FALSE(chara->GetPushTrigger(0, x, y, z, radius));
  // The character itself is no subject of its own triggers.
  container_->SetActiveElement(chara);
  chara->SetPushTriggerCircle("door", 100.0f, 100.0f);
  chara->Update();
  EXPECT_FALSE(chara->IsPushing("door"));
}

// A tick in which nothing moved repeats no work, so every change that can
// move a zone's answer must still reach it: the subject moving or leaving,
// the character moving or turning, a zone set anew or removed.
TEST_F(CharaTest, PushTriggersFollowEveryChangeOfPlaceFacingAndZone) {
  CharaElement* chara = Make(MakeId(1, 9));
  CharaElement* player = Make(MakeId(1, 10));
  ScriptLog log;
  chara->SetScriptEvents(&log);
  container_->SetActiveElement(player);
  chara->SetPushTriggerCircle("door", 5.0f, 1.0f);
  chara->SetPushTriggerFan("front", 5.0f, 1.0f, 0.0f, std::numbers::pi_v<float> / 4.0f);
  player->SetPosition({0.0f, 0.0f, 3.0f, 1.0f});
  struct Step {
    const char* what;
    void (*change)(CharaElement& chara, CharaElement& player, TalmereElementContainer& container);
    std::vector<std::string> reports;
  };
  const Step steps[] = {
      {"the subject ahead",
       [](CharaElement&, CharaElement&, TalmereElementContainer&) {},
       {"enter door", "enter front"}},
      {"nothing changed", [](CharaElement&, CharaElement&, TalmereElementContainer&) {}, {}},
      {"the character turns away",
       [](CharaElement& c, CharaElement&, TalmereElementContainer&) {
         c.SetDirection(std::numbers::pi_v<float>);
       },
       {"leave front"}},
      {"and back",
       [](CharaElement& c, CharaElement&, TalmereElementContainer&) { c.SetDirection(0.0f); },
       {"enter front"}},
      {"the subject steps beside",
       [](CharaElement&, CharaElement& p, TalmereElementContainer&) {
         p.SetPosition({3.0f, 0.0f, 0.0f, 1.0f});
       },
       {"leave front"}},
      {"the character walks off",
       [](CharaElement& c, CharaElement&, TalmereElementContainer&) {
         c.SetPosition({0.0f, 0.0f, -10.0f, 1.0f});
       },
       {"leave door"}},
      {"the door widened in place",
       [](CharaElement& c, CharaElement&, TalmereElementContainer&) {
         c.SetPushTriggerCircle("door", 20.0f, 1.0f);
       },
       {"enter door"}},
      {"no subject",
       [](CharaElement&, CharaElement&, TalmereElementContainer& k) { k.SetActiveElement(nullptr); },
       {"leave door"}},
      {"the subject back",
       [](CharaElement&, CharaElement& p, TalmereElementContainer& k) { k.SetActiveElement(&p); },
       {"enter door"}},
      {"the door removed",
       [](CharaElement& c, CharaElement&, TalmereElementContainer&) { c.RemovePushTrigger("door"); },
       {"leave door"}},
  };
  for (const Step& step : steps) {
    log.lines.clear();
    step.change(*chara, *player, *container_);
    chara->Update();
    EXPECT_EQ(step.reports, log.lines) << step.what;
  }
}

// The subject is the input target of the moment when it is a character:
// the controlled character before the active element, nobody for another
// kind of element, and never one that was deleted (the container forgets
// it as it goes; a character made afterwards may take its memory).
TEST_F(CharaTest, PushTriggersTestTheInputCharacterOfTheMoment) {
  CharaElement* chara = Make(MakeId(1, 9));
  ScriptLog log;
  chara->SetScriptEvents(&log);
  chara->SetPushTriggerCircle("door", 5.0f, 1.0f);
  const std::uint32_t idA = MakeId(1, 10);
  const std::uint32_t idB = MakeId(1, 11);
  const std::uint32_t idC = MakeId(1, 12);
  Make(idA)->SetPosition({0.0f, 0.0f, 3.0f, 1.0f});
  Make(idB)->SetPosition({0.0f, 0.0f, 4.0f, 1.0f});
  TalmereElement* camera = container_->CreateElementWithId(ElementKind::kCamera, MakeId(0, 20));
  ASSERT_NE(camera, nullptr);
  const auto find = [this](std::uint32_t id) {
    return static_cast<CharaElement*>(container_->FindElement(id));
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> reports;
    std::uint32_t subject;  // the input character's id afterwards (0: none)
  };
  const Step steps[] = {
      {"the active character, inside", [&] { container_->SetActiveElement(find(idA)); }, {"enter door"}, idA},
      {"another kind of element active", [&] { container_->SetActiveElement(camera); }, {"leave door"}, 0},
      {"another character active", [&] { container_->SetActiveElement(find(idB)); }, {"enter door"}, idB},
      {"the controlled character comes first",
       [&] {
         container_->SetControlledCharacter(idA);
         find(idA)->SetPosition({0.0f, 0.0f, -8.0f, 1.0f});
       },
       {"leave door"},
       idA},
      {"the controlled character deleted: the active one again",
       [&] { container_->DeleteElement(idA); },
       {"enter door"},
       idB},
      {"the active character deleted", [&] { container_->DeleteElement(idB); }, {"leave door"}, 0},
      {"a new character where the last one stood",
       [&] {
         CharaElement* c = Make(idC);
         c->SetPosition({0.0f, 0.0f, 4.0f, 1.0f});
         container_->SetActiveElement(c);
       },
       {"enter door"},
       idC},
      {"the network module attached: no controlled character, the active one stays",
       [&] { container_->SetNetworkModule(nullptr); },
       {},
       idC},
  };
  for (const Step& step : steps) {
    log.lines.clear();
    step.change();
    chara->Update();
    EXPECT_EQ(step.reports, log.lines) << step.what;
    const RelativeElement* expected = step.subject != 0 ? find(step.subject) : nullptr;
    EXPECT_EQ(expected, container_->GetInputCharacter()) << step.what;
  }
}

// The trigger rule written out plainly: inside at or within the radius and
// the height, and for a fan under the half-angle off the facing plus the
// offset, the angle taken by its arc cosine.
struct ReferenceZone {
  const char* name;
  bool fan;
  float radius;
  float height;
  float offset;
  float halfAngle;
};

bool ReferenceInside(const ReferenceZone& zone, const std::array<float, 4>& self,
                     const std::array<float, 4>& subject, float facing) {
  const float dx = subject[0] - self[0], dy = subject[1] - self[1], dz = subject[2] - self[2];
  if (std::fabs(dy) > zone.height || std::sqrt(dx * dx + dy * dy + dz * dz) > zone.radius) return false;
  if (!zone.fan) return true;
  const float horizontal = std::sqrt(dx * dx + dz * dz);
  if (horizontal == 0.0f) return 0.0f < zone.halfAngle;
  const float axis = facing + zone.offset;
  const float cosine = (std::sin(axis) * dx + std::cos(axis) * dz) / horizontal;
  return std::acos(std::clamp(cosine, -1.0f, 1.0f)) < zone.halfAngle;
}

// Seeded walks of the character and the subject through a circle and a fan:
// each step moves one of them, both, or turns the character, and the
// reports of every step match the plain rule's changes in slot order.
TEST_F(CharaTest, PushTriggersMatchThePlainRuleOnRandomWalks) {
  constexpr float kPi = std::numbers::pi_v<float>;
  struct Walk {
    const char* what;
    std::uint32_t seed;
    ReferenceZone fan;
  };
  const Walk walks[] = {
      {"a quarter fan ahead", 1, {"front", true, 5.0f, 1.0f, 0.0f, kPi / 4.0f}},
      {"a wide fan to one side", 2, {"side", true, 6.0f, 1.5f, 1.0f, kPi / 2.0f + 0.3f}},
      {"a fan past a half turn", 3, {"all", true, 4.0f, 1.0f, 0.0f, 3.5f}},
      {"a narrow fan behind", 4, {"slit", true, 7.0f, 1.0f, -2.0f, 0.05f}},
      {"a fan of no width", 5, {"none", true, 5.0f, 1.0f, 0.5f, 0.0f}},
  };
  const ReferenceZone circle{"door", false, 4.0f, 1.0f, 0.0f, 0.0f};
  std::uint32_t next = 1;
  for (const Walk& walk : walks) {
    CharaElement* chara = Make(MakeId(1, 40 + next));
    CharaElement* player = Make(MakeId(1, 41 + next));
    next += 2;
    ScriptLog log;
    chara->SetScriptEvents(&log);
    container_->SetActiveElement(player);
    chara->SetPushTriggerCircle(circle.name, circle.radius, circle.height);
    chara->SetPushTriggerFan(walk.fan.name, walk.fan.radius, walk.fan.height, walk.fan.offset,
                             walk.fan.halfAngle);
    std::uint32_t seed = walk.seed;
    const auto random = [&seed](float low, float high) {
      seed = seed * 1664525u + 1013904223u;
      return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    const auto place = [&random] {
      return std::array<float, 4>{random(-8.0f, 8.0f), random(-1.5f, 1.5f), random(-8.0f, 8.0f), 1.0f};
    };
    std::array<float, 4> self{0.0f, 0.0f, 0.0f, 1.0f}, subject = place();
    float facing = 0.0f;
    bool was[2] = {false, false};
    chara->SetPosition(self);
    chara->SetDirection(facing);
    player->SetPosition(subject);
    for (int step = 0; step < 400; ++step) {
      switch (static_cast<int>(random(0.0f, 6.0f))) {
        case 0:
          subject = place();
          break;
        case 1:
          self = place();
          break;
        case 2:
          facing = random(-kPi, kPi);
          break;
        case 3:
          break;
        case 4:
          subject = place();
          self = place();
          facing = random(-kPi, kPi);
          break;
        default:  // straight above or below the character
          subject = {self[0], self[1] + random(-1.5f, 1.5f), self[2], 1.0f};
          break;
      }
      chara->SetPosition(self);
      chara->SetDirection(facing);
      player->SetPosition(subject);
      log.lines.clear();
      chara->Update();
      std::vector<std::string> expected;
      const ReferenceZone* zones[2] = {&circle, &walk.fan};
      for (int slot = 0; slot < 2; ++slot) {
        const bool inside = ReferenceInside(*zones[slot], self, subject, facing);
        if (inside != was[slot])
          expected.push_back((inside ? "enter " : "leave ") + std::string(zones[slot]->name));
        was[slot] = inside;
      }
      ASSERT_EQ(expected, log.lines) << walk.what << ", step " << step;
    }
  }
}

TEST_F(CharaTest, TheStateWatchReportsTheActorsStateChanges) {
  CharaElement* chara = Make(MakeId(1, 11));
  ScriptLog log;
  chara->SetScriptEvents(&log);
  chara->SetStateWatch(1, true);
  const std::uint8_t states[] = {0b010, 0b011, 0b001, 0b000};
  for (std::uint8_t mask : states) {
    chara->OnReceiveEvent(CharaElement::kActorStates, &mask, 1);
    chara->Update();
  }
  EXPECT_TRUE(chara->TestState(0) == false);
  EXPECT_EQ((std::vector<std::string>{"state+ 1", "state- 1"}), log.lines);
}

// An update with nothing to do skips its checks, so every change that
// gives it work must wake it: each change below comes after idle ticks and
// is taken by the next one.
TEST_F(CharaTest, EveryChangeThatGivesTheUpdateWorkIsTakenAfterIdleTicks) {
  const std::uint32_t id = MakeId(1, 14);
  CharaElement* chara = Make(id);
  ScriptLog log;
  chara->SetScriptEvents(&log);
  chara->SetStateWatch(0, true);
  struct Step {
    const char* what;
    std::function<void(CharaElement&)> change;
    std::vector<std::uint16_t> events;
    std::vector<std::string> reports;
    bool idleFirst = true;
  };
  const std::uint8_t stateZero = 0b001, stateOneToo = 0b011;
  const Step steps[] = {
      {"an appearance word", [](CharaElement& c) { c.SetAppearanceValue(5, 0x1234u); }, {Type(8)}, {}},
      // The appearance asks every look-at to be sent again: the stop of
      // both channels' default source.
      {"the tick after the appearance", [](CharaElement&) {}, {Type(9), Type(9)}, {}, false},
      {"a look-at request",
       [](CharaElement& c) { c.LookAtPosition(0, 1.0f, 2.0f, 3.0f, 0); },
       {Type(12), Type(12)},
       {}},
      {"the request cancelled", [](CharaElement& c) { c.CancelLookAt(0); }, {Type(9), Type(9)}, {}},
      {"a watched state entered",
       [&](CharaElement& c) { c.OnReceiveEvent(CharaElement::kActorStates, &stateZero, 1); },
       {},
       {"state+ 0"}},
      {"an unwatched state entered",
       [&](CharaElement& c) { c.OnReceiveEvent(CharaElement::kActorStates, &stateOneToo, 1); },
       {},
       {}},
      {"the watch turned on for it", [](CharaElement& c) { c.SetStateWatch(1, true); }, {}, {"state+ 1"}},
      {"a reload started", [](CharaElement& c) { c.StartReload(1); }, {}, {"reload+"}},
  };
  for (const Step& step : steps) {
    for (int idle = 0; step.idleFirst && idle < 30; ++idle) chara->Update();
    log.lines.clear();
    step.change(*chara);
    const std::size_t first = sender_.packets.size();
    chara->Update();
    std::vector<std::uint16_t> events;
    for (const std::uint16_t type : TypesSince(first, id))
      if (type != Type(CharaElement::kEventMoveInput)) events.push_back(type);
    EXPECT_EQ(step.events, events) << step.what;
    EXPECT_EQ(step.reports, log.lines) << step.what;
  }
  // A transfer (kind 2) runs its steps tick by tick to the end (event 37,
  // phase 2).
  for (int idle = 0; idle < 30; ++idle) chara->Update();
  chara->ServerSetTransform({1.0f, 0.0f, 1.0f, 1.0f}, 0.5f, {0.0f, 0.0f, 0.0f, 1.0f}, 2, 0);
  ASSERT_NE(CharaElement::kNoTransfer, chara->GetTransferKind());
  for (int tick = 0; tick < 30 && chara->GetTransferKind() != CharaElement::kNoTransfer; ++tick)
    chara->Update();
  EXPECT_EQ(CharaElement::kNoTransfer, chara->GetTransferKind());
  const std::vector<SentPacket> sequences = EventsOf(id, CharaElement::kEventSequence);
  ASSERT_FALSE(sequences.empty());
  EXPECT_EQ(CharaElement::kSequenceEnd, sequences.back().Word(0));
}

TEST_F(CharaTest, MoveInputIsSentEveryTickAndHalvedWhenWalking) {
  const std::uint32_t id = MakeId(1, 12);
  CharaElement* chara = Make(id);
  chara->SetStickInput(-3, 5);
  chara->Update();
  chara->ToggleMoveMode();  // run -> walk: mode 1
  chara->Update();
  chara->ToggleMoveMode();  // walk -> run: mode 2
  const std::vector<SentPacket> moves = EventsOf(id, 28);
  ASSERT_EQ(2u, moves.size());
  EXPECT_EQ(static_cast<std::uint32_t>(-3), moves[0].Word(0));
  EXPECT_EQ(5u, moves[0].Word(4));
  EXPECT_EQ(static_cast<std::uint32_t>(-1), moves[1].Word(0));
  EXPECT_EQ(2u, moves[1].Word(4));
  const std::vector<SentPacket> modes = EventsOf(id, 31);
  ASSERT_EQ(2u, modes.size());
  EXPECT_EQ(1u, modes[0].Word(0));
  EXPECT_EQ(2u, modes[1].Word(0));
}

TEST(CharaSequence, TheNumberAfterTheLastIsOne) {
  std::uint32_t counter = 0xFFFFFFFEu;
  EXPECT_EQ(0xFFFFFFFFu, CharaElement::AdvanceSequence(counter));
  EXPECT_EQ(1u, CharaElement::AdvanceSequence(counter));
  EXPECT_EQ(2u, CharaElement::AdvanceSequence(counter));
  EXPECT_NE(0u, CharaElement::NextSequenceNumber());
}

TEST_F(CharaTest, MainStatusPicksTheNamePlatesAttachName) {
  const std::uint32_t id = MakeId(1, 13);
  CharaElement* chara = Make(id);
  auto plate = std::make_unique<PlateDouble>();
  PlateDouble* seen = plate.get();
  chara->SetNamePlate(std::move(plate));
  struct Case {
    std::uint32_t status;
    const char* attach;
  };
  const Case cases[] = {{11, "EID_NAME_SIT"},
                        {4, "EID_NAME_SIT"},
                        {12, "EID_NAME_GRD"},
                        {31, "EID_NAME_CFT"},
                        {91, "EID_NAME"}};
  for (const Case& c : cases) {
    chara->SetMainStatus(c.status);
    EXPECT_EQ(c.attach, seen->attachName) << c.status;
    EXPECT_EQ(c.status, EventsOf(id, 50).back().Word(0));
  }
  // The game option "name_plate" (on by default) shows the plate once.
  chara->Update();
  chara->Update();
  const std::vector<SentPacket> shown = EventsOf(id, 20);
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(1u, shown[0].payload[0]);
  chara->OnReceiveEvent(CharaElement::kActorAppearanceReady, nullptr, 0);
  EXPECT_EQ(1, seen->attached);
}

TEST_F(CharaTest, IgnoredAndShortActorEventsChangeNothing) {
  CharaElement* chara = Make(MakeId(1, 14));
  const std::uint8_t bytes[64] = {1, 2, 3, 4};
  for (std::uint32_t kind : {57u, 60u, 65u, 0u, 255u}) chara->OnReceiveEvent(kind, bytes, sizeof bytes);
  // Short payloads are not read past their end.
  for (std::uint32_t kind = 56; kind <= 71; ++kind) chara->OnReceiveEvent(kind, bytes, 1);
  EXPECT_EQ(-1, chara->GetLocationId());
  EXPECT_EQ((RelativeElement::Position{0, 0, 0, 1}), chara->GetPosition(false));
  const float place[5] = {1, 2, 3, 1, 0.5f};
  chara->OnReceiveEvent(CharaElement::kActorPlace, place, sizeof place);
  EXPECT_EQ((RelativeElement::Position{1, 2, 3, 1}), chara->GetPosition(false));
  EXPECT_EQ(0.5f, chara->GetDirection());
  LayoutDouble layout;
  chara->SetMapLayout(&layout);
  for (std::int32_t location : {42, 7}) {
    chara->OnReceiveEvent(CharaElement::kActorLocationId, &location, sizeof location);
    EXPECT_EQ(location, chara->GetLocationId());
    EXPECT_EQ(location == 42 ? "harbour" : "null", chara->GetLocationName());
  }
}

TEST(RelativeElementTest, PositionsAddUpThroughTheParent) {
  RelativeElement parent(0x00000100u, nullptr, nullptr, nullptr);
  RelativeElement child(0x00000101u, nullptr, nullptr, nullptr);
  parent.SetPosition({10, 0, 0, 1});
  child.SetPosition({1, 2, 3, 1});
  child.SetParent(&parent);
  EXPECT_EQ((RelativeElement::Position{11, 2, 3, 2}), child.GetPosition(true));
  EXPECT_EQ((RelativeElement::Position{1, 2, 3, 1}), child.GetPosition(false));
  child.SetParent(&parent);
  EXPECT_EQ(1, parent.GetChildCount());
  parent.SetDirection(3.0f);
  child.SetDirection(1.0f);
  EXPECT_NEAR(4.0f - 2.0f * std::numbers::pi_v<float>, child.GetWorldDirection(), 1e-5f);
  child.SetParent(nullptr);
  EXPECT_EQ(0, parent.GetChildCount());
}

TEST(MapObjectListenerTest, AnswersByStateAndSharedIds) {
  LayoutDouble layout;
  MapObjectListener first(&layout);
  MapObjectListener second(&layout);
  struct Case {
    const char* what;
    std::function<std::int32_t()> call;
    std::int32_t code;
  };
  const Case cases[] = {
      {"a command before registering", [&] { return first.SendCommand110("a"); }, 12},
      {"unregister before registering", [&] { return first.Unregister(); }, 12},
      {"a name of 32 characters", [&] { return first.Register(std::string(32, 'n'), 1); }, 5},
      {"no region entry 4", [&] { return first.RegisterByNumber(4, 1); }, 4},
      {"register", [&] { return first.Register("door", 1); }, 0},
      {"register twice", [&] { return first.Register("door", 1); }, 6},
      {"a command while unbound", [&] { return first.RunScheduler("door", 1000, -1); }, 13},
      {"the same name and key", [&] { return second.Register("door", 1); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, c.call()) << c.what;
  ASSERT_EQ(1u, layout.events.size()) << "one register event for the shared id";
  EXPECT_EQ(29u, layout.events[0].kind);
  EXPECT_EQ(40u, layout.events[0].bytes.size());
  EXPECT_EQ(first.GetListenerId(), second.GetListenerId());

  const std::vector<std::uint8_t> bound = SceneRecord(first.GetListenerId(), 0, "door");
  first.OnMapEvent(31, bound.data(), static_cast<std::uint32_t>(bound.size()));
  ASSERT_TRUE(first.IsBound());
  EXPECT_EQ(0, first.RunScheduler("door", 1000, -1));
  EXPECT_EQ(0, first.SendCommand114("door", 0));
  ASSERT_EQ(3u, layout.events.size());
  const auto word = [](const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  EXPECT_EQ(34u, layout.events[1].kind);
  EXPECT_EQ(52u, layout.events[1].bytes.size());
  EXPECT_EQ(first.GetListenerId() * 2 + 1, word(layout.events[1].bytes, 0) & 0xFFFFu);
  EXPECT_EQ(109u, word(layout.events[1].bytes, 4));
  EXPECT_EQ(300000u, word(layout.events[1].bytes, 44)) << "1000 ms";
  EXPECT_EQ(0xFFFFFFFFu, word(layout.events[1].bytes, 48));
  EXPECT_EQ(0u, word(layout.events[2].bytes, 44)) << "0 ms";

  // An unbind with a non-zero result leaves it bound; with 0 it unbinds.
  const std::vector<std::uint8_t> failed = SceneRecord(first.GetListenerId(), 1, "door");
  first.OnMapEvent(32, failed.data(), static_cast<std::uint32_t>(failed.size()));
  EXPECT_TRUE(first.IsBound());
  const std::vector<std::uint8_t> unbound = SceneRecord(first.GetListenerId(), 0, "door");
  first.OnMapEvent(32, unbound.data(), static_cast<std::uint32_t>(unbound.size()));
  EXPECT_FALSE(first.IsBound());

  EXPECT_EQ(0, first.Unregister());
  EXPECT_EQ(3u, layout.events.size()) << "the id is still used by the second";
  EXPECT_EQ(0, second.Unregister());
  ASSERT_EQ(4u, layout.events.size());
  EXPECT_EQ(30u, layout.events[3].kind);
}

TEST_F(CharaTest, TheMapObjectKeepsTheObjectsInTheCharactersCare) {
  LayoutDouble layout;
  ScriptLog log;
  {
    CharaElement* chara = Make(MakeId(1, 15));
    chara->SetScriptEvents(&log);
    chara->SetMapLayout(&layout);
    ASSERT_TRUE(chara->MakeMapObject(9, 3));
    EXPECT_FALSE(chara->MakeMapObject(9, 3));
    MapObjectForChara* object = chara->GetMapObject();
    ASSERT_NE(nullptr, object);
    EXPECT_EQ("bgobj_door", std::string(object->GetName()));
    const std::uint32_t listener = object->GetListenerId();
    struct Step {
      std::uint32_t subKind;
      std::uint32_t id;
      const char* name;
    };
    const Step steps[] = {{1, 7, "lamp"}, {1, 7, "lamp"}, {3, 8, "gate"}, {2, 7, "lamp"},
                          {2, 7, "lamp"}, {4, 9, "bird"}, {5, 10, "x"}};
    for (const Step& s : steps) {
      const std::vector<std::uint8_t> record = SceneRecord(listener, s.subKind, s.name, s.id);
      object->OnMapEvent(33, record.data(), static_cast<std::uint32_t>(record.size()));
    }
    EXPECT_TRUE(object->HasObject(8));
    EXPECT_FALSE(object->HasObject(7));
    const std::uint32_t value = 0x01020304u;
    std::vector<std::uint8_t> result = SceneRecord(listener, 113, "");
    std::memcpy(result.data() + 12, &value, 4);
    object->OnMapEvent(34, result.data(), static_cast<std::uint32_t>(result.size()));
    container_->DeleteElement(chara->GetId());
  }
  EXPECT_EQ((std::vector<std::string>{"added 7 lamp", "added 8 gate", "removed 7 lamp", "added 9 bird",
                                      "removed 9 bird", "value 16909060", "removed 8 gate"}),
            log.lines);
  EXPECT_TRUE(layout.listeners.empty());
  EXPECT_EQ(30u, layout.events.back().kind);
}

TEST_F(CharaTest, TheBenchmarksCharacterIsReadyWhenItsActorReportsIt) {
  BenchmarkCharacter* character =
      container_->CreateCharacterElement(8, BenchmarkManagerElement::kCharacterId);
  ASSERT_NE(nullptr, character);
  auto* chara = dynamic_cast<CharaElement*>(character);
  ASSERT_NE(nullptr, chara);
  EXPECT_EQ(std::string(CharaElement::kBenchmarkActorName), CreateName(sender_.packets.front()));
  character->SetAppearanceWord(28, 3);
  const std::size_t before = sender_.packets.size();
  character->Activate();
  character->ClearReady();
  EXPECT_EQ((std::vector<std::uint16_t>{15, Type(17), 19}), TypesSince(before, chara->GetId()));
  EXPECT_EQ(chara, container_->GetActiveElement());
  EXPECT_EQ(1u, EventsOf(chara->GetId(), 17).back().Word(0)) << "ground on";
  EXPECT_FALSE(character->IsReady());
  chara->Update();
  ASSERT_EQ(1u, EventsOf(chara->GetId(), 8).size());
  EXPECT_EQ(3u, EventsOf(chara->GetId(), 8).front().Word(28 * 4));
  EXPECT_FALSE(character->IsReady());
  chara->OnReceiveEvent(CharaElement::kActorAppearanceReady, nullptr, 0);
  EXPECT_TRUE(character->IsReady());
}

}  // namespace
}  // namespace Application::Main::Element::chara_element_test
