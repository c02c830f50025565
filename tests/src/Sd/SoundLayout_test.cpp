#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/SoundPage.h"

namespace YORB::Ulka::Engine::Sd::sound_layout_test {

namespace Layout = YORB::Ulka::Engine::Sd::Layout;
using Layout::LayoutManager;
using Layout::SoundObject;
using Layout::SoundPage;

constexpr std::uint8_t kPointKind = 3;
constexpr std::uint8_t kBoxKind = 9;
constexpr std::int32_t kBus = 2;

int gLive = 0;

// A record header of a kind, group, AB group and bank.
std::vector<std::uint8_t> Header(std::uint8_t kind, std::uint8_t group = 0, std::uint16_t ab = 0,
                                 std::int32_t bank = 7, std::uint16_t sound = 1) {
  std::vector<std::uint8_t> h(SoundObject::kHeaderSize, 0);
  h[0] = static_cast<std::uint8_t>(SoundObject::kHeaderSize);
  h[2] = kind;
  h[5] = group;
  std::memcpy(h.data() + 6, &sound, 2);
  std::memcpy(h.data() + 8, &bank, 4);
  std::memcpy(h.data() + 14, &ab, 2);
  return h;
}

// A sound object that asks for a voice on its bus each frame while it has
// a wish, and "plays" while it keeps its slot.
class TestSound : public SoundObject {
 public:
  TestSound(const std::vector<std::uint8_t>& header, SoundPage* page, std::int32_t id)
      : SoundObject(header.data(), page, id) {
    ++gLive;
    SetBus(kBus);
  }
  ~TestSound() override { --gLive; }

  bool Update(std::int32_t elapsedMs) override {
    SoundObject::Update(elapsedMs);
    ++updates;
    if (!wants) return true;
    LayoutManager* manager = GetPage()->GetManager();
    granted = manager->RegisterVoice({this, static_cast<std::uint8_t>(GetBus()), priority, volume});
    return true;
  }
  bool UpdateSound() override {
    ++refreshes;
    if (GetVoiceHandle() == 0) SetVoiceHandle(1000 + GetId());
    return keep;
  }
  void StopSound(std::int32_t fadeMs) override {
    ++stops;
    SoundObject::StopSound(fadeMs);
  }

  bool wants = true;
  bool keep = true;
  bool granted = false;
  std::uint32_t priority = 0;
  float volume = 1.0f;
  int updates = 0;
  int refreshes = 0;
  int stops = 0;
};

SoundObject* MakeTestKind(std::int32_t kind, SoundPage* page, std::int32_t id) {
  return new TestSound(Header(static_cast<std::uint8_t>(kind)), page, id);
}

class SoundLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLive = 0;
    const std::uint8_t limits[4] = {0, 0, 3, 1};
    ASSERT_TRUE(manager.SetVoiceLimits(limits, 4));
    ASSERT_EQ(manager.CreatePage(0), 0);
    ASSERT_EQ(manager.CreatePage(5), 5);
    page = manager.FindPage(5);
  }
  void TearDown() override { SoundPage::SetKindFactory(nullptr); }

  TestSound* Add(std::int32_t id, std::uint32_t priority, float volume, std::uint16_t ab = 0,
                 std::uint8_t group = 0, SoundPage* on = nullptr) {
    on = on ? on : page;
    auto* sound = new TestSound(Header(kPointKind, group, ab), on, id);
    sound->priority = priority;
    sound->volume = volume;
    EXPECT_TRUE(on->AddObject(sound));
    return sound;
  }
  std::vector<std::int32_t> Table(std::int32_t bus = kBus) const {
    std::vector<std::int32_t> ids;
    const Layout::VoiceEntry* table = manager.GetVoiceTable(bus);
    for (int i = 0; table && i < manager.GetVoiceLimit(bus) && table[i].object != -1; ++i)
      ids.push_back(table[i].object);
    return ids;
  }
  void Frame() {
    manager.Update(16);
    manager.CommitVoices();
  }

  LayoutManager manager{4, 8, 2};
  SoundPage* page = nullptr;
};

TEST_F(SoundLayoutTest, TheLimitKeepsTheBestByPriorityThenVolume) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, float>> requests;  // ids 1, 2, ... in this order
    std::vector<std::int32_t> kept;                         // sorted by id after the commit
  };
  const Case cases[] = {
      {"limit 3, four requests", {{1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {0, 0.9f}}, {1, 2, 3}},
      {"a louder equal priority wins", {{1, 0.5f}, {1, 0.6f}, {1, 0.7f}, {1, 0.8f}}, {2, 3, 4}},
      {"equal requests: the later in front", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {2, 3, 4}},
      {"higher priority but quieter is refused", {{1, 0.9f}, {1, 0.9f}, {1, 0.9f}, {5, 0.1f}}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    manager.RemovePage(5);
    ASSERT_EQ(manager.CreatePage(5), 5);
    page = manager.FindPage(5);
    std::int32_t id = 1;
    for (const auto& [priority, volume] : c.requests) Add(id++, priority, volume);
    Frame();
    EXPECT_EQ(Table(), c.kept) << c.name;
    for (std::int32_t kept : c.kept)
      EXPECT_NE(page->FindObject(kept), nullptr) << c.name << " object " << kept;
  }
}

TEST_F(SoundLayoutTest, AFullTableEvictsItsLastOccupant) {
  TestSound* a = Add(1, 1, 0.5f);
  a->SetLooped(true);
  Add(2, 2, 0.5f);
  Add(3, 3, 0.5f);
  Frame();
  ASSERT_EQ(Table(), (std::vector<std::int32_t>{1, 2, 3}));
  // A fourth, better request evicts the last slot's (1): looped, it stops
  // its voice and stays on the page.
  Add(4, 4, 0.5f);
  Frame();
  EXPECT_EQ(Table(), (std::vector<std::int32_t>{2, 3, 4}));
  ASSERT_EQ(page->FindObject(1), a);
  EXPECT_GE(a->stops, 1);
  // Not looped: removed from its page.
  Add(5, 5, 0.5f);
  Frame();
  EXPECT_EQ(page->FindObject(2), nullptr);
}

TEST_F(SoundLayoutTest, AnObjectThatStopsAskingLosesItsVoice) {
  TestSound* a = Add(1, 1, 0.5f);
  TestSound* b = Add(2, 1, 0.5f);
  b->SetLooped(true);
  Frame();
  EXPECT_EQ(a->refreshes, 1);
  a->wants = false;
  b->wants = false;
  Frame();
  EXPECT_EQ(page->FindObject(1), nullptr) << "a one-shot is removed";
  ASSERT_EQ(page->FindObject(2), b);
  EXPECT_EQ(b->GetVoiceHandle(), 0);
  // UpdateSound answering false removes the object.
  b->wants = true;
  b->keep = false;
  Frame();
  EXPECT_EQ(page->FindObject(2), nullptr);
  EXPECT_EQ(gLive, 0);
}

TEST_F(SoundLayoutTest, ABGroupsKeepOneAndHandTheVoiceOver) {
  TestSound* first = Add(1, 5, 0.5f, 9);
  TestSound* second = Add(2, 1, 0.5f, 9);
  Frame();
  EXPECT_TRUE(first->granted);
  EXPECT_FALSE(second->granted) << "lower priority in the same AB group";
  EXPECT_EQ(Table(), (std::vector<std::int32_t>{1}));
  const std::int32_t handle = first->GetVoiceHandle();
  ASSERT_NE(handle, 0);
  // The second now outranks the first: it takes the slot and, as both play
  // the same sound of the same bank, the first one's voice.
  second->priority = 9;
  first->SetLooped(true);
  Frame();
  EXPECT_EQ(Table(), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(second->GetVoiceHandle(), handle);
  EXPECT_EQ(first->GetVoiceHandle(), 0);

  manager.SetABGroupVolumes(9, 10, 0.25f, 0.75f);
  EXPECT_EQ(manager.GetABGroupVolume(9), 0.25f);
  EXPECT_EQ(manager.GetABGroupVolume(10), 0.75f);
  EXPECT_EQ(manager.GetABGroupVolume(11), 1.0f);
  manager.SetABGroupVolumes(0, 10, 0.25f, 0.75f);
  EXPECT_EQ(manager.GetABGroupVolume(10), 1.0f);
}

TEST_F(SoundLayoutTest, GroupsSuspendAndEnable) {
  manager.SetGroupSuspended(true, 40);
  EXPECT_TRUE(manager.IsGroupSuspended(40));
  EXPECT_FALSE(manager.IsGroupSuspended(8));
  manager.SetGroupSuspended(true, 64);
  EXPECT_FALSE(manager.IsGroupSuspended(64));
  manager.SetGroupSuspended(false, 40);

  // Groups 32 to 63 are off on a new page.
  TestSound* high = Add(1, 1, 0.5f, 0, 40);
  TestSound* low = Add(2, 1, 0.5f, 0, 3);
  // Looped: an object that misses a frame stays on its page.
  high->SetLooped(true);
  low->SetLooped(true);
  Frame();
  EXPECT_EQ(high->updates, 0);
  EXPECT_EQ(low->updates, 1);
  page->SetGroupEnabled(true, 40);
  manager.SetGroupSuspended(true, 3);
  Frame();
  EXPECT_EQ(high->updates, 1);
  EXPECT_EQ(low->updates, 1);

  // Everything suspended: the tables do not roll, the voices stay.
  manager.SetGroupSuspended(false, 3);
  Frame();
  const auto before = Table();
  manager.SetGroupSuspended(true, -1);
  high->wants = false;
  low->wants = false;
  Frame();
  EXPECT_EQ(Table(), before);
  EXPECT_NE(page->FindObject(1), nullptr);

  EXPECT_FALSE(manager.SetVolumeSetIndex(4));
  EXPECT_TRUE(manager.SetVolumeSetIndex(3));
  EXPECT_EQ(manager.GetVolumeSetIndex(), 3);
}

TEST_F(SoundLayoutTest, BusesWithoutATableGetNoVoice) {
  std::uint8_t limits[17] = {};
  limits[16] = 4;
  EXPECT_FALSE(manager.SetVoiceLimits(limits, 17)) << "no table for bus 16";
  TestSound* sound = Add(1, 1, 0.5f);
  sound->SetBus(16);
  Frame();
  EXPECT_FALSE(sound->granted);
  sound->SetBus(1);  // limit 0
  Frame();
  EXPECT_FALSE(sound->granted);
}

TEST_F(SoundLayoutTest, PagesAndTheirLifetimes) {
  EXPECT_EQ(manager.CreatePage(5), 5);
  EXPECT_EQ(manager.GetPageCount(), 2);
  EXPECT_EQ(manager.CreatePage(6), 6);
  EXPECT_EQ(manager.CreatePage(7), 7);
  EXPECT_EQ(manager.CreatePage(8), 0) << "four pages at most";
  manager.RemovePageUnlessZero(0);
  EXPECT_NE(manager.FindPage(0), nullptr);
  manager.RemovePage(0);
  EXPECT_EQ(manager.FindPage(0), nullptr);
  EXPECT_EQ(manager.GetPageCount(), 3);

  Add(1, 1, 0.5f);
  Add(2, 1, 0.5f);
  auto* box = new TestSound(Header(kBoxKind), page, 1);
  EXPECT_TRUE(page->AddObject(box));
  EXPECT_EQ(page->FindObject(1)->GetKind(), kPointKind) << "sound objects before obstructions";
  std::int32_t sounds, soundHigh, obstructions, obstructionHigh;
  page->GetCounts(sounds, soundHigh, obstructions, obstructionHigh);
  EXPECT_EQ(sounds, 2);
  EXPECT_EQ(obstructions, 1);
  EXPECT_EQ(gLive, 3);
  EXPECT_FALSE(manager.IsBankReleasable(7));
  manager.StopBank(7, 0);
  EXPECT_TRUE(manager.IsBankReleasable(7));
  EXPECT_EQ(gLive, 1) << "the obstruction stays";
  Add(3, 1, 0.5f);
  manager.RemovePage(5);
  EXPECT_EQ(gLive, 0) << "a page deletes its objects";
}

TEST_F(SoundLayoutTest, TheKindFactoryAndAutomaticIds) {
  EXPECT_EQ(page->CreateObjectOfKind(kPointKind, -1), nullptr) << "no kinds yet";
  SoundPage::SetKindFactory(&MakeTestKind);
  SoundObject* a = page->CreateObjectOfKind(kPointKind, -1);
  SoundObject* b = page->CreateObjectOfKind(kPointKind, -1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetId(), a->GetId() + 1);
  EXPECT_EQ(page->CreateObjectOfKind(11, 4), nullptr);
  // Recreating an id replaces the object.
  const std::int32_t firstId = a->GetId();
  SoundObject* again = page->CreateObjectOfKind(kPointKind, firstId);
  EXPECT_EQ(page->FindObject(firstId), again);
  EXPECT_EQ(gLive, 2);

  Layout::PageController controller = manager.GetPageController(5);
  EXPECT_TRUE(controller.HasObject(b->GetId()));
  static_cast<TestSound*>(b)->wants = false;
  static_cast<TestSound*>(again)->wants = false;
  // Without a voice the volume waits for the start.
  controller.SetObjectVolume(b->GetId(), 0.5f, 100);
  EXPECT_EQ(b->GetObjectVolume(), 0.5f);
  const std::int32_t secondId = b->GetId();
  controller.StopObject(secondId, 0);
  EXPECT_FALSE(controller.HasObject(secondId));
  EXPECT_FALSE(Layout::PageController().HasObject(0));

  void* block = Layout::AllocateLayoutSoundObject(64);
  EXPECT_NE(block, nullptr);
  Layout::FreeLayoutSoundObject(block);
}

}  // namespace YORB::Ulka::Engine::Sd::sound_layout_test

namespace YORB::Ulka::Engine::Sd::sound_layout_test {

// Tool records in the tool's byte order (big-endian unless said otherwise).
class ToolRecords {
 public:
  explicit ToolRecords(bool bigEndian = true) : big_(bigEndian) {}
  ToolRecords& Header(std::uint16_t type, std::uint16_t length, std::uint32_t value) {
    U16(type).U16(length).U32(value).U32(0).U32(0);
    return *this;
  }
  ToolRecords& U8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  ToolRecords& U16(std::uint16_t v) {
    if (big_) v = static_cast<std::uint16_t>(v >> 8 | v << 8);
    bytes_.insert(bytes_.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 2);
    return *this;
  }
  ToolRecords& U32(std::uint32_t v) {
    if (big_) v = __builtin_bswap32(v);
    bytes_.insert(bytes_.end(), reinterpret_cast<std::uint8_t*>(&v), reinterpret_cast<std::uint8_t*>(&v) + 4);
    return *this;
  }
  ToolRecords& F32(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
  }
  ToolRecords& Zeros(std::size_t n) {
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
  }
  // A listener record: kind, enabled, priority, position; line part when given.
  ToolRecords& Listener(std::uint32_t id, std::uint8_t kind, std::int32_t priority, float x,
                        const std::int32_t* ends = nullptr, float fraction = 0.0f) {
    Header(5, kind == 3 ? 112 : 64, id);
    U8(kind).U8(1).U8(0).U8(0).U32(static_cast<std::uint32_t>(priority)).Zeros(8);
    F32(x).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(0);
    if (kind == 3) {
      Zeros(32).U32(static_cast<std::uint32_t>(ends[0])).U32(static_cast<std::uint32_t>(ends[1]));
      F32(fraction).U8(0).Zeros(3);
    }
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::int32_t Size() const { return static_cast<std::int32_t>(bytes_.size()); }

 private:
  bool big_;
  std::vector<std::uint8_t> bytes_;
};

using Layout::ListenerManager;

TEST_F(SoundLayoutTest, ToolCommandsAreWalkedWithinTheirBuffer) {
  ListenerManager listeners(8);
  manager.SetListenerManager(&listeners);
  ToolRecords records;
  records.Header(1, 16, 9);                                             // create page 9
  records.U16(7).U16(16).U8(2).U8(3).U8(1).U8(4).F32(0.5f).F32(0.25f);  // settings
  records.Header(4, 16, 5);                                             // remove an object of page 5
  records.Header(9, 16, 0);                                             // reset: removes page 1
  ASSERT_EQ(manager.CreatePage(1), 1);
  Add(3, 1, 0.5f);
  // Object 3 of page 5: the remove record names it in the word at +8.
  std::vector<std::uint8_t> bytes = records.Bytes();
  bytes[32 + 8 + 3] = 3;  // big-endian 3 in the object word
  ASSERT_TRUE(manager.ExecuteCommands(bytes.data(), static_cast<std::int32_t>(bytes.size())));
  EXPECT_NE(manager.FindPage(9), nullptr);
  EXPECT_EQ(manager.GetPanMode(), 2);
  EXPECT_EQ(manager.GetObstructionMode(), 3);
  EXPECT_EQ(manager.GetPositioningMode(), 4);
  EXPECT_EQ(manager.GetRearVolumeAttenuation(), 0.5f);
  EXPECT_EQ(manager.GetRearHicutAttenuation(), 0.25f);
  EXPECT_EQ(page->FindObject(3), nullptr);
  EXPECT_EQ(manager.FindPage(1), nullptr);

  struct Bad {
    const char* name;
    std::uint16_t length;
    std::int32_t bufferCut;  // bytes dropped from the end of the buffer
  };
  const Bad bad[] = {
      {"length 0 never advances", 0, 0},
      {"shorter than its header", 8, 0},
      {"longer than the buffer", 32, 0},
      {"a header cut by the buffer", 16, 6},
  };
  for (const Bad& b : bad) {
    ToolRecords one;
    one.Header(1, 16, 20).Header(1, b.length, 21);
    const std::int32_t size = one.Size() - b.bufferCut;
    EXPECT_FALSE(manager.ExecuteCommands(one.Bytes().data(), size)) << b.name;
    EXPECT_NE(manager.FindPage(20), nullptr) << b.name << ": records before it stay applied";
    EXPECT_EQ(manager.FindPage(21), nullptr) << b.name;
    manager.RemovePage(20);
  }
  ToolRecords missing;
  missing.Header(4, 16, 77);
  EXPECT_FALSE(manager.ExecuteCommands(missing.Bytes().data(), missing.Size())) << "no page 77";
}

TEST_F(SoundLayoutTest, ToolListenerRecordsRefuseCycles) {
  ListenerManager listeners(8);
  manager.SetListenerManager(&listeners);
  manager.SetToolByteOrderNative(true);
  ToolRecords records(false);
  const std::int32_t toPoints[2] = {1, 2};
  records.Listener(2, 2, 0, 10.0f);
  records.Listener(10, 3, 5, 0.0f, toPoints, 0.5f);
  const std::int32_t toFirstLine[2] = {10, 0};
  records.Listener(11, 3, 1, 0.0f, toFirstLine, 0.0f);
  const std::int32_t back[2] = {11, 2};
  records.Listener(10, 3, 5, 0.0f, back, 0.5f);  // would close 10 -> 11 -> 10
  ASSERT_TRUE(manager.ExecuteCommands(records.Bytes().data(), records.Size()));
  Layout::Listener* line = listeners.FindListener(10);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetEndListener(0), 1) << "the cycle is refused, the end kept";
  EXPECT_EQ(line->GetEndListener(1), 2);
  EXPECT_EQ(listeners.FindListener(11)->GetEndListener(0), 10);
  ASSERT_TRUE(listeners.UpdateActive());
  YORB::Ulka::Engine::Math::Vector position;
  listeners.GetActivePosition(position);
  EXPECT_NEAR(position.x, 5.0, 1e-5);

  // A line record cut short is not read past its length.
  ToolRecords cut(false);
  cut.Listener(12, 3, 0, 0.0f, toPoints, 0.5f);
  std::vector<std::uint8_t> bytes = cut.Bytes();
  bytes[2] = 64;  // the length (little-endian) covers only the base part
  bytes.resize(64);
  EXPECT_TRUE(manager.ExecuteCommands(bytes.data(), 64));
  EXPECT_EQ(listeners.FindListener(12), nullptr);
  ToolRecords remove(false);
  remove.Header(6, 16, 11);
  EXPECT_TRUE(manager.ExecuteCommands(remove.Bytes().data(), remove.Size()));
  EXPECT_EQ(listeners.FindListener(11), nullptr);
}

}  // namespace YORB::Ulka::Engine::Sd::sound_layout_test
