#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include "src/Vfx/Common/Map/ResourceIdMap.h"
#include "src/Vfx/Common/Map/UsIntMap.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace {

namespace VC = YORB::Ulka::Engine::Vfx::Common;
namespace VMap = YORB::Ulka::Engine::Vfx::Common::Map;
namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;
using VMap::MapValue;

// The id's order computed from its bytes: each stored word is big-endian, and
// ids order by (word 1, word 0) and then (word 3, word 2).
std::uint32_t BigEndianWord(const VC::ResourceId& id, int word) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(id.words) + 4 * word;
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         bytes[3];
}
auto IdOrder(const VC::ResourceId& id) {
  return std::make_tuple(BigEndianWord(id, 1), BigEndianWord(id, 0), BigEndianWord(id, 3),
                         BigEndianWord(id, 2));
}
struct IdLess {
  bool operator()(const VC::ResourceId& a, const VC::ResourceId& b) const { return IdOrder(a) < IdOrder(b); }
};
struct ResourceKey {
  VC::ResourceId id;
  std::uint32_t tag;
};
struct ResourceKeyLess {
  bool operator()(const ResourceKey& a, const ResourceKey& b) const {
    const auto tagOf = [](const ResourceKey& k) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(&k.tag);
      return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
             (std::uint32_t{bytes[2]} << 8) | bytes[3];
    };
    return std::tuple_cat(IdOrder(a.id), std::make_tuple(tagOf(a))) <
           std::tuple_cat(IdOrder(b.id), std::make_tuple(tagOf(b)));
  }
};

// The adapters give every map kind the same face: key from a small integer,
// operations, and the key of an entry.
struct IntKind {
  using Map = VMap::UsIntMap;
  using Key = std::uint32_t;
  using Less = std::less<Key>;
  // Small keys collide often; some keys have the top bit set so that the
  // unsigned order matters.
  static Key MakeKey(std::uint32_t n) { return (n % 2 == 0) ? n * 7919u : 0x80000000u + n; }
  static std::int32_t Insert(Map& m, Key k, MapValue v) { return m.Insert(k, v); }
  static bool Remove(Map& m, Key k) { return m.Remove(k); }
  static void* Find(const Map& m, Key k) { return m.Find(k); }
  static bool SetValue(Map& m, Key k, MapValue v) { return m.SetValue(k, v); }
  static std::uint32_t RemoveAllByValue(Map& m, MapValue v) { return m.RemoveAllByValue(v); }
  static void* FindByValue(const Map& m, MapValue v) { return m.FindByValue(v); }
  static Key KeyOf(const void* e) { return Map::KeyOf(e); }
  static MapValue ValueOf(const void* e) { return Map::ValueOf(e); }
  static bool Equal(Key a, Key b) { return a == b; }
};
struct IdKind {
  using Map = VMap::ResourceIdMap;
  using Key = VC::ResourceId;
  using Less = IdLess;
  static Key MakeKey(std::uint32_t n) {
    // Ids that differ in single bytes of different words.
    Key id{};
    auto* bytes = reinterpret_cast<unsigned char*>(id.words);
    bytes[n % 16] = static_cast<unsigned char>(1 + n / 16);
    bytes[(n * 5) % 16] ^= static_cast<unsigned char>(n);
    return id;
  }
  static std::int32_t Insert(Map& m, const Key& k, MapValue v) { return m.Insert(&k, &v); }
  static bool Remove(Map& m, const Key& k) { return m.Remove(&k); }
  static void* Find(const Map& m, const Key& k) { return m.Find(&k); }
  static bool SetValue(Map& m, const Key& k, MapValue v) { return m.SetValue(&k, &v); }
  static std::uint32_t RemoveAllByValue(Map& m, MapValue v) { return m.RemoveAllByValue(&v); }
  static void* FindByValue(const Map& m, MapValue v) { return m.FindByValue(&v); }
  static Key KeyOf(const void* e) { return Map::KeyOf(e); }
  static MapValue ValueOf(const void* e) { return Map::ValueOf(e); }
  static bool Equal(const Key& a, const Key& b) { return a == b; }
};
struct ResourceKind {
  using Map = VMap::ResourceMap;
  using Key = ResourceKey;
  using Less = ResourceKeyLess;
  static Key MakeKey(std::uint32_t n) {
    static const std::uint32_t kTags[] = {0x736E6976u /* "vins" */, 0x6661656Cu /* "leaf" */,
                                          0x66666576u /* "veff" */, 0x12345678u};
    return Key{IdKind::MakeKey(n / 4), kTags[n % 4]};
  }
  static std::int32_t Insert(Map& m, const Key& k, MapValue v) { return m.Insert(&k.tag, &k.id, &v); }
  static bool Remove(Map& m, const Key& k) { return m.Remove(&k.tag, &k.id); }
  static void* Find(const Map& m, const Key& k) { return m.Find(&k.tag, &k.id); }
  static bool SetValue(Map& m, const Key& k, MapValue v) { return m.SetValue(&k.tag, &k.id, &v); }
  static std::uint32_t RemoveAllByValue(Map& m, MapValue v) { return m.RemoveAllByValue(&v); }
  static void* FindByValue(const Map& m, MapValue v) { return m.FindByValue(&v); }
  static Key KeyOf(const void* e) {
    const auto k = Map::KeyOf(e);
    return Key{k.id, k.tag};
  }
  static MapValue ValueOf(const void* e) { return Map::ValueOf(e); }
  static bool Equal(const Key& a, const Key& b) { return a.id == b.id && a.tag == b.tag; }
};

// A seeded random sequence of every operation, checked after every step
// against a std::map: results, then count and every entry in order. Values
// are addresses-wide (some above 32 bits) and repeat, so that the by-value
// operations find several entries.
template <class Kind>
void RunAgainstModel(typename Kind::Map& map, std::uint32_t capacity, unsigned seed, int steps) {
  using Key = typename Kind::Key;
  std::map<Key, MapValue, typename Kind::Less> model;
  std::mt19937 random(seed);
  const std::uint32_t keySpace = capacity * 2 + 3;
  auto makeValue = [&] { return (MapValue{random() % 5} << 40) | (random() % 3); };
  for (int step = 0; step < steps; ++step) {
    const Key key = Kind::MakeKey(random() % keySpace);
    const auto found = model.find(key);
    switch (random() % 8) {
      case 0:
      case 1:
      case 2: {
        const MapValue value = makeValue();
        // A full map answers 1 before it looks for the key.
        const std::int32_t expected = model.size() == capacity ? 1 : (found != model.end() ? 2 : 0);
        ASSERT_EQ(Kind::Insert(map, key, value), expected) << "step " << step;
        if (expected == 0) model.emplace(key, value);
        break;
      }
      case 3:
        ASSERT_EQ(Kind::Remove(map, key), found != model.end());
        if (found != model.end()) model.erase(found);
        break;
      case 4: {
        const std::uint32_t index = model.empty() ? 0 : random() % (model.size() + 1);
        ASSERT_EQ(map.RemoveAt(index), index < model.size());
        if (index < model.size()) model.erase(std::next(model.begin(), index));
        break;
      }
      case 5: {
        const MapValue value = makeValue();
        std::uint32_t expected = 0;
        for (auto it = model.begin(); it != model.end();) {
          if (it->second == value) {
            it = model.erase(it);
            ++expected;
          } else {
            ++it;
          }
        }
        ASSERT_EQ(Kind::RemoveAllByValue(map, value), expected);
        break;
      }
      case 6: {
        const MapValue value = makeValue();
        ASSERT_EQ(Kind::SetValue(map, key, value), found != model.end());
        if (found != model.end()) found->second = value;
        break;
      }
      default: {
        const MapValue value = makeValue();
        const void* first = Kind::FindByValue(map, value);
        auto expected =
            std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.second == value; });
        if (expected == model.end()) {
          ASSERT_EQ(first, nullptr);
        } else {
          ASSERT_EQ(first, map.GetAt(static_cast<std::uint32_t>(std::distance(model.begin(), expected))));
        }
        break;
      }
    }
    const void* hit = Kind::Find(map, key);
    ASSERT_EQ(hit != nullptr, model.count(key) == 1);
    ASSERT_EQ(map.Count(), model.size()) << "step " << step;
    ASSERT_EQ(map.IsFull(), model.size() == capacity);
    std::uint32_t index = 0;
    for (const auto& [k, v] : model) {
      const void* entry = map.GetAt(index++);
      ASSERT_NE(entry, nullptr);
      ASSERT_TRUE(Kind::Equal(Kind::KeyOf(entry), k)) << "step " << step << " index " << index - 1;
      ASSERT_EQ(Kind::ValueOf(entry), v);
    }
    ASSERT_EQ(map.GetAt(index), nullptr);
  }
}

// A map in one block with its inline entries right after it.
template <class Map>
Map* MakeInline(std::uint32_t capacity, std::uint32_t keySize) {
  const std::uint32_t size =
      VMap::BaseMap::GetRequiredSize(capacity, keySize, sizeof(MapValue), 0, sizeof(Map) + 4);
  void* block = VM::VfxAllocate(std::max<std::uint32_t>(size, sizeof(Map)), VM::kVfxCategoryCommon);
  return new (block) Map(capacity, true);
}

TEST(VfxSortedMaps, IntMapAgainstStdMap) {
  for (std::uint32_t capacity : {1u, 2u, 7u, 64u}) {
    SCOPED_TRACE(capacity);
    VMap::UsIntMap heap(capacity, false);
    ASSERT_TRUE(heap.HasStorage());
    RunAgainstModel<IntKind>(heap, capacity, capacity * 31 + 1, 2500);
    VMap::UsIntMap* inlineMap = MakeInline<VMap::UsIntMap>(capacity, 4);
    ASSERT_TRUE(inlineMap->IsInline());
    RunAgainstModel<IntKind>(*inlineMap, capacity, capacity * 31 + 2, 2500);
    delete inlineMap;
  }
}

// Large maps are searched in wider steps than small ones: around the size
// where that starts and well past it, every key present is found with its
// value and every key absent gives its place (the lower bound), keys at both
// ends of the range included.
TEST(VfxSortedMaps, LargeIntMapsFindEveryKeyAndEveryPlace) {
  for (std::uint32_t count : {1000u, 1023u, 1024u, 1025u, 1026u, 1027u, 2049u, 4096u, 5003u}) {
    SCOPED_TRACE(count);
    VMap::UsIntMap map(count, false);
    ASSERT_TRUE(map.HasStorage());
    std::vector<std::uint32_t> keys;
    for (std::uint32_t i = 0; i < count; ++i) keys.push_back(i == count - 1 ? 0xFFFFFFFEu : 4 * i + 2);
    std::mt19937 random(count);
    std::vector<std::uint32_t> order = keys;
    std::shuffle(order.begin(), order.end(), random);
    for (std::uint32_t k : order) ASSERT_EQ(map.Insert(k, MapValue{k} * 3), VMap::BaseMap::kInserted);
    for (std::uint32_t i = 0; i < count; ++i) {
      void* entry = map.Find(keys[i]);
      ASSERT_NE(entry, nullptr) << keys[i];
      ASSERT_EQ(VMap::UsIntMap::ValueOf(entry), MapValue{keys[i]} * 3);
      ASSERT_EQ(entry, map.GetAt(i));
    }
    const auto placeOf = [&](std::uint32_t k) {
      return static_cast<std::uint32_t>(std::lower_bound(keys.begin(), keys.end(), k) - keys.begin());
    };
    std::vector<std::uint32_t> absent = {0u, 1u, 0xFFFFFFFDu, 0xFFFFFFFFu};
    for (std::uint32_t i = 0; i + 1 < count; ++i) absent.push_back(keys[i] + 1 + random() % 3);
    for (std::uint32_t k : absent) {
      ASSERT_EQ(map.Find(k), nullptr) << k;
      bool found = true;
      ASSERT_EQ(map.Search(&k, &found), placeOf(k)) << k;
      ASSERT_FALSE(found) << k;
    }
    for (std::uint32_t k : keys) {
      bool found = false;
      ASSERT_EQ(map.Search(&k, &found), placeOf(k)) << k;
      ASSERT_TRUE(found) << k;
    }
  }
}

TEST(VfxSortedMaps, ResourceIdMapAgainstStdMap) {
  for (std::uint32_t capacity : {3u, 40u}) {
    SCOPED_TRACE(capacity);
    VMap::ResourceIdMap heap(capacity, false);
    RunAgainstModel<IdKind>(heap, capacity, capacity + 5, 2500);
    VMap::ResourceIdMap* inlineMap = MakeInline<VMap::ResourceIdMap>(capacity, 16);
    RunAgainstModel<IdKind>(*inlineMap, capacity, capacity + 6, 2500);
    delete inlineMap;
  }
}

TEST(VfxSortedMaps, ResourceMapAgainstStdMap) {
  for (std::uint32_t capacity : {4u, 50u}) {
    SCOPED_TRACE(capacity);
    VMap::ResourceMap heap(capacity, false);
    RunAgainstModel<ResourceKind>(heap, capacity, capacity + 9, 2500);
    VMap::ResourceMap* inlineMap = MakeInline<VMap::ResourceMap>(capacity, 20);
    RunAgainstModel<ResourceKind>(*inlineMap, capacity, capacity + 10, 2500);
    delete inlineMap;
  }
}

TEST(VfxSortedMaps, FixedCapacityEdges) {
  VMap::UsIntMap map(3, false);
  EXPECT_EQ(map.Insert(3, 30), VMap::BaseMap::kInserted);
  EXPECT_EQ(map.Insert(1, 10), VMap::BaseMap::kInserted);
  EXPECT_EQ(map.Insert(2, 20), VMap::BaseMap::kInserted);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(VMap::UsIntMap::KeyOf(map.GetAt(i)), i + 1);
  EXPECT_EQ(map.Insert(4, 40), VMap::BaseMap::kFull);
  EXPECT_EQ(map.GetAt(3), nullptr);
  EXPECT_EQ(VMap::UsIntMap::KeyOf(map.GetAt(2)), 3u);
  EXPECT_EQ(map.Insert(2, 99), VMap::BaseMap::kFull);  // full comes first
  map.Remove(3);
  EXPECT_EQ(map.Insert(2, 99), VMap::BaseMap::kPresent);
  EXPECT_EQ(VMap::UsIntMap::ValueOf(map.Find(2)), 20u);  // unchanged
  EXPECT_EQ(map.GetCount(), 2u);
  EXPECT_EQ(map.GetCapacity(), 3u);

  // Every value matches: the map empties and answers the former count.
  ASSERT_EQ(map.SetValue(1, 20), true);
  EXPECT_EQ(map.RemoveAllByValue(20), 2u);
  EXPECT_EQ(map.Count(), 0u);

  // Capacity 0 on the heap: no storage, every insert full, nothing found.
  VMap::UsIntMap empty(0, false);
  EXPECT_FALSE(empty.HasStorage());
  EXPECT_EQ(empty.Insert(1, 1), VMap::BaseMap::kFull);
  EXPECT_EQ(empty.Find(1), nullptr);
  bool found = true;
  const std::uint32_t key = 1;
  EXPECT_EQ(empty.Search(&key, &found), 0u);
  EXPECT_FALSE(found);
  EXPECT_EQ(empty.GetMemorySize(), 0u);

  // Releasing heap storage empties the map; inline storage is not released.
  map.Insert(5, 5);
  map.ReleaseStorage();
  EXPECT_FALSE(map.HasStorage());
  EXPECT_EQ(map.Capacity(), 0u);
  EXPECT_EQ(map.Insert(6, 6), VMap::BaseMap::kFull);
}

TEST(VfxSortedMaps, SizesAndEntryOut) {
  EXPECT_EQ(VMap::BaseMap::GetRequiredSize(0, 4, 8, 0, 40), 0u);
  EXPECT_EQ(VMap::BaseMap::GetRequiredSize(3, 4, 8, 2, 41), 3u * 14 + 41 + 1);
  VMap::UsIntMap map(5, false);
  EXPECT_EQ(map.GetMemorySize(), 5 * map.EntrySize() + sizeof(VMap::UsIntMap));
  EXPECT_EQ(map.EntrySize(), 4 + sizeof(MapValue));
  EXPECT_EQ(map.GetGrowCategory(), VMap::BaseMap::kNoGrowCategory);

  void* entry = nullptr;
  int marker = 0;
  ASSERT_EQ(map.Insert(9, reinterpret_cast<MapValue>(&marker), &entry), VMap::BaseMap::kInserted);
  EXPECT_EQ(entry, map.Find(9));
  EXPECT_EQ(reinterpret_cast<int*>(VMap::UsIntMap::ValueOf(entry)), &marker);
  EXPECT_TRUE(map.ContainsValue(reinterpret_cast<MapValue>(&marker)));
}

TEST(VfxSortedMaps, ResourceIdOrder) {
  struct Case {
    const char* name;
    std::array<std::uint32_t, 4> a;
    std::array<std::uint32_t, 4> b;
    int order;  // sign of a compared with b
  };
  // Words as stored: the bytes of 0x01000000 read big-endian give 1.
  const Case cases[] = {
      {"word 0 only", {0x01000000u, 0, 0, 0}, {0x02000000u, 0, 0, 0}, -1},
      {"word 0 low byte weighs most", {0x00000001u, 0, 0, 0}, {0x00000100u, 0, 0, 0}, 1},
      {"word 1 before word 0", {0x09000000u, 0x01000000u, 0, 0}, {0x01000000u, 0x02000000u, 0, 0}, -1},
      {"first half before second", {0, 0, 0x05000000u, 0}, {0x01000000u, 0, 0, 0}, -1},
      {"word 3 before word 2", {0, 0, 0x09000000u, 0x01000000u}, {0, 0, 0x01000000u, 0x02000000u}, -1},
      {"equal", {1, 2, 3, 4}, {1, 2, 3, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VC::ResourceId a{}, b{};
    std::memcpy(a.words, c.a.data(), 16);
    std::memcpy(b.words, c.b.data(), 16);
    const int order = VC::CompareResourceIds(a, b);
    EXPECT_EQ((order > 0) - (order < 0), c.order);
    EXPECT_EQ(IdLess{}(a, b), c.order < 0);
  }
  EXPECT_EQ(VC::ResourceId::FromText("ABCDEFGHIJKLMNOPQRS"), VC::ResourceId::FromText("ABCDEFGHIJKLMNOP"));
}

// The runtime heap with a switch that makes allocations fail (compatible
// with the default callbacks, which also use the runtime heap).
std::atomic<bool> gFailAllocations{false};
void* SwitchableAllocate(std::size_t size, std::int32_t, std::uint32_t, const char*, const char*,
                         std::int32_t) {
  return gFailAllocations.load() ? nullptr : std::aligned_alloc(16, (size + 15) & ~std::size_t{15});
}

// A map whose block could not be had has no storage and refuses every insert
// instead of writing through a null block.
TEST(VfxSortedMaps, MapWithoutItsBlockRefusesInserts) {
  VM::VfxSetAllocator(
      &SwitchableAllocate, [](void* block) { std::free(block); }, [](void*) { return 0u; },
      [](std::uint8_t) {});
  gFailAllocations = true;
  VMap::UsIntMap map(4, false);
  VMap::ResourceMap resources(4, false);
  gFailAllocations = false;
  EXPECT_FALSE(map.HasStorage());
  EXPECT_EQ(map.Capacity(), 4u);
  EXPECT_EQ(map.Insert(1, 1), VMap::BaseMap::kFull);
  EXPECT_EQ(map.Find(1), nullptr);
  EXPECT_EQ(map.GetAt(0), nullptr);
  const std::uint32_t tag = 1;
  const VC::ResourceId id = VC::ResourceId::FromText("leaf");
  const MapValue value = 5;
  EXPECT_EQ(resources.Insert(&tag, &id, &value), VMap::BaseMap::kFull);
  EXPECT_EQ(resources.Find(&tag, &id), nullptr);
}

// Keys are built on each caller's own stack: resource maps used from several
// threads at once (each map by one thread) stay correct.
TEST(VfxSortedMaps, ResourceMapsOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 4;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      VMap::ResourceMap map(64, false);
      std::map<ResourceKey, MapValue, ResourceKeyLess> model;
      std::mt19937 random(100 + t);
      for (int step = 0; step < 4000; ++step) {
        const ResourceKey key = ResourceKind::MakeKey(random() % 100);
        const MapValue value = static_cast<MapValue>(t * 1000 + step);
        if (random() % 2 == 0) {
          const bool expectInsert = model.count(key) == 0 && model.size() < 64;
          if ((ResourceKind::Insert(map, key, value) == 0) != expectInsert) ++failures[t];
          if (expectInsert) model.emplace(key, value);
        } else {
          if (ResourceKind::Remove(map, key) != (model.erase(key) == 1)) ++failures[t];
        }
        const void* hit = ResourceKind::Find(map, key);
        const auto expected = model.find(key);
        if ((hit != nullptr) != (expected != model.end()) ||
            (hit != nullptr && ResourceKind::ValueOf(hit) != expected->second))
          ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
