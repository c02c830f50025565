#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/Layout/SoundPage.h"
#include "src/Sd/Layout/VoiceRanks.h"

namespace {

namespace Layout = YORB::Ulka::Engine::Sd::Layout;
using Layout::LayoutManager;
using Layout::SoundObject;
using Layout::SoundPage;
using Layout::VoiceRanks;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kTopPriority = 0xFFFFFFFFu;

// The table as a plain list scanned slot by slot: a request goes before the
// first empty slot or the first slot that does not outrank it (a slot
// outranks it with a higher priority or a higher volume).
struct Key {
  std::uint32_t priority;
  float volume;
};
struct PlainTable {
  explicit PlainTable(int limit) : slots(static_cast<std::size_t>(limit)), used(0) {}
  int Place(std::uint32_t priority, float volume) const {
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
      if (i >= used) return i;
      if (priority < slots[i].priority || volume < slots[i].volume) continue;
      return i;
    }
    return static_cast<int>(slots.size());
  }
  void Insert(int at, Key key) {
    for (int i = static_cast<int>(slots.size()) - 1; i > at; --i) slots[i] = slots[i - 1];
    slots[at] = key;
    used = std::min(used + 1, static_cast<int>(slots.size()));
  }
  std::vector<Key> slots;
  int used;
};

int Found(const VoiceRanks& ranks, std::uint32_t priority, float volume) {
  return std::min(ranks.FindPlace(priority, volume), ranks.GetLimit());
}

TEST(VoiceRanksTest, PlacesEveryRequestWhereTheSlotScanDoes) {
  // Limits around the four-slot groups, keys at their edges (NaN volumes on
  // both sides of the compare, the top priority, infinities), many repeats.
  const std::uint32_t priorities[] = {0, 1, 2, 7, 0x7FFFFFFFu, 0x80000000u, kTopPriority};
  const float volumes[] = {0.0f, 0.25f, 0.5f, 1.0f, -1.0f, kInf, -kInf, kNaN};
  std::mt19937 random(20261217);
  for (const int limit : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17}) {
    for (int round = 0; round < 20; ++round) {
      VoiceRanks ranks;
      ranks.Reset(limit);
      PlainTable plain(limit);
      for (int request = 0; request < 60; ++request) {
        const std::uint32_t priority = priorities[random() % std::size(priorities)];
        const float volume = volumes[random() % std::size(volumes)];
        const int expected = plain.Place(priority, volume);
        ASSERT_EQ(Found(ranks, priority, volume), expected)
            << "limit " << limit << " round " << round << " request " << request;
        if (expected == limit) continue;
        plain.Insert(expected, {priority, volume});
        ranks.Insert(expected, priority, volume);
      }
    }
  }
}

TEST(VoiceRanksTest, EmptySlotsRemovalsAndClearing) {
  VoiceRanks ranks;
  ranks.Reset(5);
  EXPECT_EQ(Found(ranks, 0, -kInf), 0) << "an empty table takes even the lowest request";
  EXPECT_EQ(Found(ranks, 0, kNaN), 0);
  ranks.Set(0, 5, 0.5f);
  ranks.Set(1, 3, 0.5f);
  EXPECT_EQ(Found(ranks, 4, 0.5f), 1);
  EXPECT_EQ(Found(ranks, 2, 0.5f), 2) << "the first empty slot";
  ranks.Remove(0);
  EXPECT_EQ(Found(ranks, 4, 0.5f), 0) << "the keys moved up";
  EXPECT_EQ(Found(ranks, 2, 0.5f), 1) << "and the freed slot is empty";
  for (int i = 0; i < 5; ++i) ranks.Set(i, 9, 1.0f);
  EXPECT_EQ(Found(ranks, 8, 1.0f), 5) << "a full table of better slots refuses";
  ranks.Clear();
  EXPECT_EQ(Found(ranks, 0, 0.0f), 0);
  ranks.Reset(0);
  EXPECT_EQ(Found(ranks, 0, 0.0f), 0) << "no slots: nothing to take";
}

// Asks for a voice with the keys it is given; optionally waits inside its
// update for another thread (bounded).
class BiddingSound : public SoundObject {
 public:
  BiddingSound(SoundPage* page, std::int32_t id, std::uint8_t bus) : SoundObject(Header().data(), page, id) {
    SetBus(bus);
  }
  static std::vector<std::uint8_t> Header() {
    std::vector<std::uint8_t> h(SoundObject::kHeaderSize, 0);
    h[0] = static_cast<std::uint8_t>(SoundObject::kHeaderSize);
    h[2] = 3;
    return h;
  }
  bool Update(std::int32_t elapsedMs) override {
    SoundObject::Update(elapsedMs);
    if (during) during();
    if (wants)
      GetPage()->GetManager()->RegisterVoice({this, static_cast<std::uint8_t>(GetBus()), priority, volume});
    return true;
  }
  bool UpdateSound() override { return true; }

  bool wants = true;
  std::uint32_t priority = 0;
  float volume = 0.0f;
  std::function<void()> during;
};

std::vector<std::int32_t> TableIds(const LayoutManager& manager, std::int32_t bus) {
  std::vector<std::int32_t> ids;
  const Layout::VoiceEntry* table = manager.GetVoiceTable(bus);
  for (int i = 0; table != nullptr && i < manager.GetVoiceLimit(bus); ++i) ids.push_back(table[i].object);
  return ids;
}

TEST(VoiceTablesTest, TablesMatchTheSlotScanFromPagesAndFromOutside) {
  // Requests made inside page updates (each under the voice lock on its own)
  // and direct ones made between frames (after the commit has ordered the tables by
  // object) both land where the slot scan puts them.
  constexpr std::uint8_t kBuses = 3;
  constexpr int kObjects = 90;
  LayoutManager manager(3, kObjects, 0);
  const std::uint8_t limits[kBuses + 1] = {0, 5, 8, 1};
  ASSERT_TRUE(manager.SetVoiceLimits(limits, kBuses + 1));
  ASSERT_EQ(manager.CreatePage(1), 1);
  ASSERT_EQ(manager.CreatePage(2), 2);
  std::vector<BiddingSound*> sounds;
  for (int i = 0; i < kObjects; ++i) {
    SoundPage* page = manager.FindPage(1 + i % 2);
    auto* sound = new BiddingSound(page, 100 + i, static_cast<std::uint8_t>(1 + i % kBuses));
    sound->SetLooped(true);
    ASSERT_TRUE(page->AddObject(sound));
    sounds.push_back(sound);
  }
  std::mt19937 random(7);
  const float volumes[] = {0.1f, 0.5f, 0.5f, 0.9f, kNaN};
  for (int frame = 0; frame < 6; ++frame) {
    for (BiddingSound* s : sounds) {
      s->priority = random() % 4;
      s->volume = volumes[random() % std::size(volumes)];
      s->wants = random() % 5 != 0;
    }
    manager.Update(16);
    // The expected tables: the requests in page order (page 1's objects,
    // then page 2's), each table scanned slot by slot.
    std::vector<PlainTable> plain;
    std::vector<std::vector<std::int32_t>> ids;
    for (int b = 0; b <= kBuses; ++b) {
      plain.emplace_back(limits[b]);
      ids.emplace_back(limits[b], -1);
    }
    for (int p = 1; p <= 2; ++p) {
      for (BiddingSound* s : sounds) {
        if (s->GetPage()->GetId() != p || !s->wants) continue;
        const int bus = s->GetBus();
        PlainTable& t = plain[static_cast<std::size_t>(bus)];
        const int at = t.Place(s->priority, s->volume);
        if (at == limits[bus]) continue;
        t.Insert(at, {s->priority, s->volume});
        auto& v = ids[static_cast<std::size_t>(bus)];
        v.insert(v.begin() + at, s->GetId());
        v.pop_back();
      }
    }
    for (int b = 1; b <= kBuses; ++b)
      EXPECT_EQ(TableIds(manager, b), ids[b]) << "frame " << frame << " bus " << b;
    manager.CommitVoices();
    // A request between frames searches the committed order.
    BiddingSound* late = sounds[static_cast<std::size_t>(random() % kObjects)];
    const int bus = late->GetBus();
    std::vector<std::int32_t> committed = TableIds(manager, bus);
    const Layout::VoiceEntry* table = manager.GetVoiceTable(bus);
    PlainTable t(limits[bus]);
    for (int i = 0; i < limits[bus] && table[i].object != -1; ++i)
      t.Insert(i, {table[i].priority, table[i].volume});
    const int at = t.Place(3, 0.7f);
    manager.RegisterVoice({late, static_cast<std::uint8_t>(bus), 3, 0.7f});
    if (at < limits[bus]) {
      committed.insert(committed.begin() + at, late->GetId());
      committed.pop_back();
    }
    EXPECT_EQ(TableIds(manager, bus), committed) << "frame " << frame;
  }
}

TEST(VoiceTablesTest, AnotherThreadsRequestGoesInWhileAPageUpdates) {
  // An object's update may lock other pages (the obstruction trace) while
  // another thread holds one of them and asks for a voice: the voice lock must
  // not be held across the update, or the two threads wait on each other.
  LayoutManager manager(2, 8, 0);
  const std::uint8_t limits[2] = {0, 4};
  ASSERT_TRUE(manager.SetVoiceLimits(limits, 2));
  ASSERT_EQ(manager.CreatePage(1), 1);
  SoundPage* page = manager.FindPage(1);
  auto* updating = new BiddingSound(page, 1, 1);
  auto* other = new BiddingSound(page, 2, 1);
  updating->priority = 1;
  other->wants = false;
  ASSERT_TRUE(page->AddObject(updating));
  ASSERT_TRUE(page->AddObject(other));

  std::atomic<bool> inside{false};
  std::atomic<bool> otherPlaced{false};
  bool placedDuringUpdate = false;
  std::thread outside([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!inside.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    manager.RegisterVoice({other, 1, 5, 1.0f});
    otherPlaced.store(true);
  });
  updating->during = [&] {
    inside.store(true);
    // The other thread's request must get in while this object updates.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!otherPlaced.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    placedDuringUpdate = otherPlaced.load();
  };
  manager.Update(16);
  outside.join();
  EXPECT_TRUE(inside.load());
  EXPECT_TRUE(placedDuringUpdate) << "the other thread's request waited for the page's update";
  EXPECT_TRUE(otherPlaced.load());
  // The other request outranks the updating object's: it leads either way.
  EXPECT_EQ(TableIds(manager, 1), (std::vector<std::int32_t>{2, 1, -1, -1}));
}

}  // namespace
