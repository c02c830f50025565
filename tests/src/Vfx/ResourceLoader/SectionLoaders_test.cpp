// The instance and animation section loaders: byte-reversed sections load
// equal to native ones (fields read back as the values written), native
// images are left as they are, damaged images are refused whole.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/Vfx/ResourceLoader/AnimationLoader.h"
#include "src/Vfx/ResourceLoader/InstanceLoader.h"
#include "tools/EffectData/EffectFileWriter.h"

namespace {

namespace I = YORB::Ulka::Engine::Vfx::ResourceLoader::Instance;
namespace A = YORB::Ulka::Engine::Vfx::ResourceLoader::Animation;
namespace W = Corvane::Tools::EffectData;
using Bytes = std::vector<std::uint8_t>;

W::InstanceSection InstanceSample() {
  W::InstanceSection s;
  s.names = {{1, {"unit", "child"}}, {4, {"glow"}}};
  W::InstanceRecord8 r8;
  for (int i = 0; i < 21; ++i) r8.values[i] = 1.5f * static_cast<float>(i) - 7.0f;
  r8.half = 0xA1B2;
  for (int i = 0; i < 86; ++i) r8.tail[i] = static_cast<std::uint8_t>(i * 3);
  s.records8 = {r8, r8};
  W::InstanceRecordArrays arrays;
  for (int a = 0; a < 5; ++a) arrays.words[a] = {0x01020304u + static_cast<std::uint32_t>(a), 0xCAFEBABEu};
  arrays.values = {0.25f, -3.0f};
  arrays.half = 0x0F0E;
  s.records9to11[0] = {arrays};
  s.records9to11[2] = {arrays, W::InstanceRecordArrays{}};
  s.records12to14[1] = {{{1, 2, 0xFFFE}, 0x1234}};
  return s;
}

W::AnimationSection AnimationSample() {
  W::AnimationSection s;
  s.names = {"spin", "fade"};
  s.records2 = {{0xDEADBEEF, {{{1, 2, 3, 4}, 9}, {{-0.5f, 0, 8, 1e6f}, 200}}}, {7, {}}};
  W::AnimationRecord3 r3;
  r3.word = 0x11223344;
  const std::uint8_t stored[5] = {5, 6, 7, 8, 9};
  std::memcpy(r3.bytes, stored, 5);
  r3.values[0] = 0.1f, r3.values[1] = 0.2f, r3.values[2] = -0.3f;
  r3.halves[0] = 1, r3.halves[1] = 0x0203, r3.halves[2] = 0xF00D, r3.halves[3] = 4;
  r3.list = {10, 20, 0xABCD};
  s.records3 = {r3};
  return s;
}

template <class T>
T At(const std::uint8_t* image, std::uint32_t record, std::uint32_t off) {
  T v;
  std::memcpy(&v, image + record + off, sizeof v);
  return v;
}

TEST(InstanceLoader, ByteReversedSectionLoadsEqualToNative) {
  const Bytes native = W::WriteInstanceSection(InstanceSample(), false);
  const Bytes reversed = W::WriteInstanceSection(InstanceSample(), true);
  ASSERT_EQ(native.size(), reversed.size());
  ASSERT_NE(native, reversed);
  for (const int copyMode : {0, 1}) {
    SCOPED_TRACE(copyMode);
    Bytes n = native, r = reversed;
    std::string error;
    auto a = I::LoadFromMemory(n.data(), n.size(), copyMode, &error);
    ASSERT_NE(a, nullptr) << error;
    auto b = I::LoadFromMemory(r.data(), r.size(), copyMode, &error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_TRUE(a->native);
    EXPECT_FALSE(b->native);
    EXPECT_EQ(a->records, b->records);
    EXPECT_EQ(a->names, b->names);
    EXPECT_EQ(a->nameStart, b->nameStart);
    EXPECT_EQ(b->nameStart[0], 0);
    EXPECT_EQ(b->nameStart[3], 2);
    EXPECT_EQ(b->nameStart[1], -1);
    EXPECT_STREQ(reinterpret_cast<const char*>(b->image + b->names[2]), "glow");
    ASSERT_EQ(b->Records(8).size(), 2u);
    ASSERT_EQ(b->Records(9).size(), 1u);
    ASSERT_EQ(b->Records(10).size(), 0u);
    ASSERT_EQ(b->Records(11).size(), 2u);
    ASSERT_EQ(b->Records(13).size(), 1u);
    // Record bytes are equal; fields read back as written; stored bytes stay.
    const std::uint32_t sizes[] = {172, 24 * 2 + 6, 6};
    const std::pair<int, std::size_t> spans[] = {{8, 0}, {8, 1}, {9, 0}, {11, 0}, {11, 1}};
    for (auto [kind, i] : spans) {
      const std::uint32_t size = kind == 8 ? sizes[0] : (kind == 11 && i == 1 ? sizes[2] : sizes[1]);
      EXPECT_EQ(0, std::memcmp(a->image + a->Records(kind)[i], b->image + b->Records(kind)[i], size))
          << "kind " << kind << " record " << i;
    }
    const std::uint32_t r8 = b->Records(8)[1];
    EXPECT_EQ(At<float>(b->image, r8, 4 * 20), 1.5f * 20 - 7.0f);
    EXPECT_EQ(At<std::uint16_t>(b->image, r8, 84), 0xA1B2);
    EXPECT_EQ(b->image[r8 + 86 + 5], 15);
    const std::uint32_t r9 = b->Records(9)[0];
    EXPECT_EQ(At<std::uint32_t>(b->image, r9, 0), 2u);
    EXPECT_EQ(At<std::uint32_t>(b->image, r9, 4 + 8 * 4), 0x01020308u);
    EXPECT_EQ(At<float>(b->image, r9, 4 + 40 + 4), -3.0f);
    EXPECT_EQ(At<std::uint16_t>(b->image, r9, 4 + 48), 0x0F0E);
    const std::uint32_t r13 = b->Records(13)[0];
    EXPECT_EQ(At<std::uint16_t>(b->image, r13, 4 + 4), 0xFFFE);
    EXPECT_EQ(At<std::uint16_t>(b->image, r13, 10), 0x1234);
    // A native image is indexed without changing a byte; copy mode leaves
    // the caller's reversed image as it was.
    EXPECT_EQ(n, native);
    if (copyMode == 1) EXPECT_EQ(r, reversed);
  }
}

TEST(AnimationLoader, ByteReversedSectionLoadsEqualToNative) {
  const Bytes native = W::WriteAnimationSection(AnimationSample(), false);
  const Bytes reversed = W::WriteAnimationSection(AnimationSample(), true);
  ASSERT_NE(native, reversed);
  Bytes n = native, r = reversed;
  std::string error;
  auto a = A::LoadFromMemory(n.data(), n.size(), 0, &error);
  ASSERT_NE(a, nullptr) << error;
  auto b = A::LoadFromMemory(r.data(), r.size(), 0, &error);
  ASSERT_NE(b, nullptr) << error;
  EXPECT_EQ(a->records2, b->records2);
  EXPECT_EQ(a->records3, b->records3);
  EXPECT_EQ(b->nameStart, 0);
  ASSERT_EQ(b->records2.size(), 2u);
  ASSERT_EQ(b->records3.size(), 1u);
  EXPECT_EQ(0, std::memcmp(a->image + a->records2[0], b->image + b->records2[0], 8 + 17 * 2));
  EXPECT_EQ(0, std::memcmp(a->image + a->records3[0], b->image + b->records3[0], 33 + 2 * 3));
  const std::uint32_t k = b->records2[0];
  EXPECT_EQ(At<std::uint32_t>(b->image, k, 0), 0xDEADBEEFu);
  EXPECT_EQ(At<float>(b->image, k, 8 + 17 + 12), 1e6f);
  EXPECT_EQ(b->image[k + 8 + 17 + 16], 200);
  const std::uint32_t c = b->records3[0];
  EXPECT_EQ(At<std::uint32_t>(b->image, c, 0), 0x11223344u);
  EXPECT_EQ(b->image[c + 4], 5);
  EXPECT_EQ(b->image[c + 8], 9);
  EXPECT_EQ(At<float>(b->image, c, 17), -0.3f);
  EXPECT_EQ(At<std::uint32_t>(b->image, c, 21), 3u);
  EXPECT_EQ(At<std::uint16_t>(b->image, c, 29), 0xF00D);
  EXPECT_EQ(At<std::uint16_t>(b->image, c, 33 + 4), 0xABCD);
  EXPECT_EQ(n, native);
}

TEST(SectionLoaders, SectionsWithoutChunksGiveEmptyTables) {
  Bytes instance = W::WriteInstanceSection({}, true);
  auto i = I::LoadFromMemory(instance.data(), instance.size(), 0);
  ASSERT_NE(i, nullptr);
  for (const auto& table : i->records) EXPECT_TRUE(table.empty());
  EXPECT_TRUE(i->names.empty());
  for (std::int32_t start : i->nameStart) EXPECT_EQ(start, -1);
  Bytes animation = W::WriteAnimationSection({}, false);
  auto a = A::LoadFromMemory(animation.data(), animation.size(), 0);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->records2.empty() && a->records3.empty() && a->names.empty());
  EXPECT_EQ(a->nameStart, -1);
}

Bytes Put32(Bytes b, std::size_t at, std::uint32_t v) {
  if (at + 4 <= b.size()) std::memcpy(b.data() + at, &v, 4);
  return b;
}

// Damaged sections are refused whole, with nothing read or written outside
// the image (the sanitizers watch).
TEST(SectionLoaders, DamagedSectionsRefused) {
  const Bytes instance = W::WriteInstanceSection(InstanceSample(), false);
  const Bytes animation = W::WriteAnimationSection(AnimationSample(), false);
  // Offsets: the first instance chunk (names of kind 1) at 16 + 32, the
  // first animation chunk at 16 + 12.
  struct Case {
    const char* name;
    bool isInstance;
    std::function<Bytes(Bytes)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"instance cut short", true, [](Bytes b) { return Bytes(b.begin(), b.end() - 3); }, "past"},
      {"instance below its frame", true, [](Bytes b) { return Bytes(b.begin(), b.begin() + 40); },
       "too short"},
      {"instance of format version 3", true, [](Bytes b) { return Put32(b, 8, 3); }, "version 3"},
      {"a model section given to the instance loader", true, [](Bytes b) { return Put32(b, 4, 3); },
       "not an instance"},
      {"instance chunk body past the end", true, [](Bytes b) { return Put32(b, 48 + 4, 0x7FFFFFF0); },
       "past the end"},
      {"more kind-8 records than counted", true, [](Bytes b) { return Put32(b, 20, 1); },
       "root block counts"},
      {"more names than counted", true, [](Bytes b) { return Put32(b, 16, 2); }, "root block counts"},
      {"animation cut short", false, [](Bytes b) { return Bytes(b.begin(), b.end() - 1); }, "past"},
      {"animation of another section kind", false, [](Bytes b) { return Put32(b, 4, 1); },
       "not an animation"},
      {"animation marker neither 1 nor reversed 1", false, [](Bytes b) { return Put32(b, 0, 5); }, "marker"},
      {"animation chunk body past the end", false, [](Bytes b) { return Put32(b, 28 + 4, 0xFFFFFFFF); },
       "past the end"},
      {"more key tracks than counted", false, [](Bytes b) { return Put32(b, 20, 1); }, "root block counts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = c.damage(c.isInstance ? instance : animation);
    std::string error;
    const bool refused = c.isInstance ? I::LoadFromMemory(b.data(), b.size(), 1, &error) == nullptr
                                      : A::LoadFromMemory(b.data(), b.size(), 1, &error) == nullptr;
    EXPECT_TRUE(refused);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A record whose count runs past its chunk is refused in both loaders.
TEST(SectionLoaders, RecordCountsBeyondTheirChunkRefused) {
  W::InstanceSection s;
  s.records12to14[0] = {{{1, 2, 3}, 0}};
  Bytes b = W::WriteInstanceSection(s, false);
  // The record's u32 n follows the chunk header and the chunk count.
  b = Put32(b, 16 + 32 + 8 + 4, 0x40000000);
  std::string error;
  EXPECT_EQ(I::LoadFromMemory(b.data(), b.size(), 0, &error), nullptr);
  EXPECT_NE(error.find("record past"), std::string::npos) << error;
  W::AnimationSection a;
  a.records2 = {{1, {{{1, 2, 3, 4}, 0}}}};
  Bytes c = W::WriteAnimationSection(a, false);
  c = Put32(c, 16 + 12 + 8 + 4 + 4, 1000);
  EXPECT_EQ(A::LoadFromMemory(c.data(), c.size(), 0, &error), nullptr);
  EXPECT_NE(error.find("record past"), std::string::npos) << error;
}

}  // namespace
