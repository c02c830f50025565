#include "src/Dw/ResourceLoader/ResourceData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

using namespace YORB::Ulka::Engine::Dw::ResourceLoader;
using SceneGraphFiles::Bytes;
using SceneGraphFiles::Id;
using SceneGraphFiles::TypeCode;

Id Sequence(std::uint8_t start) {
  Id id{};
  for (int i = 0; i < 16; ++i) id[i] = static_cast<std::uint8_t>(start + i);
  return id;
}

Bytes ThreeResources(bool big) {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.SetBigEndian(big);
  writer.SetRootType(TypeCode("root"));
  writer.Add("mesh", TypeCode("mdl"), Sequence(0), Bytes{1, 2, 3, 4});
  writer.Add("anim", TypeCode("mtb"), Sequence(16), Bytes{5, 6, 7});
  writer.Add("mesh", TypeCode("tex"), Sequence(32), Bytes{9});
  return writer.Build();
}

std::uint32_t U32At(const Bytes& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST(ResourceData, ReadsTheTableOfAWrittenFile) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Bytes file = ThreeResources(big);
    ResourceData data(file.data(), file.size());
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.GetResourceCount(), 3u);
    EXPECT_EQ(data.GetRootType(), TypeCode("root"));
    EXPECT_STREQ(data.GetName(1), "anim");
    EXPECT_EQ(data.GetType(0), TypeCode("mdl"));
    EXPECT_EQ(data.GetType(2), TypeCode("tex"));
    EXPECT_EQ(data.GetSize(1), 3u);
    EXPECT_EQ(static_cast<const std::uint8_t*>(data.GetData(1))[2], 7);
    EXPECT_EQ(data.GetIdHalf(0, 0), 0x0001020304050607ull);
    EXPECT_EQ(data.GetIdHalf(0, 1), 0x08090A0B0C0D0E0Full);
    EXPECT_EQ(data.GetIdHalf(1, 0), 0x1011121314151617ull);
    // Out of range answers.
    EXPECT_EQ(data.GetName(3), nullptr);
    EXPECT_EQ(data.GetData(3), nullptr);
    EXPECT_EQ(data.GetSize(3), 0u);
    EXPECT_EQ(data.GetHandle(0), nullptr);
    EXPECT_EQ(data.GetIdHalf(0, 2), 0u);
  }
}

TEST(ResourceData, FindDataCountsResourcesOfOneName) {
  Bytes file = ThreeResources(false);
  ResourceData data(file.data(), file.size());
  const auto* first = static_cast<const std::uint8_t*>(data.FindData("mesh", 0));
  const auto* second = static_cast<const std::uint8_t*>(data.FindData("mesh", 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(second[0], 9);
  EXPECT_EQ(data.FindData("mesh", 2), nullptr);
  EXPECT_EQ(data.FindData("none", 0), nullptr);
}

TEST(ResourceData, SpecialEntriesAreNotResources) {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.Add("only", TypeCode("abc"), Sequence(1), Bytes{1});
  Bytes file = writer.Build();
  EXPECT_EQ(U32At(file, 48), 3u);  // one resource and the two special entries
  ResourceData data(file.data(), file.size());
  EXPECT_EQ(data.GetResourceCount(), 1u);
}

TEST(ResourceData, WithoutSpecialArraysTypesAndIdsAreZero) {
  SceneGraphFiles::ResourceFileWriter writer;
  writer.SetWriteTypes(false);
  writer.SetWriteIds(false);
  writer.Add("a", TypeCode("abc"), Sequence(1), Bytes{1});
  Bytes file = writer.Build();
  ResourceData data(file.data(), file.size());
  ASSERT_TRUE(data.IsValid());
  EXPECT_EQ(data.GetResourceCount(), 1u);
  EXPECT_EQ(data.GetType(0), 0u);
  EXPECT_EQ(data.GetIdHalf(0, 0), 0u);
  // The marker is written even without ids.
  EXPECT_EQ(U32At(file, 44), ResourceFileLayout::kPreparedMarker);
}

TEST(ResourceData, ABufferIsConvertedOnlyOnce) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Bytes file = ThreeResources(big);
    { ResourceData first(file.data(), file.size()); }
    const Bytes afterFirst = file;
    EXPECT_EQ(file[12], 0);
    ResourceData second(file.data(), file.size());
    EXPECT_EQ(file, afterFirst);
    EXPECT_EQ(second.GetType(1), TypeCode("mtb"));
    EXPECT_EQ(second.GetIdHalf(2, 0), 0x2021222324252627ull);
  }
}

TEST(ResourceData, SpecialArraysShorterThanTheTableAreReadOnlyAsFarAsTheyReach) {
  Bytes file = ThreeResources(true);
  // Shrink the "RESOURCE_TYPE" entry (index 3) to two elements.
  const std::size_t sizeField = 64 + 16 * 3 + 8;
  file[sizeField] = 0;
  file[sizeField + 1] = 0;
  file[sizeField + 2] = 0;
  file[sizeField + 3] = 8;
  ResourceData data(file.data(), file.size());
  ASSERT_TRUE(data.IsValid());
  EXPECT_EQ(data.GetType(1), TypeCode("mtb"));
  EXPECT_EQ(data.GetType(2), 0u);
}

struct Corruption {
  const char* name;
  void (*apply)(Bytes&);
};

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

const Corruption kCorruptions[] = {
    {"header cut short", [](Bytes& b) { b.resize(60); }},
    {"entry count past the end", [](Bytes& b) { PutU32(b, 48, 0x10000000u); }},
    {"entry count overflowing", [](Bytes& b) { PutU32(b, 48, 0xFFFFFFFFu); }},
    {"string table past the end", [](Bytes& b) { PutU32(b, 52, 0x7FFFFFFFu); }},
    {"more strings than bytes", [](Bytes& b) { PutU32(b, 56, 0xFFFFFFF0u); }},
    {"last string unterminated", [](Bytes& b) { b.back() = 'x'; }},
    {"entry data past the end", [](Bytes& b) { PutU32(b, 64 + 4, 0xFFFFFF00u); }},
    {"entry size past the end", [](Bytes& b) { PutU32(b, 64 + 8, 0xFFFFFFFFu); }},
    {"name index past the strings", [](Bytes& b) { PutU32(b, 64, 1000u); }},
    {"file cut inside the data", [](Bytes& b) { b.resize(b.size() - 20); }},
};

TEST(ResourceData, MalformedFilesAreRefusedAndLeftUntouched) {
  for (const Corruption& c : kCorruptions) {
    SCOPED_TRACE(c.name);
    Bytes file = ThreeResources(false);
    c.apply(file);
    const Bytes before = file;
    ResourceData data(file.data(), file.size());
    EXPECT_FALSE(data.IsValid());
    EXPECT_EQ(data.GetResourceCount(), 0u);
    EXPECT_EQ(data.GetData(0), nullptr);
    EXPECT_EQ(data.GetType(0), 0u);
    EXPECT_EQ(file, before);
  }
}

TEST(ResourceData, EveryTruncationIsEitherReadWhollyOrRefused) {
  const Bytes whole = ThreeResources(true);
  for (std::size_t size = 0; size < whole.size(); ++size) {
    Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    ResourceData data(file.data(), file.size());
    for (std::uint32_t i = 0; i < data.GetResourceCount(); ++i) {
      const auto* bytes = static_cast<const std::uint8_t*>(data.GetData(i));
      ASSERT_GE(bytes, file.data());
      ASSERT_LE(bytes + data.GetSize(i), file.data() + file.size());
    }
  }
}

TEST(ResourceData, NullBufferIsEmpty) {
  ResourceData data(nullptr, 100);
  EXPECT_FALSE(data.IsValid());
  EXPECT_EQ(data.GetResourceCount(), 0u);
}

}  // namespace
