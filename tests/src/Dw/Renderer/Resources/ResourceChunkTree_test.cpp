#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/ModelStreams.h"
#include "src/Dw/Renderer/Resources/RecordBuilder.h"

namespace {

namespace R = YORB::Ulka::Engine::Dw::Renderer;
using R::Chunk;
using R::resource::Bytes;
using R::resource::RecordBuilder;
using R::resource::RecordFolderBuilder;

Bytes Record(const char* tag, std::size_t payload, std::uint8_t fill = 0) {
  const Bytes data(payload, fill);
  return RecordBuilder(tag, data.data(), data.size()).Build();
}

Chunk View(Bytes& bytes) {
  return Chunk::At(bytes.data(), bytes.size());
}

TEST(ResourceChunkTree, LookupsCountOnlyChildrenOfTheirTag) {
  RecordFolderBuilder folder("MDL");
  for (const char* tag : {"HEAD", "MESH", "MESH", "NAME"}) folder.AddChildren(Record(tag, 4));
  Bytes bytes = folder.Build();
  const Chunk mdl = View(bytes);
  ASSERT_TRUE(mdl);
  EXPECT_EQ(mdl.FindNth("MESH", 1).Data(), bytes.data() + 32 + 2 * 32);
  EXPECT_FALSE(mdl.FindNth("MESH", 2));
  EXPECT_EQ(mdl.Find("NAME").Data(), bytes.data() + 32 + 3 * 32);
  EXPECT_FALSE(mdl.Find("NAM"));
}

TEST(ResourceChunkTree, ThreeLetterTagsAreStoredWithANul) {
  RecordFolderBuilder folder("ROOT");
  folder.AddChildren(Record("MDLC", 0));
  folder.AddChildren(Record("MDL", 0));
  Bytes bytes = folder.Build();
  const Chunk mdl = View(bytes).Find("MDL");
  ASSERT_TRUE(mdl);
  EXPECT_EQ(std::memcmp(mdl.Data(), "MDL\0", 4), 0);
  EXPECT_EQ(mdl.Data(), bytes.data() + 48);  // the "MDLC" record is not taken for it
}

TEST(ResourceChunkTree, FolderSizesPaddingAndSiblingOffsets) {
  RecordFolderBuilder folder("ROOT");
  folder.AddChildren(Record("A", 4));   // 20 bytes
  folder.AddChildren(Record("B", 24));  // 40 bytes
  Bytes bytes = folder.Build();
  ASSERT_EQ(bytes.size(), 112u);
  EXPECT_EQ(R::LoadBigEndian32(bytes.data() + 8), 112u);
  EXPECT_EQ(R::LoadBigEndian32(bytes.data() + 16), 2u);  // child count
  EXPECT_EQ(R::LoadBigEndian32(bytes.data() + 32 + 12), 32u);
  EXPECT_EQ(R::LoadBigEndian32(bytes.data() + 64 + 12), 0u);
  // The padding after the 20-byte child is zero.
  for (int i = 52; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(RecordFolderBuilder("X").Build().size(), 32u);
  EXPECT_EQ(R::LoadBigEndian32(RecordFolderBuilder("X").Build().data() + 16), 0u);
}

TEST(ResourceChunkTree, RecordsCountTheirHeaderAndAResetLeavesAnEmptyRecord) {
  RecordBuilder str("STR", "abcd", 5);
  Bytes built = str.Build();
  EXPECT_EQ(built.size(), 21u);
  EXPECT_EQ(R::LoadBigEndian32(built.data() + 8), 21u);
  EXPECT_EQ(std::memcmp(built.data(), "STR\0", 4), 0);
  str.Reset();
  built = str.Build();
  ASSERT_EQ(built.size(), 16u);
  EXPECT_EQ(R::LoadBigEndian32(built.data() + 8), 16u);
  EXPECT_TRUE(View(built));
}

TEST(ResourceChunkTree, TheLastChildEndsTheWalkEvenWithRoomLeft) {
  RecordFolderBuilder folder("ROOT");
  folder.AddChildren(Record("A", 4));
  Bytes bytes = folder.Build();
  bytes.resize(bytes.size() + 64, 0);
  std::memcpy(bytes.data() + 64, "B\0\0\0", 4);  // a stray header past the chain
  R::StoreBigEndian32(bytes.data() + 8, static_cast<std::uint32_t>(bytes.size()));
  R::StoreBigEndian32(bytes.data() + 64 + 8, 16);
  EXPECT_FALSE(View(bytes).Find("B"));
}

TEST(ResourceChunkTree, OffsetsThatLeaveTheFolderOrLoopAreNotFollowed) {
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"size past the folder", 32 + 8, 4096},
      {"size below a header", 32 + 8, 8},
      {"sibling offset back into the chunk", 32 + 12, 4},
      {"sibling offset past the folder", 32 + 12, 4096},
      {"folder size past the bytes", 8, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordFolderBuilder folder("ROOT");
    folder.AddChildren(Record("A", 4));
    folder.AddChildren(Record("B", 4));
    Bytes bytes = folder.Build();
    R::StoreBigEndian32(bytes.data() + c.at, c.value);
    const Chunk root = View(bytes);
    EXPECT_FALSE(root.Find("B"));
    EXPECT_FALSE(root.FindNth("A", 1));
  }
  Bytes empty = RecordFolderBuilder("ROOT").Build();
  EXPECT_FALSE(View(empty).FirstChild());
}

TEST(ResourceChunkTree, TheHeaderVersionReadsTheSameInEitherByteOrder) {
  std::uint8_t little[48] = {'K', 'V', 'D', 'B', 'w', 'r', 'b', 0, 0x0A, 0, 0, 0, 0};
  std::uint8_t big[48] = {'K', 'V', 'D', 'B', 'w', 'r', 'b', 0, 0, 0, 0, 0x0A, 1};
  R::ContainerHeader a, b;
  ASSERT_TRUE(R::ContainerHeader::Read(little, sizeof little, &a));
  ASSERT_TRUE(R::ContainerHeader::Read(big, sizeof big, &b));
  EXPECT_EQ(a.version, 10u);
  EXPECT_EQ(b.version, 10u);
  EXPECT_TRUE(a.magicMatches && a.TypeIs("wrb"));
  EXPECT_FALSE(R::ContainerHeader::Read(little, 47, &a));
}

TEST(ResourceChunkTree, IndexListsAreStoredBigEndian) {
  const std::uint16_t elements[] = {0x0102, 0x0304};
  const Bytes strm = R::resource::BuildIndexStreamRecord(0, elements, 2);
  ASSERT_EQ(strm.size(), 16u + 16u + 4u);
  EXPECT_EQ(Bytes(strm.begin() + 32, strm.end()), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(R::LoadBigEndian32(strm.data() + 16 + 8), 0u);
  const std::uint8_t bytes[] = {7, 8};
  const Bytes narrow = R::resource::BuildIndexStreamRecord(2, bytes, 2);
  EXPECT_EQ(R::LoadBigEndian32(narrow.data() + 16 + 8), 1u);  // byte lists keep their word
}

TEST(ResourceChunkTree, StreamsConvertOnceAndSwapByElementSize) {
  struct Case {
    const char* name;
    std::uint32_t type, count;
    std::uint16_t usage;
    std::uint32_t expectedSize;
    bool swapped;
  };
  const Case cases[] = {
      {"packed vector of three", 5, 3, 2, 4, false},
      {"packed vector of two", 5, 2, 2, 0, false},
      {"usage 255 pair", 3, 1, 255, 2, true},
      {"three floats", 1, 3, 0, 12, true},
      {"four bytes", 3, 4, 3, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(R::ElementByteSize(c.type, c.count, c.usage), c.expectedSize);
    const std::vector<R::resource::Declaration> declarations = {{0, c.type, c.count, c.usage, 0}};
    const std::uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes stream = R::resource::BuildStreamRecord(declarations, data, 1, 12);
    ASSERT_FALSE(stream.empty());
    std::uint8_t* payload = stream.data() + 16;
    const Bytes stored(payload + 32, payload + 44);
    EXPECT_EQ(stored != Bytes(data, data + 12), c.swapped);
    ASSERT_TRUE(R::StreamByteOrder(payload, stream.size() - 16, R::kByteOrderLittle));
    EXPECT_EQ(Bytes(payload + 32, payload + 44), Bytes(data, data + 12));
    // Marked little-endian: a second conversion changes nothing.
    ASSERT_TRUE(R::StreamByteOrder(payload, stream.size() - 16, R::kByteOrderLittle));
    EXPECT_EQ(Bytes(payload + 32, payload + 44), Bytes(data, data + 12));
  }
}

// Whatever the layout of the declarations, the conversion swaps what a walk
// declaration by declaration, vertex by vertex and component by component
// swaps: whole strides of one width, gaps, mixed widths, unsorted and
// overlapping declarations (a byte swapped twice is back in place).
TEST(ResourceChunkTree, StreamConversionMatchesAComponentWalk) {
  struct Case {
    const char* name;
    std::vector<R::resource::Declaration> declarations;
    std::uint32_t stride;
  };
  const Case cases[] = {
      {"positions and normals", {{0, 1, 3, 0, 0}, {12, 1, 3, 3, 0}}, 24},
      {"declared last first", {{12, 1, 3, 3, 0}, {0, 1, 3, 0, 0}}, 24},
      {"shorts", {{0, 0, 2, 5, 0}, {4, 2, 2, 5, 1}}, 8},
      {"gap after the floats", {{0, 1, 3, 0, 0}}, 16},
      {"floats and shorts", {{0, 1, 3, 0, 0}, {12, 0, 2, 5, 0}}, 16},
      {"bytes between floats", {{0, 1, 1, 0, 0}, {4, 3, 4, 10, 0}, {8, 1, 2, 3, 0}}, 16},
      {"overlapping floats", {{0, 1, 2, 0, 0}, {4, 1, 2, 3, 0}}, 12},
      {"the same floats twice", {{0, 1, 2, 0, 0}, {0, 1, 2, 3, 0}}, 8},
      {"packed vector only", {{0, 5, 3, 0, 0}}, 4},
  };
  constexpr std::uint32_t kVertices = 37;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t headBytes =
        R::StreamView::kHeadSize + R::StreamView::kDeclarationSize * c.declarations.size();
    Bytes payload(headBytes + std::size_t{kVertices} * c.stride);
    R::StoreBigEndian32(payload.data(), static_cast<std::uint32_t>(c.declarations.size()));
    R::StoreBigEndian32(payload.data() + 4, kVertices);
    R::StoreBigEndian32(payload.data() + 8, c.stride);
    R::StoreBigEndian32(payload.data() + R::StreamView::kByteOrderOffset, R::kByteOrderBig);
    for (std::size_t i = 0; i < c.declarations.size(); ++i) {
      const R::resource::Declaration& d = c.declarations[i];
      std::uint8_t* p = payload.data() + R::StreamView::kHeadSize + R::StreamView::kDeclarationSize * i;
      R::StoreBigEndian32(p, d.offset);
      R::StoreBigEndian32(p + 4, d.type);
      R::StoreBigEndian32(p + 8, d.count);
      p[12] = static_cast<std::uint8_t>(d.usage >> 8);
      p[13] = static_cast<std::uint8_t>(d.usage);
    }
    for (std::size_t i = headBytes; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);

    Bytes expected = payload;
    for (const R::resource::Declaration& d : c.declarations) {
      const std::uint32_t width = R::ElementByteSize(d.type, d.count, d.usage) / d.count;
      if (width != 2 && width != 4) continue;
      for (std::uint32_t v = 0; v < kVertices; ++v) {
        for (std::uint32_t k = 0; k < d.count; ++k) {
          auto first =
              expected.begin() + static_cast<std::ptrdiff_t>(headBytes + v * c.stride + d.offset + k * width);
          std::reverse(first, first + width);
        }
      }
    }
    R::StoreBigEndian32(expected.data() + R::StreamView::kByteOrderOffset, R::kByteOrderLittle);

    ASSERT_TRUE(R::StreamByteOrder(payload.data(), payload.size(), R::kByteOrderLittle));
    EXPECT_EQ(payload, expected);
  }
}

TEST(ResourceChunkTree, StreamsWhoseDataOrElementsLeaveTheRecordAreRefused) {
  const std::vector<R::resource::Declaration> declarations = {{0, 1, 3, 0, 0}};
  const float xyz[6] = {1, 2, 3, 4, 5, 6};
  Bytes stream = R::resource::BuildStreamRecord(declarations, xyz, 2, 12);
  std::uint8_t* payload = stream.data() + 16;
  const std::size_t size = stream.size() - 16;
  R::StreamView view;
  EXPECT_TRUE(R::StreamView::Read(payload, size, &view));
  EXPECT_FALSE(R::StreamView::Read(payload, size - 1, &view));
  R::StoreBigEndian32(payload + 4, 3);  // one vertex more than the record holds
  EXPECT_FALSE(R::StreamByteOrder(payload, size, R::kByteOrderLittle));
  R::StoreBigEndian32(payload + 4, 2);
  R::StoreBigEndian32(payload + 16, 4);  // element at 4 with 12 bytes in a stride of 12
  EXPECT_FALSE(R::StreamView::Read(payload, size, &view));
  // A declaration past the element is refused too.
  EXPECT_TRUE(R::resource::BuildStreamRecord({{4, 1, 3, 0, 0}}, xyz, 2, 12).empty());
}

TEST(ResourceChunkTree, MeshReferencesArePatchedInPlace) {
  RecordFolderBuilder mesh("MESH");
  mesh.AddChildren(Record("RSID", 16));
  mesh.AddChildren(Record("RSTP", 4));
  Bytes bytes = mesh.Build();
  const auto id = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid::Set(1, 2, 3, 4);
  EXPECT_TRUE(R::resource::SetMeshId(bytes, "RSID", id));
  EXPECT_TRUE(R::resource::SetMeshType(bytes, "RSTP", 0x00777262));
  EXPECT_FALSE(R::resource::SetMeshId(bytes, "PRID", id));
  EXPECT_EQ(View(bytes).ReadId("RSID"), id);
  EXPECT_EQ(R::resource::ReadU32Record(bytes, "RSTP"), 0x00777262u);
}

}  // namespace
