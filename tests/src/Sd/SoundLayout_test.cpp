#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Sd/Layout/LayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/SoundPage.h"

namespace {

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
  controller.SetObjectVolume(b->GetId(), 0.5f, 100);
  page->Update(50);
  EXPECT_NEAR(b->GetFadeVolume(), 0.75f, 1e-6);
  page->Update(50);
  EXPECT_EQ(b->GetFadeVolume(), 0.5f);
  const std::int32_t secondId = b->GetId();
  controller.StopObject(secondId, 0);
  EXPECT_FALSE(controller.HasObject(secondId));
  EXPECT_FALSE(Layout::PageController().HasObject(0));

  void* block = Layout::AllocateLayoutSoundObject(64);
  EXPECT_NE(block, nullptr);
  Layout::FreeLayoutSoundObject(block);
}

}  // namespace
