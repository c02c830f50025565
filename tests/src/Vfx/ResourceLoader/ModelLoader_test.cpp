#include "src/Vfx/ResourceLoader/ModelLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/EffectData/EffectFileWriter.h"

namespace {

namespace M = YORB::Ulka::Engine::Vfx::ResourceLoader::Model;
namespace L = YORB::Ulka::Engine::Vfx::ResourceLoader;
namespace W = Corvane::Tools::EffectData;

W::ModelSection Sample() {
  W::ModelSection s;
  s.names = {{0, {"quad", "strip"}}, {3, {"glow"}}};
  s.records9 = {{0x01020304, 9, 0xA0B0, {0, 1, 2, 2, 1, 3}}, {7, 0, 1, {}}};
  W::ModelRecord15 r{};
  r.head[0] = 1;
  r.word = 0xDEADBEEF;
  for (int i = 0; i < 18; ++i) r.values[i] = 0.5f * static_cast<float>(i) - 3.25f;
  r.halves[0] = 1, r.halves[1] = 0x1234, r.halves[2] = 0xFFFE;
  s.records15 = {r};
  return s;
}

// The records of a block as bytes, each cut at the next record or chunk.
std::vector<std::uint8_t> RecordBytes(const M::ModelBlock& b, int kind, std::size_t i, std::size_t size) {
  const std::uint32_t at = b.Records(kind)[i];
  return {b.image + at, b.image + at + size};
}

// A section written big-endian loads equal to the one written in this
// machine's order: same tables, and every record's fields read the same.
TEST(ModelLoader, ByteReversedSectionLoadsEqualToNative) {
  auto native = W::WriteModelSection(Sample(), false);
  auto reversed = W::WriteModelSection(Sample(), true);
  ASSERT_EQ(native.size(), reversed.size());
  ASSERT_NE(native, reversed);
  for (const int copyMode : {0, 1}) {
    auto n = native, r = reversed;
    std::string error;
    auto a = M::LoadFromMemory(n.data(), n.size(), copyMode, &error);
    ASSERT_NE(a, nullptr) << error;
    auto b = M::LoadFromMemory(r.data(), r.size(), copyMode, &error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_TRUE(a->native);
    EXPECT_FALSE(b->native);
    EXPECT_EQ(a->names, b->names);
    EXPECT_EQ(a->nameStart, b->nameStart);
    EXPECT_EQ(a->nameCount, b->nameCount);
    EXPECT_EQ(a->records, b->records);
    ASSERT_EQ(a->Records(9).size(), 2u);
    ASSERT_EQ(a->Records(15).size(), 1u);
    EXPECT_EQ(RecordBytes(*a, 9, 0, 11 + 12), RecordBytes(*b, 9, 0, 11 + 12));
    EXPECT_EQ(RecordBytes(*a, 15, 0, 85), RecordBytes(*b, 15, 0, 85));
    std::uint32_t word = 0;
    std::memcpy(&word, a->image + a->Records(15)[0] + 3, 4);
    EXPECT_EQ(word, 0xDEADBEEFu);
    float v = 0;
    std::memcpy(&v, b->image + b->Records(15)[0] + 7 + 4 * 17, 4);
    EXPECT_EQ(v, 0.5f * 17 - 3.25f);
    EXPECT_STREQ(reinterpret_cast<const char*>(b->image + b->names[2]), "glow");
    EXPECT_EQ(b->nameStart[3], 2);
    // Copy mode leaves the caller's image as it was.
    if (copyMode == 1) EXPECT_EQ(r, reversed);
  }
}

std::vector<std::uint8_t> With(std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
  return b;
}

// Damaged sections are refused whole; nothing is read or written outside.
TEST(ModelLoader, DamagedSectionsRefused) {
  const auto good = W::WriteModelSection(Sample(), false);
  W::ModelSection fewer = Sample();
  fewer.extraCountSlack = -1;  // the root block counts one record less
  constexpr std::size_t kFirstChunk = L::FileInfo::kSize + L::ModelChunkInfo::kSize;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"short", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"marker", With(good, 0, 7)},
      {"not a model section", With(good, 4, 1)},
      {"format version 3", With(good, 8, 3)},
      {"chunk body past the end", With(good, kFirstChunk + 4, 1u << 30)},
      {"truncated in a chunk", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
      {"name count past its chunk", With(good, kFirstChunk + 8, 1u << 29)},
      {"more records than counted", W::WriteModelSection(fewer, false)},
  };
  for (Case& c : cases) {
    std::string error;
    EXPECT_EQ(M::LoadFromMemory(c.bytes.data(), c.bytes.size(), 1, &error), nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // A record whose count runs past its chunk: the kind-9 count at byte 5.
  auto bytes = good;
  const auto native = M::LoadFromMemory(bytes.data(), bytes.size(), 1);
  ASSERT_NE(native, nullptr);
  auto damaged = With(good, native->Records(9)[0] + 5, 1u << 20);
  EXPECT_EQ(M::LoadFromMemory(damaged.data(), damaged.size(), 1), nullptr);
}

// An interleaved stream whose last element is four single bytes ending at
// the stride is in bounds: it loads in both byte orders, its bytes as stored.
TEST(ModelLoader, ByteElementEndingAtTheStrideLoads) {
  W::ModelMesh mesh;
  mesh.name = "tri";
  mesh.vertices.resize(3);
  mesh.indices = {0, 1, 2};
  mesh.materials = {{0, 3, -1, 0, 0, 0}};
  W::ModelSection section = W::MeshSection(mesh, true);
  section.records11[0].elements[2].components = 1;  // the texture coordinate ends at 28
  section.records11[0].elements.push_back({4, 5, 3, 28, {}});
  section.records11[0].interleaved[7] = 0.5f;  // the colour's bytes: those of 0.5f
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "native");
    auto bytes = W::WriteModelSection(section, big);
    std::string error;
    auto block = M::LoadFromMemory(bytes.data(), bytes.size(), 0, &error);
    ASSERT_NE(block, nullptr) << error;
    ASSERT_EQ(block->dataOffsets11.size(), 1u);
    std::uint8_t colour[4];
    std::memcpy(colour, block->image + block->dataOffsets11[0] + 28, 4);
    // The element is bytes, so it stays as written: 0.5f in the writer's order.
    const float half = 0.5f;
    std::uint8_t expected[4];
    std::memcpy(expected, &half, 4);
    if (big) std::swap(expected[0], expected[3]), std::swap(expected[1], expected[2]);
    EXPECT_EQ(0, std::memcmp(colour, expected, 4));
  }
}

}  // namespace
