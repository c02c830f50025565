#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "CutFixture.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

using namespace YORB::Ulka::Engine::Cut::Scheduler;
using CutDataFiles::Bytes;
using CutDataFiles::Layout;
using CutDataFiles::PutU16;
using CutDataFiles::PutU32;

constexpr std::size_t kHeader = 16;  // chunk header of cut scene data

struct Corruption {
  const char* name;
  std::function<void(Bytes&, const Layout&)> damage;
};

std::size_t Chunk(const Layout& layout, const char* tag) {
  return layout.chunks.at(tag);
}

const Corruption kCorruptions[] = {
    {"container version 1", [](Bytes& b, const Layout&) { PutU32(b, 8, 1); }},
    {"big-endian container", [](Bytes& b, const Layout&) { b[12] = 1; }},
    {"root offset past the end", [](Bytes& b, const Layout&) { PutU16(b, 14, 0xFFF0); }},
    {"root tag", [](Bytes& b, const Layout& l) { b[l.root + 1] = 'X'; }},
    {"root version 0", [](Bytes& b, const Layout& l) { b[l.root + 8] = 0; }},
    {"root size 0", [](Bytes& b, const Layout& l) { PutU16(b, l.root + 6, 0); }},
    {"root size past the end", [](Bytes& b, const Layout& l) { PutU16(b, l.root + 6, 0x7FFF); }},
    {"more resources than offsets", [](Bytes& b, const Layout& l) { PutU16(b, l.root + 10, 0x100); }},
    {"resource offset past the end",
     [](Bytes& b, const Layout& l) { PutU32(b, l.root + kHeader + 4, 0x00FFFFFF); }},
    {"resource chunk size 0", [](Bytes& b, const Layout& l) { PutU16(b, l.resources[2] + 6, 0); }},
    {"resource chunk past the end",
     [](Bytes& b, const Layout& l) { PutU16(b, l.resources.back() + 6, 0x4000); }},
    {"resource without its header", [](Bytes& b, const Layout& l) { PutU16(b, l.resources[1] + 6, 1); }},
    {"listed chunks past the end", [](Bytes& b, const Layout& l) { b[l.resources[0] + kHeader + 12] = 120; }},
    {"list version 2", [](Bytes& b, const Layout& l) { b[Chunk(l, "@CATT") + 8] = 2; }},
    {"kind table longer than its chunk",
     [](Bytes& b, const Layout& l) { PutU16(b, Chunk(l, "@CATT") + 10, 0x7000); }},
    {"kind name outside the strings",
     [](Bytes& b, const Layout& l) { PutU16(b, Chunk(l, "@CATT") + kHeader, 99); }},
    {"string offset outside its table",
     [](Bytes& b, const Layout& l) { PutU16(b, l.named.at("String") + 2, 0x7FFF); }},
    {"string without its NUL",
     [](Bytes& b, const Layout& l) {
       // The last text runs to the end of the table.
       const std::size_t table = l.named.at("String");
       const std::size_t last = table + CutDataFiles::GetU16(b, table + 2 * 5);
       for (std::size_t i = last; i < l.resources[3]; ++i) b[i] = 'z';
       PutU16(b, table + 2 * 4, static_cast<std::uint16_t>(last - table));  // clip class 2 points at it
     }},
    {"more blocks than sub-chunks", [](Bytes& b, const Layout& l) { PutU16(b, Chunk(l, "@CBKT") + 10, 9); }},
    {"block sub-chunk past its table",
     [](Bytes& b, const Layout& l) { PutU16(b, l.blockRecords[2] - 16 + 6, 0x100); }},
    {"block name without NUL",
     [](Bytes& b, const Layout& l) { std::memset(&b[l.blockRecords[1]], 'A', 16); }},
    {"more clips than records", [](Bytes& b, const Layout& l) { PutU16(b, l.blockRecords[0] + 24, 40); }},
    {"clip record size 0", [](Bytes& b, const Layout& l) { PutU16(b, l.clipRecords[0][1], 0); }},
    {"clip record past its block", [](Bytes& b, const Layout& l) { PutU16(b, l.clipRecords[0][2], 0x7F00); }},
    {"clip class outside the table", [](Bytes& b, const Layout& l) { b[l.clipRecords[1][0] + 2] = 3; }},
    {"more instances than sub-chunks",
     [](Bytes& b, const Layout& l) { PutU16(b, Chunk(l, "@CCNT") + 10, 5); }},
    {"instance block outside the table", [](Bytes& b, const Layout& l) { b[l.instanceRecords[2]] = 3; }},
    {"connection target outside the instances",
     [](Bytes& b, const Layout& l) { b[l.instanceRecords[1] + 16] = 3; }},
    {"more connections than records", [](Bytes& b, const Layout& l) { b[l.instanceRecords[0] + 1] = 200; }},
    {"more conditions than records", [](Bytes& b, const Layout& l) { b[l.instanceRecords[1] + 17] = 9; }},
    {"text condition past the record",
     [](Bytes& b, const Layout& l) {
       // Instance 1's connection gets one condition in the padding: a number
       // condition would fit, a text one does not.
       b[l.instanceRecords[1] + 17] = 1;
       b[l.instanceRecords[1] + 21] = 1;
     }},
    {"more packs than records",
     [](Bytes& b, const Layout& l) { PutU16(b, Chunk(l, "@CDPT") + kHeader + 12, 40); }},
    {"first pack past the table",
     [](Bytes& b, const Layout& l) { PutU16(b, Chunk(l, "@CDPT") + kHeader + 6, 0x7000); }},
    {"pack size 0", [](Bytes& b, const Layout& l) { PutU32(b, l.packRecords[1], 0); }},
    {"pack past its table", [](Bytes& b, const Layout& l) { PutU32(b, l.packRecords[2], 0x10000); }},
    {"pack name past the pack", [](Bytes& b, const Layout& l) { PutU16(b, l.packRecords[0] + 6, 300); }},
    {"more tracks than records",
     [](Bytes& b, const Layout& l) { PutU32(b, Chunk(l, "@CTRK") + kHeader, 50); }},
    {"track parent outside the table", [](Bytes& b, const Layout& l) { PutU16(b, l.trackRecords[4], 5); }},
    {"track parents in a circle",
     [](Bytes& b, const Layout& l) {
       PutU16(b, l.trackRecords[0], 4);  // 0 under 4, 4 under 1, 1 under 0
     }},
    {"more actors than records", [](Bytes& b, const Layout& l) { PutU16(b, Chunk(l, "@CACT") + 10, 3); }},
    {"actor record size 0", [](Bytes& b, const Layout& l) { PutU16(b, l.actorRecords[1], 0); }},
    {"actor kind outside the table", [](Bytes& b, const Layout& l) { b[l.actorRecords[0] + 2] = 2; }},
    {"no resource table", [](Bytes& b, const Layout& l) { b[l.named.at("RIDTBL") - 16] = 'r'; }},
    {"resource names past the table",
     [](Bytes& b, const Layout& l) { PutU16(b, l.named.at("RIDTBL") + 12, 500); }},
    {"resource types past the table",
     [](Bytes& b, const Layout& l) { PutU32(b, l.named.at("RIDTBL") + 8, 0x10000); }},
    {"no string table", [](Bytes& b, const Layout& l) { b[l.named.at("String") - 16] = 's'; }},
    {"curve table longer than its resource",
     [](Bytes& b, const Layout& l) { PutU16(b, l.named.at("@FCURVE"), 900); }},
};

TEST(CorruptCut, EveryDamagedCutIsRefused) {
  Layout layout;
  const Bytes good = CutTest::FullCut().Build(&layout);
  ASSERT_NE(CutSceneResourceData::ComputeRuntimeSize(good.data(), good.size(), CutData::Variant::kCutScene),
            0u);
  CutSceneResourceNodeFactory factory;
  for (const Corruption& corruption : kCorruptions) {
    Bytes bytes = good;
    corruption.damage(bytes, layout);
    ASSERT_NE(bytes, good) << corruption.name;
    EXPECT_EQ(
        CutSceneResourceData::ComputeRuntimeSize(bytes.data(), bytes.size(), CutData::Variant::kCutScene), 0u)
        << corruption.name;
    SceneGraphTest::FakeHandle handle(bytes);
    YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> node(
        factory.CreateFromHandle(kTypeCutScene, "bad", &handle, static_cast<std::uint32_t>(bytes.size()),
                                 nullptr));
    auto* cut = dynamic_cast<CutDataResourceNode*>(node.Get());
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->HasFailed()) << corruption.name;
    EXPECT_EQ(cut->BuildRuntimeData(), nullptr) << corruption.name;
  }
}

TEST(CorruptCut, EveryTruncationIsRefused) {
  const Bytes good = CutTest::FullCut().Build();
  for (std::size_t size = 0; size < good.size(); ++size) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(CutSceneResourceData::ComputeRuntimeSize(cut.data(), cut.size(), CutData::Variant::kCutScene),
              0u)
        << size;
  }
}

// Whatever single byte is damaged, a cut that still sizes builds into
// exactly that size (the walk never disagrees with itself).
TEST(CorruptCut, DamagedBytesEitherRefuseOrBuildExactly) {
  for (auto unit : {CutDataFiles::ChunkUnit::k16, CutDataFiles::ChunkUnit::k8}) {
    CutDataFiles::CutFileWriter writer = CutTest::FullCut();
    if (unit == CutDataFiles::ChunkUnit::k8) {
      CutDataFiles::CutFileWriter curve(unit);
      curve.actorKinds = writer.actorKinds;
      curve.clipClasses = writer.clipClasses;
      curve.blocks = writer.blocks;
      curve.tracks = writer.tracks;
      curve.packs = writer.packs;
      curve.resourceTable = writer.resourceTable;
      writer = curve;
    }
    const auto variant =
        unit == CutDataFiles::ChunkUnit::k16 ? CutData::Variant::kCutScene : CutData::Variant::kCurve;
    const Bytes good = writer.Build();
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (std::uint8_t flip : {std::uint8_t{0xFF}, std::uint8_t{0x80}, std::uint8_t{0x01}}) {
        Bytes bytes = good;
        bytes[at] ^= flip;
        const std::size_t size =
            CutSceneResourceData::ComputeRuntimeSize(bytes.data(), bytes.size(), variant);
        if (size == 0) continue;
        SceneGraphTest::FakeHandle handle(bytes);
        CutSceneResourceData* view = CutSceneResourceData::Build(&handle, variant, size);
        ASSERT_NE(view, nullptr) << at;
        EXPECT_EQ(view->GetRuntimeSize(), size);
        CutSceneResourceData::Release(view);
      }
    }
  }
}

TEST(CorruptCut, ABlockOfTheWrongSizeIsRefusedAndFreed) {
  const Bytes good = CutTest::FullCut().Build();
  const std::size_t size =
      CutSceneResourceData::ComputeRuntimeSize(good.data(), good.size(), CutData::Variant::kCutScene);
  SceneGraphTest::FakeHandle handle(good);
  EXPECT_EQ(CutSceneResourceData::Build(&handle, CutData::Variant::kCutScene, size - 8), nullptr);
  EXPECT_EQ(CutSceneResourceData::Build(&handle, CutData::Variant::kCutScene, size + 8), nullptr);
  EXPECT_EQ(handle.ListenerCount(), 0u);
  CutSceneResourceData* view = CutSceneResourceData::Build(&handle, CutData::Variant::kCutScene, size);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(handle.ListenerCount(), 1u);
  CutSceneResourceData::Release(view);
  EXPECT_EQ(handle.ListenerCount(), 0u);
}

}  // namespace
