#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Component/source/Lua/Work/Memory/Container.h"
#include "WorkDoubles.h"

namespace Component::Lua::GameEngine::Work::Memory::container_test {

using work_doubles::ChangeListenerDouble;
using work_doubles::GroupWorkDouble;

constexpr std::uint32_t kAreaBytes = 200;

struct Kind {
  const char* name;
  std::function<std::unique_ptr<ContainerBase>()> make;
  bool writable;
  bool reports;
};

const Kind kKinds[] = {
    {"single", [] { return std::make_unique<SingleThreadContainer>(); }, true, false},
    {"multi", [] { return std::make_unique<MultiThreadContainer>(); }, true, true},
    {"sync", [] { return std::make_unique<SyncContainer>(); }, false, false},
};

std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t start) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(start + i);
  return v;
}

std::vector<std::uint8_t> Contents(ContainerBase& c) {
  std::vector<std::uint8_t> out(c.GetSize());
  c.Read(out.data(), 0, static_cast<std::uint16_t>(out.size()));
  return out;
}

TEST(ContainerKinds, WritesCompareBeforeTheyCopyAndSyncRefuses) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto c = kind.make();
    ChangeListenerDouble listener;
    c->SetChangeListener(&listener);
    c->Resize(kAreaBytes);
    const auto value = Pattern(4, 0x10);
    EXPECT_EQ(c->Write(8, value.data(), 4, nullptr), kind.writable);
    EXPECT_FALSE(c->Write(8, value.data(), 4, nullptr)) << "the same bytes again change nothing";
    EXPECT_EQ(c->SetBit(0, 3, true, nullptr), kind.writable);
    EXPECT_FALSE(c->SetBit(0, 3, kind.writable, nullptr)) << "the bit already has that value";
    std::vector<std::uint8_t> expected(kAreaBytes, 0);
    if (kind.writable) {
      std::copy(value.begin(), value.end(), expected.begin() + 8);
      expected[0] = 0x08;
    }
    EXPECT_EQ(Contents(*c), expected);
    EXPECT_EQ(listener.notices.size(), kind.reports ? 2u : 0u)
        << "one notice per change, none for equal writes";
  }
}

TEST(ContainerKinds, MultiThreadReportsWritesBelow94BytesOnly) {
  struct Case {
    std::uint16_t size;
    std::size_t notices;
  };
  for (const Case& k : {Case{1, 1}, Case{93, 1}, Case{94, 0}, Case{150, 0}}) {
    SCOPED_TRACE(k.size);
    MultiThreadContainer c;
    ChangeListenerDouble listener;
    c.SetChangeListener(&listener);
    c.Resize(kAreaBytes);
    const auto value = Pattern(k.size, 1);
    EXPECT_TRUE(c.Write(2, value.data(), k.size, nullptr));
    ASSERT_EQ(listener.notices.size(), k.notices);
    if (k.notices == 1) {
      const ChangeNotice& n = listener.notices[0];
      EXPECT_EQ(n.container, &c);
      EXPECT_EQ(n.offset, 2u);
      EXPECT_EQ(n.extent, k.size);
      EXPECT_EQ(n.isBit, 0);
      EXPECT_EQ(n.large, 0);
      EXPECT_EQ(n.sharedWorkType, kNoSharedWork);
    }
  }
}

TEST(ContainerKinds, MultiThreadBitNoticeAndExternalChange) {
  MultiThreadContainer c;
  ChangeListenerDouble listener;
  c.SetChangeListener(&listener);
  c.Resize(4);
  EXPECT_TRUE(c.SetBit(1, 6, true, nullptr));
  ASSERT_EQ(listener.notices.size(), 1u);
  EXPECT_EQ(listener.notices[0].isBit, 1);
  EXPECT_EQ(listener.notices[0].extent, 6);
  const ChangeExtent extent{120, 0};
  const std::uint32_t hash = 0xABCD1234u;
  const std::int16_t type = 3;
  int tag = 0;
  c.NotifyExternalChange(1, &extent, 16, &hash, &tag, &type);
  ASSERT_EQ(listener.external.size(), 1u);
  EXPECT_EQ(listener.external[0].large, 1);
  EXPECT_EQ(listener.external[0].value, 16);
  EXPECT_EQ(listener.external[0].sharedWorkType, 3);
  EXPECT_EQ(listener.lastPathHash, hash);
  EXPECT_EQ(listener.lastTag, &tag);
}

TEST(ContainerKinds, CopiesEqualityAndEmptiness) {
  SingleThreadContainer single;
  MultiThreadContainer multi;
  MultiThreadContainer other;
  SyncContainer sync;
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  for (ContainerBase* c : std::initializer_list<ContainerBase*>{&single, &multi, &other, &sync})
    c->CopyIn(bytes);
  EXPECT_FALSE(single.Equals(&single)) << "single-thread containers never compare";
  EXPECT_TRUE(multi.Equals(&other));
  EXPECT_FALSE(multi.Equals(&sync)) << "a sync container copies nothing out";
  std::vector<std::uint8_t> out = {9, 9};
  sync.CopyOut(out);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{9, 9}));
  EXPECT_EQ(Contents(sync), bytes) << "CopyIn replaces the sync bytes";
  SyncContainer empty;
  EXPECT_FALSE(empty.IsEmpty());
  SingleThreadContainer emptySingle;
  EXPECT_TRUE(emptySingle.IsEmpty());
  MultiThreadContainer target;
  target.Assign(&multi);
  EXPECT_EQ(Contents(target), bytes);
}

TEST(ContainerBounds, AccessesOutsideTheAreaAreRefusedInEveryKind) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto c = kind.make();
    c->Resize(16);
    const auto value = Pattern(8, 0x40);
    EXPECT_FALSE(c->Write(12, value.data(), 8, nullptr));
    EXPECT_FALSE(c->Write(0xFFFFFFF0u, value.data(), 8, nullptr)) << "offset + size wraps";
    EXPECT_FALSE(c->SetBit(16, 0, true, nullptr));
    EXPECT_FALSE(c->GetBit(16, 0));
    std::vector<std::uint8_t> read(8, 0xEE);
    c->Read(read.data(), 10, 8);
    EXPECT_EQ(read, std::vector<std::uint8_t>(8, 0)) << "a refused read answers zeros";
    EXPECT_EQ(Contents(*c), std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(c->GetRefusedCount(), kind.writable ? 5u : 2u);
    EXPECT_THROW(c->GetBit(0, 8), std::out_of_range);
  }
}

TEST(ContainerSharedAccess, TypeSelectsTheGroupCopyAndMinusTwoStaysLocal) {
  const WorkArea areas[] = {kSaveArea, kTempArea};
  for (WorkArea area : areas) {
    SCOPED_TRACE(int{area});
    GroupWorkDouble group(4, 4);
    SingleThreadContainer c;
    c.Resize(12);
    c.SetSharedAccess(&group, area);
    const std::uint8_t value[2] = {0xAA, 0xBB};
    EXPECT_TRUE(c.Write(4, value, 2, nullptr)) << "type -2: local";
    EXPECT_EQ(group.writes, 0);
    c.SetSharedWorkType(1);
    EXPECT_TRUE(c.Write(5, value, 2, nullptr)) << "type 1 and a shared offset: the group's copy";
    EXPECT_FALSE(c.Write(5, value, 2, nullptr)) << "the group's bytes are compared first";
    EXPECT_TRUE(c.SetBit(4, 0, true, nullptr));
    EXPECT_TRUE(c.GetBit(4, 0));
    EXPECT_TRUE(c.Write(0, value, 2, nullptr)) << "an offset outside the block stays local";
    EXPECT_EQ(group.writes, 2);
    EXPECT_EQ(group.Block(area), (std::vector<std::uint8_t>{0x01, 0xAA, 0xBB, 0x00}));
    c.SetSharedWorkType(kNoSharedWork);
    EXPECT_EQ(Contents(c), (std::vector<std::uint8_t>{0xAA, 0xBB, 0, 0, 0xAA, 0xBB, 0, 0, 0, 0, 0, 0}));
  }
}

// Every write through the checked path: the reference for the inline one.
class CheckedOnlyContainer final : public ContainerBase {
 public:
  bool Write(std::uint32_t offset, const void* src, std::uint16_t size,
             WorkOperatorInterface* writer) override {
    return CheckedWrite(offset, src, size, writer);
  }
};

// A plain byte model of a write: in range, compare, copy.
bool ModelWrite(std::vector<std::uint8_t>& bytes, std::uint32_t& refused, std::uint64_t offset,
                const std::vector<std::uint8_t>& value) {
  if (offset + value.size() > bytes.size()) {
    ++refused;
    return false;
  }
  if (std::equal(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset)))
    return false;
  std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return true;
}

TEST(ContainerInPlaceWrites, InlineAndCheckedPathsAgreeAtTheAreaEdges) {
  const std::uint32_t sizes[] = {0, 3, 8, 9, 16};
  const std::uint16_t widths[] = {1, 2, 3, 4, 5, 7, 8, 9};
  for (const std::uint32_t size : sizes) {
    for (const std::uint16_t width : widths) {
      const std::int64_t s = size;
      const std::int64_t offsets[] = {0,
                                      1,
                                      s - 9,
                                      s - 8,
                                      s - 7,
                                      s - width - 1,
                                      s - width,
                                      s - width + 1,
                                      s,
                                      s + 1,
                                      0xFFFFFFFFll,
                                      0xFFFFFFFFll - width + 1};
      for (const std::int64_t signedOffset : offsets) {
        if (signedOffset < 0) continue;
        const auto offset = static_cast<std::uint32_t>(signedOffset);
        SCOPED_TRACE("size " + std::to_string(size) + " width " + std::to_string(width) + " offset " +
                     std::to_string(offset));
        SingleThreadContainer inlined;
        CheckedOnlyContainer checked;
        inlined.Resize(size);
        checked.Resize(size);
        std::vector<std::uint8_t> model(size, 0);
        std::uint32_t modelRefused = 0;
        const std::vector<std::uint8_t> values[] = {Pattern(width, 0x11), Pattern(width, 0x11),
                                                    Pattern(width, 0xA0),
                                                    std::vector<std::uint8_t>(width, 0)};
        for (const auto& value : values) {
          const bool expected = ModelWrite(model, modelRefused, offset, value);
          EXPECT_EQ(inlined.Write(offset, value.data(), width, nullptr), expected);
          EXPECT_EQ(checked.Write(offset, value.data(), width, nullptr), expected);
          EXPECT_EQ(Contents(inlined), model);
          EXPECT_EQ(Contents(checked), model);
        }
        EXPECT_EQ(inlined.GetRefusedCount(), modelRefused);
        EXPECT_EQ(checked.GetRefusedCount(), modelRefused);
      }
    }
  }
}

TEST(ContainerInPlaceWrites, FollowTheAreaThroughResizeCopyInAndSharedAccess) {
  SingleThreadContainer c;
  const auto value = Pattern(4, 0x30);
  c.Resize(16);
  EXPECT_TRUE(c.Write(12, value.data(), 4, nullptr));
  c.Resize(8);
  EXPECT_FALSE(c.Write(6, value.data(), 4, nullptr)) << "past the smaller area";
  EXPECT_TRUE(c.Write(4, value.data(), 4, nullptr));
  c.CopyIn(std::vector<std::uint8_t>(64, 0xFF));
  EXPECT_TRUE(c.Write(60, value.data(), 4, nullptr)) << "inside the copied-in area";
  EXPECT_EQ(Contents(c)[60], 0x30);
  EXPECT_EQ(c.GetRefusedCount(), 1u);

  // With a shared access the group's copy takes shared offsets.
  GroupWorkDouble group(0, 64);
  c.SetSharedAccess(&group, kSaveArea);
  c.SetSharedWorkType(0);
  const auto other = Pattern(4, 0x50);
  EXPECT_TRUE(c.Write(8, other.data(), 4, nullptr));
  EXPECT_EQ(group.Block(kSaveArea)[8], 0x50);
  c.SetSharedWorkType(kNoSharedWork);
  EXPECT_EQ(Contents(c)[8], 0xFF) << "the local byte stays";
}

}  // namespace Component::Lua::GameEngine::Work::Memory::container_test
