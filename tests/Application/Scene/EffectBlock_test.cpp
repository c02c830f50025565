// Effect data blocks: a block written big-endian is turned into the same bytes
// as the block written natively, pointer fields name their targets, and
// malformed blocks are refused and left untouched.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/EffectBlock.h"
#include "yorb/Misc/InPlace.h"

namespace {

using namespace Application::Scene;

// Writes the logical values of a block in either byte order; the native and
// the big-endian image of one logical block are the test's two inputs.
class BlockImage {
 public:
  BlockImage(std::size_t size, bool bigEndian) : bytes_(size, 0), big_(bigEndian) {}

  void U32(std::size_t at, std::uint32_t v) { Put(at, &v, 4); }
  void U16(std::size_t at, std::uint16_t v) { Put(at, &v, 2); }
  void F32(std::size_t at, float v) { Put(at, &v, 4); }
  void Byte(std::size_t at, std::uint8_t v) { bytes_.at(at) = v; }
  // Header and section tables: counts, first indices, offset table.
  void Tables(std::uint32_t sections, const std::vector<std::uint32_t>& counts,
              const std::vector<std::uint32_t>& offsets) {
    U32(0, 1);
    U32(4, 7);
    U32(8, 3);
    U32(12, 0x12345678);
    std::uint32_t first = 0;
    for (std::uint32_t s = 0; s < sections; ++s) {
      U32(16 + 4 * s, counts[s]);
      U32(16 + 4 * sections + 4 * s, counts[s] != 0 ? first : 0);
      first += counts[s];
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) U32(16 + 8 * sections + 4 * i, offsets[i]);
  }
  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  void Put(std::size_t at, const void* value, std::size_t width) {
    ASSERT_LE(at + width, bytes_.size());
    std::uint8_t tmp[4];
    std::memcpy(tmp, value, width);
    for (std::size_t i = 0; i < width; ++i) bytes_[at + i] = big_ ? tmp[width - 1 - i] : tmp[i];
  }

  std::vector<std::uint8_t> bytes_;
  bool big_;
};

std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// The animation block: section 1 with n = 2 at 48, section 2 with n = 3 at 72.
BlockImage AnimationBlock(bool big) {
  BlockImage b(112, big);
  b.Tables(kEffectAnimationSections, {0, 1, 1}, {48, 72});
  b.U32(48, 0xAABBCCDD);
  b.U32(52, 2);
  for (int i = 0; i < 4; ++i) b.F32(56 + 4 * i, 1.5f + static_cast<float>(i));
  b.U32(72, 0x01020304);
  b.U16(76, 3);
  b.F32(84, -2.0f);
  b.F32(88, 0.25f);
  b.F32(92, 100.0f);
  for (int i = 0; i < 4; ++i) b.U16(96 + 2 * i, static_cast<std::uint16_t>(0x1100 + i));
  for (int i = 0; i < 3; ++i) b.U16(104 + 2 * i, static_cast<std::uint16_t>(0xA0B0 + i));
  return b;
}

// The model block: section 9 lists one missing element (entry 0), sections
// 10, 11 and 12 one element each with pointers, section 17 one element.
constexpr std::size_t kE10 = 180;
constexpr std::size_t kE11 = 252;
constexpr std::size_t kE12 = 328;
constexpr std::size_t kE17 = 352;

BlockImage ModelBlock(bool big) {
  BlockImage b(356, big);
  std::vector<std::uint32_t> counts(kEffectModelSections, 0);
  counts[9] = counts[10] = counts[11] = counts[12] = counts[17] = 1;
  b.Tables(kEffectModelSections, counts, {0, kE10, kE11, kE12, kE17});
  // Section 10: b = 1, a = 2, index array at d = 64, two descriptors of 8 and
  // 4 bytes, so three floats.
  b.U32(kE10, 0x11111111);
  b.U32(kE10 + 4, 1);
  b.U32(kE10 + 8, 2);
  b.U16(kE10 + 18, 64);
  b.U16(kE10 + 20, 0x2021);
  b.U16(kE10 + 22, 0x2223);
  for (int i = 0; i < 4; ++i) b.Byte(kE10 + 36 + i, static_cast<std::uint8_t>(0x90 + i));
  b.U32(kE10 + 40, 8);
  for (int i = 0; i < 4; ++i) b.Byte(kE10 + 44 + i, static_cast<std::uint8_t>(0x94 + i));
  b.U32(kE10 + 48, 4);
  b.F32(kE10 + 52, 3.0f);
  b.F32(kE10 + 56, -4.5f);
  b.F32(kE10 + 60, 8.25f);
  for (int i = 0; i < 4; ++i) b.U16(kE10 + 64 + 2 * i, static_cast<std::uint16_t>(0x0A00 + i));
  // Section 11: two records of 8 bytes, three attributes (f32 at 0, two u16
  // at 4, and four bytes of type 5 over the same place), gap 2.
  b.U16(kE11, 0x0102);
  b.U16(kE11 + 2, 2);
  b.U16(kE11 + 4, 8);
  b.U16(kE11 + 6, 3);
  b.U16(kE11 + 8, 0x0809);
  b.Byte(kE11 + 15, 2);
  const std::uint8_t descriptors[3][2] = {{1, 0}, {2, 3}, {4, 5}};
  for (int i = 0; i < 3; ++i) {
    b.Byte(kE11 + 28 + 8 * i, descriptors[i][0]);
    b.Byte(kE11 + 28 + 8 * i + 1, descriptors[i][1]);
    b.U32(kE11 + 28 + 8 * i + 4, 0x100u + static_cast<std::uint32_t>(i));
  }
  b.U16(kE11 + 52, 0);
  b.U16(kE11 + 54, 4);
  b.U16(kE11 + 56, 4);
  for (int r = 0; r < 2; ++r) {
    b.F32(kE11 + 60 + 8 * r, 10.0f + static_cast<float>(r));
    b.U16(kE11 + 64 + 8 * r, static_cast<std::uint16_t>(0x3000 + r));
    b.U16(kE11 + 66 + 8 * r, static_cast<std::uint16_t>(0x4000 + r));
  }
  // Section 12: three u16 after a gap of 4.
  b.U32(kE12, 3);
  b.U32(kE12 + 4, 0x55667788);
  b.U16(kE12 + 8, 0x5152);
  b.Byte(kE12 + 11, 4);
  for (int i = 0; i < 3; ++i) b.U16(kE12 + 16 + 2 * i, static_cast<std::uint16_t>(0x6000 + i));
  b.U16(kE17, 0x7071);
  return b;
}

// Model instance block: one element of section 8 with n = 2 right after the
// tables (at 132).
constexpr std::size_t kInstanceElement = 16 + 8 * kEffectInstanceSections + 4;

BlockImage InstanceBlock(bool big) {
  BlockImage b(kInstanceElement + 32 + 48, big);
  std::vector<std::uint32_t> counts(kEffectInstanceSections, 0);
  counts[8] = 1;
  b.Tables(kEffectInstanceSections, counts, {kInstanceElement});
  const std::size_t e = kInstanceElement;
  b.U32(e, 2);
  b.U16(e + 4, 0xBEEF);
  for (int i = 0; i < 10; ++i) b.U32(e + 32 + 4 * i, 0xC0000000u + static_cast<std::uint32_t>(i));
  b.F32(e + 72, 0.5f);
  b.F32(e + 76, 0.75f);
  return b;
}

TEST(EffectBlockTest, HeaderIsReadInNativeOrderWithoutTouchingTheBlock) {
  BlockImage big = AnimationBlock(true);
  std::vector<std::uint8_t> before = big.Bytes();
  std::uint32_t header[4];
  ReadEffectBlockHeader(header, reinterpret_cast<const std::uint32_t*>(big.Bytes().data()));
  EXPECT_EQ(7u, header[1]);
  EXPECT_EQ(3u, header[2]);
  EXPECT_EQ(0x12345678u, header[3]);
  EXPECT_EQ(before, big.Bytes());
}

TEST(EffectBlockTest, ForeignAnimationBlockBecomesTheNativeOne) {
  BlockImage native = AnimationBlock(false);
  BlockImage big = AnimationBlock(true);
  std::vector<std::uint8_t> expected = native.Bytes();
  std::string error;
  ASSERT_TRUE(PrepareEffectAnimationBlock(native.Bytes().data(), native.Bytes().size(), &error)) << error;
  EXPECT_EQ(expected, native.Bytes());  // native order and no pointers: unchanged
  ASSERT_TRUE(PrepareEffectAnimationBlock(big.Bytes().data(), big.Bytes().size(), &error)) << error;
  // The mark keeps the block's own order; everything else reads natively.
  EXPECT_EQ(0x01000000u, Field(big.Bytes(), 0));
  EXPECT_TRUE(std::equal(expected.begin() + 4, expected.end(), big.Bytes().begin() + 4));
}

TEST(EffectBlockTest, NativeModelBlockGetsItsPointersAndKeepsItsValues) {
  BlockImage native = ModelBlock(false);
  std::vector<std::uint8_t> before = native.Bytes();
  std::string error;
  ASSERT_TRUE(PrepareEffectModelBlock(native.Bytes().data(), native.Bytes().size(), &error)) << error;
  const auto& after = native.Bytes();
  const std::size_t pointerFields[] = {kE10 + 24, kE10 + 28, kE10 + 32, kE11 + 16,
                                       kE11 + 20, kE11 + 24, kE12 + 12};
  const std::size_t targets[] = {kE10 + 36, kE10 + 52, kE10 + 64, kE11 + 28, kE11 + 52, kE11 + 60, kE12 + 16};
  Yorb::Misc::InPlace view(after.data(), after.size());
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(targets[i], Field(after, pointerFields[i])) << i;
    EXPECT_EQ(after.data() + targets[i],
              ResolveEffectPointer(view, static_cast<std::uint32_t>(pointerFields[i])))
        << i;
  }
  // Every other byte is as it was.
  std::vector<std::uint8_t> masked = after;
  for (std::size_t field : pointerFields) std::memset(masked.data() + field, 0, 4);
  EXPECT_EQ(before, masked);
}

TEST(EffectBlockTest, ForeignModelBlockBecomesTheNativeOne) {
  BlockImage native = ModelBlock(false);
  BlockImage big = ModelBlock(true);
  std::string error;
  ASSERT_TRUE(PrepareEffectModelBlock(native.Bytes().data(), native.Bytes().size(), &error)) << error;
  ASSERT_TRUE(PrepareEffectModelBlock(big.Bytes().data(), big.Bytes().size(), &error)) << error;
  const auto& a = native.Bytes();
  const auto& b = big.Bytes();
  for (std::size_t i = 4; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "byte " << i;
}

TEST(EffectBlockTest, ForeignInstanceBlockGetsSixArrayPointers) {
  BlockImage native = InstanceBlock(false);
  BlockImage big = InstanceBlock(true);
  ASSERT_TRUE(PrepareEffectInstanceBlock(native.Bytes().data(), native.Bytes().size()));
  ASSERT_TRUE(PrepareEffectInstanceBlock(big.Bytes().data(), big.Bytes().size()));
  EXPECT_TRUE(std::equal(native.Bytes().begin() + 4, native.Bytes().end(), big.Bytes().begin() + 4));
  for (std::uint32_t k = 0; k < 6; ++k)
    EXPECT_EQ(kInstanceElement + 32 + 8 * k, Field(big.Bytes(), kInstanceElement + 8 + 4 * k)) << k;
}

TEST(EffectBlockTest, MalformedBlocksAreRefusedAndLeftUnchanged) {
  struct Case {
    const char* name;
    void (*damage)(BlockImage&);
  };
  const Case cases[] = {
      {"element offset past the end", [](BlockImage& b) { b.U32(16 + 8 * 18 + 4, 10000); }},
      {"section count past the table", [](BlockImage& b) { b.U32(16 + 4 * 10, 0x40000000); }},
      {"first index past the table", [](BlockImage& b) { b.U32(16 + 4 * 18 + 4 * 12, 5); }},
      {"index array before the block", [](BlockImage& b) { b.U16(kE10 + 18, 0x8000); }},
      {"descriptor lengths past the end", [](BlockImage& b) { b.U32(kE10 + 40, 0x7FFFFFF0); }},
      {"record data past the end", [](BlockImage& b) { b.U16(kE11 + 2, 5000); }},
      {"attribute offset outside", [](BlockImage& b) { b.U16(kE11 + 54, 0x7FFF); }},
      {"array count past the end", [](BlockImage& b) { b.U32(kE12, 0xFFFFFFFF); }},
      {"no byte-order mark", [](BlockImage& b) { b.U32(0, 5); }},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      BlockImage block = ModelBlock(big);
      c.damage(block);
      std::vector<std::uint8_t> before = block.Bytes();
      std::string error;
      EXPECT_FALSE(PrepareEffectModelBlock(block.Bytes().data(), block.Bytes().size(), &error))
          << c.name << (big ? " (big-endian)" : "");
      EXPECT_NE(std::string::npos, error.find("effect block")) << c.name;
      EXPECT_EQ(before, block.Bytes()) << c.name;
    }
  }
}

TEST(EffectBlockTest, TruncatedBlocksAreRefused) {
  BlockImage block = AnimationBlock(true);
  std::string error;
  EXPECT_FALSE(PrepareEffectAnimationBlock(block.Bytes().data(), 12, &error));
  EXPECT_FALSE(error.empty());
  // Cut inside section 2's u16 array.
  EXPECT_FALSE(PrepareEffectAnimationBlock(block.Bytes().data(), 106, &error));
  EXPECT_FALSE(PrepareEffectAnimationBlock(nullptr, 0, &error));
}

TEST(EffectBlockTest, PointerOutsideTheBlockResolvesToNull) {
  std::vector<std::uint8_t> bytes(16, 0);
  std::uint32_t far = 1000;
  std::memcpy(bytes.data() + 4, &far, 4);
  Yorb::Misc::InPlace view(bytes.data(), bytes.size());
  EXPECT_EQ(nullptr, ResolveEffectPointer(view, 4));
  EXPECT_EQ(nullptr, ResolveEffectPointer(view, 0));   // 0 names nothing
  EXPECT_EQ(nullptr, ResolveEffectPointer(view, 14));  // field runs past the end
}

}  // namespace
