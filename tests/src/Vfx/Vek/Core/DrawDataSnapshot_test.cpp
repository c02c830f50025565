#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/Vfx/Vek/Core/DrawDataSnapshot.h"

namespace {

namespace U = YORB::Ulka::Engine::Vfx::Vek::Unit;
namespace VC = YORB::Ulka::Engine::Vfx::VekControl;

std::vector<std::uint32_t> g_destroyed;  // first word of every destroyed copy

void Destroy(void* drawData) {
  std::uint32_t first = 0;
  std::memcpy(&first, drawData, sizeof first);
  g_destroyed.push_back(first);
}

struct TestUnit : U::ISnapshotUnit {
  bool drawable = true;
  std::vector<Control> controls;
  std::vector<const TestUnit*> children;
  bool IsDrawable() const override { return drawable; }
  std::size_t GetControlCount() const override { return controls.size(); }
  Control GetControl(std::size_t i) const override { return controls[i]; }
  std::size_t GetChildCount() const override { return children.size(); }
  const ISnapshotUnit* GetChild(std::size_t i) const override { return children[i]; }
};

struct Snapshot : ::testing::Test {
  Snapshot() {
    g_destroyed.clear();
    kept.drawDataSize = 17;
    kept.drawDataDestructor = Destroy;
    data[0] = 0xA1;
    data[1] = 0xB2;
  }
  VC::ControlModuleDescriptor kept;
  VC::ControlModuleDescriptor plain;
  std::uint32_t data[8] = {};
};

TEST_F(Snapshot, RecordSizesFollowTheRealHeaders) {
  // 17 bytes of draw data: a header, the data, padded to 16.
  const std::size_t header = U::DrawDestructor::kHeaderSize;
  EXPECT_EQ(header % 16, 0u);
  EXPECT_EQ(U::DrawDestructor::RecordSize(17), (header + 17 + 15) / 16 * 16);
  // A unit without kept controls still has its header.
  TestUnit bare;
  bare.controls = {{nullptr, &plain, data}};
  EXPECT_EQ(U::UnitDrawDestructor::RecordSize(bare), U::UnitDrawDestructor::kHeaderSize);
  TestUnit withData;
  withData.controls = {{nullptr, &kept, data}, {nullptr, &plain, data}};
  EXPECT_EQ(U::UnitDrawDestructor::RecordSize(withData),
            U::UnitDrawDestructor::kHeaderSize + U::DrawDestructor::RecordSize(17));
}

TEST_F(Snapshot, HiddenSubtreesAreLeftOutAndFinalReleaseRunsTheDestructors) {
  TestUnit grandchild, hidden, child, root;
  grandchild.controls = {{&grandchild, &kept, &data[1]}};
  hidden.drawable = false;
  hidden.children = {&grandchild};  // drawable, but under a hidden unit
  child.controls = {{&child, &kept, &data[0]}, {&child, &plain, nullptr}};
  root.children = {&hidden, &child};
  const std::vector<const U::ISnapshotUnit*> roots = {&root};
  const std::size_t size = U::SnapshotSize(roots);
  EXPECT_EQ(size, 32 + 2 * U::UnitDrawDestructor::kHeaderSize + U::DrawDestructor::RecordSize(17));
  alignas(16) std::uint8_t buffer[1024];
  U::DrawDestructorBlock block(roots, buffer, sizeof buffer);
  ASSERT_TRUE(block.IsComplete());
  ASSERT_EQ(block.Units().size(), 2u);  // root and child
  EXPECT_LE(block.GetUsed(), size);
  {
    U::DrawDestructorList list(block);
    ASSERT_TRUE(list.IsComplete());
    std::memset(buffer, 0, sizeof buffer);  // the block is the caller's scratch
    data[0] = 0;                            // the units are gone
    EXPECT_EQ(list.GetUnit(1)->controlCount, 1u);
    EXPECT_TRUE(g_destroyed.empty());
  }
  EXPECT_EQ(g_destroyed, std::vector<std::uint32_t>{0xA1});
}

TEST_F(Snapshot, ASmallBlockGivesNoSnapshot) {
  TestUnit root;
  root.controls = {{&root, &kept, data}};
  const std::vector<const U::ISnapshotUnit*> roots = {&root};
  alignas(16) std::uint8_t buffer[256];
  U::DrawDestructorBlock block(roots, buffer, U::SnapshotSize(roots) - 1);
  EXPECT_FALSE(block.IsComplete());
  U::DrawDestructorList list(block);
  EXPECT_FALSE(list.IsComplete());
  EXPECT_EQ(list.GetCount(), 0u);
  U::DrawDestructorBlock fits(roots, buffer, U::SnapshotSize(roots));
  EXPECT_TRUE(fits.IsComplete());
}

}  // namespace
