#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Component/source/Lua/Work/Memory/Container.h"
#include "Component/source/Lua/Work/Memory/SyncWriterActor.h"
#include "Component/source/Lua/Work/Memory/SyncWriterArray.h"
#include "Component/source/Lua/Work/Memory/SyncWriterScalars.h"
#include "WorkDoubles.h"
#include "tools/WorkSync/WorkSyncWriter.h"

namespace Component::Lua::GameEngine::Work::Memory::sync_writer_test {

namespace WS = Tools::WorkSync;
using Bytes = std::vector<std::uint8_t>;
using work_doubles::GroupWorkDouble;
using work_doubles::MarkerChecker;
using work_doubles::WriterSetDouble;

constexpr std::uint8_t kGuard = 0xCC;
constexpr std::uint32_t kAt = 8;

// A sync area with guard bytes all around the item, and the writer set the
// container hands its writers to.
class SyncArea {
 public:
  explicit SyncArea(std::uint32_t itemBytes, std::uint8_t fill = kGuard) : size_(kAt + itemBytes + kAt) {
    auto set = std::make_unique<WriterSetDouble>();
    set_ = set.get();
    container_.SetSyncListener(std::move(set));
    container_.CopyIn(Bytes(size_, fill));
  }

  SyncWriterInterface& Post(std::unique_ptr<SyncWriterBase> writer, std::int16_t type = kNoSharedWork,
                            std::uint32_t offset = kAt) {
    const std::uint8_t key[4] = {static_cast<std::uint8_t>(next_), 0, 0, 0};
    container_.PostSyncWriter(offset, std::move(writer), key, &type);
    return *set_->writers.at(next_++);
  }

  Bytes All() {
    Bytes out(size_);
    container_.Read(out.data(), 0, static_cast<std::uint16_t>(size_));
    return out;
  }
  Bytes Item(std::uint32_t n) {
    Bytes out(n);
    container_.Read(out.data(), kAt, static_cast<std::uint16_t>(n));
    return out;
  }
  // Both neighbours still hold the guard bytes.
  bool NeighboursUntouched(std::uint32_t itemBytes) {
    const Bytes all = All();
    for (std::uint32_t i = 0; i < size_; ++i) {
      if ((i < kAt || i >= kAt + itemBytes) && all[i] != kGuard) return false;
    }
    return true;
  }
  SyncContainer& Container() { return container_; }

 private:
  std::uint32_t size_;
  SyncContainer container_;
  WriterSetDouble* set_ = nullptr;
  std::uint32_t next_ = 1;
};

void Feed(SyncWriterInterface& w, const std::vector<Bytes>& pieces, const MarkerChecker* checker) {
  for (const Bytes& p : pieces) w.Receive(p.data(), static_cast<std::uint16_t>(p.size()), checker);
}

template <class W>
std::function<std::unique_ptr<SyncWriterBase>()> Make() {
  return [] { return std::make_unique<W>(); };
}

TEST(SyncWriterScalars, ReceivedBytesToStoredBytesWithAndWithoutSwapping) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<SyncWriterBase>()> make;
    Bytes received;
    bool swap;
    Bytes stored;
  };
  const Case cases[] = {
      {"int8", Make<SyncWriterInteger8>(), {0x7F}, false, {0x7F}},
      {"int16", Make<SyncWriterInteger16>(), WS::Integer16(0x1234), false, {0x34, 0x12}},
      {"int16 swapped", Make<SyncWriterInteger16>(), WS::Integer16(0x1234), true, {0x12, 0x34}},
      {"int24", Make<SyncWriterInteger24>(), WS::Integer24(0x123456), false, {0x12, 0x34, 0x56}},
      {"int24 never swapped", Make<SyncWriterInteger24>(), WS::Integer24(0x123456), true, {0x12, 0x34, 0x56}},
      {"int32", Make<SyncWriterInteger32>(), WS::Integer32(0x11223344), false, {0x44, 0x33, 0x22, 0x11}},
      {"int32 swapped",
       Make<SyncWriterInteger32>(),
       WS::Integer32(0x11223344),
       true,
       {0x11, 0x22, 0x33, 0x44}},
      {"float", Make<SyncWriterFloat>(), WS::Float(1.0f), false, {0x00, 0x00, 0x80, 0x3F}},
      {"float swapped", Make<SyncWriterFloat>(), WS::Float(1.0f), true, {0x3F, 0x80, 0x00, 0x00}},
      {"index",
       Make<SyncWriterIndividualIndex>(),
       WS::IndividualIndex64(0x0102030405060708ull),
       false,
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"index swapped",
       Make<SyncWriterIndividualIndex>(),
       WS::IndividualIndex64(0x0102030405060708ull),
       true,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"string",
       [] { return std::make_unique<SyncWriterString>(6); },
       {'a', 'b', 'c'},
       false,
       {'a', 'b', 'c', kGuard, kGuard, kGuard}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SyncArea area(static_cast<std::uint32_t>(k.stored.size()));
    auto writer = k.make();
    writer->SetSwap(k.swap);
    SyncWriterInterface& w = area.Post(std::move(writer));
    EXPECT_FALSE(w.IsReady());
    w.Flush();
    EXPECT_TRUE(area.NeighboursUntouched(0)) << "Flush without Receive writes nothing";
    Feed(w, {k.received}, nullptr);
    EXPECT_TRUE(w.IsReady());
    w.Flush();
    EXPECT_FALSE(w.IsReady());
    EXPECT_EQ(area.Item(static_cast<std::uint32_t>(k.stored.size())), k.stored);
    EXPECT_TRUE(area.NeighboursUntouched(static_cast<std::uint32_t>(k.stored.size())));
  }
}

TEST(SyncWriterScalars, BooleanChangesOnlyItsBit) {
  SyncArea area(1, 0x00);
  SyncWriterInterface& w = area.Post(std::make_unique<SyncWriterBoolean>(5));
  Feed(w, {WS::Boolean(true)}, nullptr);
  w.Flush();
  EXPECT_EQ(area.All(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0}));
  Feed(w, {WS::Boolean(false)}, nullptr);
  w.Flush();
  EXPECT_EQ(area.All(), Bytes(17, 0));
}

TEST(SyncWriterOversized, ValuesThatDoNotFitAreDroppedAndTheNeighboursStay) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<SyncWriterBase>()> make;
    std::uint32_t itemBytes;
    Bytes received;
  };
  const Case cases[] = {
      {"255 bytes into an int16", Make<SyncWriterInteger16>(), 2, Bytes(255, 0x55)},
      {"one byte into an int16", Make<SyncWriterInteger16>(), 2, Bytes(1, 0x55)},
      {"two bytes into an int24", Make<SyncWriterInteger24>(), 3, Bytes(2, 0x55)},
      {"255 bytes into an int32", Make<SyncWriterInteger32>(), 4, Bytes(255, 0x55)},
      {"255 bytes into an index", Make<SyncWriterIndividualIndex>(), 8, Bytes(255, 0x55)},
      {"nothing into an int8", Make<SyncWriterInteger8>(), 1, Bytes{}},
      {"a long string", [] { return std::make_unique<SyncWriterString>(6); }, 6, Bytes(200, 'x')},
      {"a long small array", [] { return std::make_unique<SyncWriterArray>(10); }, 10, Bytes(60, 0x55)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SyncArea area(k.itemBytes);
    auto writer = k.make();
    SyncWriterBase* raw = writer.get();
    SyncWriterInterface& w = area.Post(std::move(writer));
    Feed(w, {k.received}, nullptr);
    EXPECT_FALSE(w.IsReady());
    w.Flush();
    EXPECT_EQ(raw->GetDroppedCount(), 1u);
    EXPECT_EQ(area.Container().GetDroppedValueCount(), 1u);
    EXPECT_TRUE(area.NeighboursUntouched(0)) << "nothing written at all";
  }
}

TEST(SyncWriterArrays, HundredBytesInChunksReadyOnlyAfterTheLast) {
  SyncArea area(100);
  MarkerChecker checker;
  SyncWriterInterface& w = area.Post(std::make_unique<SyncWriterArray>(100));
  Bytes value(100);
  for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::uint8_t>(i + 1);
  const std::vector<Bytes> chunks = WS::Chunks(value, 40);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].size(), 41u);
  EXPECT_EQ(chunks[1].size(), 41u);
  EXPECT_EQ(chunks[2].size(), 21u);
  Feed(w, {chunks[0]}, &checker);
  EXPECT_FALSE(w.IsReady());
  Feed(w, {chunks[1]}, &checker);
  EXPECT_FALSE(w.IsReady());
  Feed(w, {chunks[2]}, &checker);
  EXPECT_TRUE(w.IsReady());
  w.Flush();
  EXPECT_EQ(area.Item(100), value);
  EXPECT_TRUE(area.NeighboursUntouched(100));
}

TEST(SyncWriterArrays, NewFirstChunkRestartsCollection) {
  SyncArea area(100);
  MarkerChecker checker;
  SyncWriterInterface& w = area.Post(std::make_unique<SyncWriterArray>(100));
  const Bytes stale(100, 0x11);
  const Bytes fresh(100, 0x22);
  const std::vector<Bytes> old = WS::Chunks(stale, 40);
  Feed(w, {old[0], old[1]}, &checker);
  Feed(w, WS::Chunks(fresh, 40), &checker);
  ASSERT_TRUE(w.IsReady());
  w.Flush();
  EXPECT_EQ(area.Item(100), fresh);
}

TEST(SyncWriterArrays, ChunksPastTheEndDropTheValueUntilTheNextFirstChunk) {
  SyncArea area(100);
  MarkerChecker checker;
  auto writer = std::make_unique<SyncWriterArray>(100);
  SyncWriterArray* raw = writer.get();
  SyncWriterInterface& w = area.Post(std::move(writer));
  const std::vector<Bytes> tooLong = WS::Chunks(Bytes(160, 0x33), 40);
  Feed(w, tooLong, &checker);
  EXPECT_FALSE(w.IsReady());
  EXPECT_EQ(raw->GetDroppedCount(), 1u);
  EXPECT_EQ(raw->GetCollectedSize(), 0u) << "the last chunks of the dropped value are ignored";
  const Bytes empty;
  Feed(w, {empty}, &checker);
  EXPECT_EQ(raw->GetDroppedCount(), 2u) << "a chunk without its marker byte";
  Feed(w, WS::Chunks(Bytes(100, 0x44), 40), &checker);
  ASSERT_TRUE(w.IsReady());
  w.Flush();
  EXPECT_EQ(area.Item(100), Bytes(100, 0x44));
  EXPECT_TRUE(area.NeighboursUntouched(100));
}

TEST(SyncWriterArrays, EndianAdjustingArraysSwapEachElementOnce) {
  SyncArea area(8);
  auto writer = std::make_unique<SyncWriterArrayEndianAdjust<std::int16_t>>(8);
  writer->SetSwap(true);
  SyncWriterInterface& w = area.Post(std::move(writer));
  Feed(w, {WS::Integer16Array({0x0102, 0x0304, 0x0506, 0x0708})}, nullptr);
  EXPECT_TRUE(w.IsReady());
  EXPECT_TRUE(w.IsReady()) << "asking again does not swap back";
  w.Flush();
  EXPECT_EQ(area.Item(8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

  SyncArea plain(8);
  SyncWriterInterface& p = plain.Post(std::make_unique<SyncWriterArrayEndianAdjust<std::int32_t>>(8));
  Feed(p, {WS::Integer32Array({0x01020304, 0x05060708})}, nullptr);
  ASSERT_TRUE(p.IsReady());
  p.Flush();
  EXPECT_EQ(plain.Item(8), (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
}

TEST(SyncWriterArrays, PartialUpdatePlacesThePartAndZeroesTheRest) {
  struct Case {
    const char* name;
    std::uint32_t fullSize;
    std::uint8_t elementBits;
    std::uint32_t firstElement;
    std::uint32_t partBytes;
    std::uint32_t at;
  };
  const Case cases[] = {
      {"int32 elements", 40, 32, 3, 8, 12},
      {"bits", 16, 1, 40, 2, 5},
      {"a large array", 120, 8, 100, 20, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SyncArea area(k.fullSize);
    MarkerChecker checker;
    auto inner = std::make_unique<SyncWriterArray>(k.fullSize);
    SyncWriterInterface& w =
        area.Post(std::make_unique<SyncWriterArrayPartial>(std::move(inner), k.fullSize, k.elementBits));
    Feed(w, WS::PartialChunks(Bytes(k.partBytes, 0x5A), 7), &checker);
    w.SetPartial(k.firstElement, 0, &checker);
    ASSERT_TRUE(w.IsReady());
    w.Flush();
    Bytes expected(k.fullSize, 0);
    std::fill(expected.begin() + k.at, expected.begin() + k.at + k.partBytes, 0x5A);
    EXPECT_EQ(area.Item(k.fullSize), expected);
    EXPECT_TRUE(area.NeighboursUntouched(k.fullSize));
  }
}

TEST(SyncWriterArrays, PartialPastTheEndIsDropped) {
  SyncArea area(40);
  MarkerChecker checker;
  auto writer = std::make_unique<SyncWriterArrayPartial>(std::make_unique<SyncWriterArray>(40), 40, 32);
  SyncWriterArrayPartial* raw = writer.get();
  SyncWriterInterface& w = area.Post(std::move(writer));
  Feed(w, WS::PartialChunks(Bytes(8, 0x5A), 8), &checker);
  w.SetPartial(9, 0, &checker);
  Feed(w, WS::PartialChunks(Bytes(8, 0x5A), 8), &checker);
  w.SetPartial(0x40000000u, 0, &checker);
  Feed(w, WS::PartialChunks(Bytes(60, 0x5A), 8), &checker);
  EXPECT_FALSE(w.IsReady());
  w.Flush();
  EXPECT_EQ(raw->GetDroppedCount(), 3u);
  EXPECT_TRUE(area.NeighboursUntouched(0));
}

TEST(SyncWriterSharedWork, FlushGoesToTheGroupAndTheTypeReturnsToNone) {
  SyncArea area(4);
  GroupWorkDouble group(kAt, 4);
  area.Container().SetSharedAccess(&group, kSyncArea);
  SyncWriterInterface& w = area.Post(std::make_unique<SyncWriterInteger32>(), 2);
  Feed(w, {WS::Integer32(0xA1B2C3D4u)}, nullptr);
  ASSERT_TRUE(w.IsReady());
  w.Flush();
  EXPECT_EQ(group.Block(kSyncArea), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
  EXPECT_EQ(group.writers, std::vector<WorkOperatorInterface*>{nullptr});
  EXPECT_EQ(std::set<std::int16_t>(group.typesSeen.begin(), group.typesSeen.end()),
            std::set<std::int16_t>{2});
  EXPECT_EQ(area.Container().GetSharedWorkType(), kNoSharedWork);
  EXPECT_TRUE(area.NeighboursUntouched(0)) << "the control's own bytes stay";
}

TEST(SyncContainerPosting, WithoutListenerWritersAreDestroyedAndModeIsTrue) {
  int destroyed = 0;
  SyncContainer c;
  EXPECT_TRUE(c.GetSyncListenerMode());
  const std::uint8_t key[4] = {1, 0, 0, 0};
  const std::int16_t none = kNoSharedWork;
  c.PostSyncWriter(0, std::make_unique<SyncWriterInteger8>(), key, &none);
  c.SetSyncListener(std::make_unique<WriterSetDouble>(false, &destroyed));
  EXPECT_FALSE(c.GetSyncListenerMode());
  c.SetSyncListener(std::make_unique<WriterSetDouble>(true, &destroyed));
  EXPECT_EQ(destroyed, 1) << "a different listener replaces the one held";
}

// The script engine as actor writers see it: controls known by index.
class ActorEngineDouble : public SyncActorEngine {
 public:
  bool IsClient(IndividualIndex index) override {
    return (index >> 28) == 0xA && ((index >> 20) & 0xF) == 15;
  }
  void Retain(IndividualIndex index) override { ++refs[index]; }
  void ReleaseByIndex(IndividualIndex index) override { --refs[index]; }
  ActorLookup FindClientControl(IndividualIndex index) override {
    auto it = controls.find(index);
    return it == controls.end() ? ActorLookup::None : it->second;
  }
  bool IsStaticControlPending(IndividualIndex) override { return false; }
  ActorLookup GetStaticControl(IndividualIndex) override { return ActorLookup::None; }

  std::map<IndividualIndex, int> refs;
  std::map<IndividualIndex, ActorLookup> controls;
};

TEST(SyncWriterActors, ReadyOnceTheControlIsActiveAndTheReferenceMovesToTheStoredValue) {
  constexpr IndividualIndex kFirst = 0xA0F00001u;
  constexpr IndividualIndex kSecond = 0xA0F00002u;
  ActorEngineDouble engine;
  SyncArea area(4, 0);
  SyncWriterInterface& w = area.Post(std::make_unique<SyncWriterActor>(&engine));
  Feed(w, {WS::Integer32(kFirst)}, nullptr);
  EXPECT_EQ(engine.refs[kFirst], 1);
  EXPECT_FALSE(w.IsReady()) << "no control yet";
  engine.controls[kFirst] = ActorLookup::Inactive;
  EXPECT_FALSE(w.IsReady());
  engine.controls[kFirst] = ActorLookup::Active;
  EXPECT_TRUE(w.IsReady());
  w.Flush();
  EXPECT_EQ(area.Item(4), WS::Integer32(kFirst));
  engine.controls[kSecond] = ActorLookup::Active;
  Feed(w, {WS::Integer32(kSecond)}, nullptr);
  ASSERT_TRUE(w.IsReady());
  w.Flush();
  EXPECT_EQ(engine.refs[kFirst], 0) << "the value replaced gives its reference back";
  EXPECT_EQ(engine.refs[kSecond], 1);
  Feed(w, {Bytes(9, 1)}, nullptr);
  EXPECT_FALSE(w.IsReady()) << "more than 4 bytes are dropped";
}

TEST(SyncWriterActors, ArrayDistributesToElementWriters) {
  ActorEngineDouble engine;
  engine.controls[0xA0F00001u] = ActorLookup::Active;
  SyncArea area(8);
  SyncWriterInterface& w = area.Post(std::make_unique<SyncWriterActorArray>(&engine, 8));
  Feed(w, {WS::Integer32Array({0xA0F00001u, 0xA0F00003u})}, nullptr);
  EXPECT_FALSE(w.IsReady()) << "the second control does not exist yet";
  engine.controls[0xA0F00003u] = ActorLookup::Active;
  ASSERT_TRUE(w.IsReady());
  w.Flush();
  EXPECT_EQ(area.Item(8), WS::Integer32Array({0xA0F00001u, 0xA0F00003u}));
  EXPECT_TRUE(area.NeighboursUntouched(8));
}

// A target that is no sync container: its writers store through the
// interface instead of the container's inline path.
class PlainTarget : public SyncWriterContainerInterface {
 public:
  explicit PlainTarget(std::uint32_t size) : bytes(size, kGuard) {}
  bool Write(std::uint32_t offset, const void* src, std::uint16_t size) override {
    ++writes;
    if (std::uint64_t{offset} + size > bytes.size()) return false;
    std::memcpy(bytes.data() + offset, src, size);
    return true;
  }
  bool SetBit(std::uint32_t, std::uint8_t, bool) override { return false; }
  void Read(void* dest, std::uint32_t offset, std::uint16_t size) override {
    std::memcpy(dest, bytes.data() + offset, size);
  }
  void SetSharedWorkType(std::int16_t) override {}
  void OnValueDropped(std::uint32_t, std::uint32_t, std::uint32_t) override {}

  Bytes bytes;
  int writes = 0;
};

TEST(SyncWriterTargets, SyncContainerAndOtherTargetsReceiveTheSameBytes) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<SyncWriterBase>()> make;
    std::vector<Bytes> pieces;
    std::uint32_t width;
  };
  Bytes hundred(100);
  for (std::size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<std::uint8_t>(3 * i + 1);
  const Case cases[] = {
      {"int8", Make<SyncWriterInteger8>(), {{0x81}}, 1},
      {"int16", Make<SyncWriterInteger16>(), {WS::Integer16(0xBEEF)}, 2},
      {"int24", Make<SyncWriterInteger24>(), {WS::Integer24(0xABCDEF)}, 3},
      {"int32", Make<SyncWriterInteger32>(), {WS::Integer32(0x01020304)}, 4},
      {"float", Make<SyncWriterFloat>(), {WS::Integer32(0x3F800000)}, 4},
      {"member", Make<SyncWriterIndividualIndex>(), {{1, 2, 3, 4, 5, 6, 7, 8}}, 8},
      {"string", [] { return std::make_unique<SyncWriterString>(6); }, {{'a', 'b', 'c'}}, 3},
      {"array", [] { return std::make_unique<SyncWriterArray>(20); }, {Bytes(20, 0x5A)}, 20},
      {"chunked array", [] { return std::make_unique<SyncWriterArray>(100); }, WS::Chunks(hundred, 40), 100},
  };
  MarkerChecker checker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncArea area(c.width);
    SyncWriterInterface& inArea = area.Post(c.make());
    PlainTarget target(kAt + c.width + kAt);
    std::unique_ptr<SyncWriterBase> elsewhere = c.make();
    elsewhere->BindTo(&target, kAt);
    elsewhere->Bind();
    for (const Bytes& piece : c.pieces) {
      inArea.Receive(piece.data(), static_cast<std::uint16_t>(piece.size()), &checker);
      elsewhere->Receive(piece.data(), static_cast<std::uint16_t>(piece.size()), &checker);
    }
    ASSERT_TRUE(inArea.IsReady());
    ASSERT_TRUE(elsewhere->IsReady());
    inArea.Flush();
    elsewhere->Flush();
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(area.All(), target.bytes);
    EXPECT_FALSE(inArea.IsReady()) << "flushed";
    EXPECT_TRUE(area.NeighboursUntouched(c.width));
  }
}

TEST(SyncWriterTargets, ValuesEndingAtTheAreaEndAreStoredAndOnePastIsRefused) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<SyncWriterBase>()> make;
    Bytes value;
  };
  const Case cases[] = {
      {"int32", Make<SyncWriterInteger32>(), WS::Integer32(0x0A0B0C0D)},
      {"member", Make<SyncWriterIndividualIndex>(), {9, 8, 7, 6, 5, 4, 3, 2}},
      {"array", [] { return std::make_unique<SyncWriterArray>(12); }, Bytes(12, 0x77)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto width = static_cast<std::uint32_t>(c.value.size());
    SyncArea area(width);
    const std::uint32_t size = kAt + width + kAt;
    SyncWriterInterface& atEnd = area.Post(c.make(), kNoSharedWork, size - width);
    SyncWriterInterface& past = area.Post(c.make(), kNoSharedWork, size - width + 1);
    for (SyncWriterInterface* w : {&atEnd, &past}) {
      w->Receive(c.value.data(), static_cast<std::uint16_t>(width), nullptr);
      ASSERT_TRUE(w->IsReady());
      w->Flush();
    }
    const Bytes all = area.All();
    EXPECT_EQ(Bytes(all.end() - width, all.end()), c.value);
    EXPECT_EQ(area.Container().GetRefusedCount(), 1u);
  }
}

}  // namespace Component::Lua::GameEngine::Work::Memory::sync_writer_test
