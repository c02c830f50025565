#include "yorb/Misc/InPlace.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using Yorb::Misc::InPlace;
using Yorb::Misc::MutableInPlace;
using Yorb::Misc::OffsetField;

namespace {

// 64 bytes, 8-aligned, holding their own index.
struct Image {
  alignas(8) std::array<std::uint8_t, 64> bytes;
  Image() {
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  }
  InPlace View() const { return InPlace(bytes.data(), bytes.size()); }
};

TEST(InPlaceTest, AtChecksRangeOverflowAndAlignment) {
  Image image;
  InPlace view = image.View();
  struct Case {
    const char* name;
    std::uint32_t offset;
    std::size_t count;
    bool found;
  };
  const Case cases[] = {
      {"first word", 0, 1, true},
      {"last word", 60, 1, true},
      {"whole buffer", 0, 16, true},
      {"one past the end", 64, 1, false},
      {"straddles the end", 62, 1, false},
      {"too many", 4, 16, false},
      {"misaligned", 2, 1, false},
      {"near 0xFFFFFFFF", 0xFFFFFFFCu, 1, false},
      {"count overflows", 4, ~std::size_t{0} / 2, false},
      {"empty range inside", 8, 0, true},
      {"empty range at the end", 64, 0, true},
      {"empty range past the end", 68, 0, false},
  };
  for (const Case& c : cases) {
    const std::uint32_t* p = view.At<std::uint32_t>(c.offset, c.count);
    EXPECT_EQ(p != nullptr, c.found) << c.name;
    if (p != nullptr) {
      EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(p), image.bytes.data() + c.offset) << c.name;
    }
  }
}

TEST(InPlaceTest, ReadNeedsNoAlignmentButStaysInside) {
  Image image;
  InPlace view = image.View();
  struct Case {
    std::uint32_t offset;
    bool ok;
    std::uint32_t value;
  };
  const Case cases[] = {
      {1, true, 0x04030201u},  // little-endian host
      {60, true, 0x3F3E3D3Cu},
      {61, false, 0},
      {0xFFFFFFFFu, false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t value = 0;
    EXPECT_EQ(view.Read(c.offset, value), c.ok) << c.offset;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.offset;
    }
  }
}

TEST(InPlaceTest, EmptyAndNullViews) {
  InPlace none;
  InPlace nullBase(nullptr, 100);
  std::uint8_t byte = 0;
  InPlace zeroSize(&byte, 0);
  for (const InPlace& view : {none, nullBase, zeroSize}) {
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(view.At<std::uint8_t>(0), nullptr);
    std::uint8_t out = 0;
    EXPECT_FALSE(view.Read(0, out));
  }
  EXPECT_NE(zeroSize.At<std::uint8_t>(0, 0), nullptr);  // an empty range at its end
}

TEST(InPlaceTest, SubViewsAndOffsets) {
  Image image;
  InPlace view = image.View();
  InPlace sub = view.Sub(16, 16);
  ASSERT_EQ(sub.Size(), 16u);
  std::uint8_t first = 0;
  ASSERT_TRUE(sub.Read(0, first));
  EXPECT_EQ(first, 16);
  EXPECT_EQ(sub.At<std::uint32_t>(16), nullptr);  // the end of the sub-view, not the buffer
  EXPECT_TRUE(view.Sub(60, 8).IsEmpty());
  std::uint32_t offset = 0;
  EXPECT_TRUE(view.OffsetOf(image.bytes.data() + 40, offset));
  EXPECT_EQ(offset, 40u);
  int elsewhere = 0;
  EXPECT_FALSE(view.OffsetOf(&elsewhere, offset));
}

TEST(InPlaceTest, MutableViewWritesInsideOnly) {
  Image image;
  MutableInPlace view(image.bytes.data(), image.bytes.size());
  EXPECT_TRUE(view.Write<std::uint16_t>(3, 0xBEEF));
  EXPECT_FALSE(view.Write<std::uint32_t>(62, 0));
  std::uint16_t back = 0;
  MutableInPlace copy = view;
  EXPECT_EQ(copy.Base(), view.Base());
  InPlace readOnly = view;
  ASSERT_TRUE(readOnly.Read(3, back));
  EXPECT_EQ(back, 0xBEEF);
  std::uint32_t* word = view.At<std::uint32_t>(8);
  ASSERT_NE(word, nullptr);
  *word = 7;
  EXPECT_EQ(*readOnly.At<std::uint32_t>(8), 7u);
}

struct Record {
  std::uint32_t id;
  OffsetField<std::uint32_t> values;  // offset of an array of counts
  std::uint32_t count;
};

TEST(OffsetFieldTest, ResolvesThroughTheView) {
  alignas(8) std::uint8_t buffer[32] = {};
  MutableInPlace writer(buffer, sizeof(buffer));
  writer.Write<Record>(0, Record{1, {16}, 3});
  writer.Write<std::uint32_t>(16, 10);
  writer.Write<std::uint32_t>(20, 20);
  writer.Write<std::uint32_t>(24, 30);
  InPlace view(buffer, sizeof(buffer));
  const Record* record = view.At<Record>(0);
  ASSERT_NE(record, nullptr);
  const std::uint32_t* values = record->values.Resolve(view, record->count);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values[2], 30u);

  struct Case {
    std::uint32_t offset;
    std::size_t count;
    bool found;
  };
  const Case cases[] = {
      {16, 4, true},  {16, 5, false},          {0, 1, false},  // 0 is "none"
      {30, 1, false}, {0xFFFFFFF0u, 1, false},
  };
  for (const Case& c : cases) {
    OffsetField<std::uint32_t> field{c.offset};
    EXPECT_EQ(field.Resolve(view, c.count) != nullptr, c.found) << c.offset;
  }
  EXPECT_NE(OffsetField<std::uint32_t>{0}.ResolveAllowZero(view), nullptr);
}

TEST(OffsetFieldTest, SelfRelativeOffsets) {
  alignas(8) std::uint8_t buffer[32] = {};
  MutableInPlace writer(buffer, sizeof(buffer));
  writer.Write<std::uint32_t>(8, 12);                                // field at 8 -> 20
  writer.Write<std::uint32_t>(24, static_cast<std::uint32_t>(-16));  // field at 24 -> 8
  writer.Write<std::uint32_t>(28, static_cast<std::uint32_t>(-32));  // before the buffer
  writer.Write<std::uint32_t>(20, 99);
  InPlace view(buffer, sizeof(buffer));
  auto field = [&](std::uint32_t at) { return view.At<OffsetField<std::uint32_t>>(at); };
  ASSERT_NE(field(8)->ResolveSelfRelative(view), nullptr);
  EXPECT_EQ(*field(8)->ResolveSelfRelative(view), 99u);
  EXPECT_EQ(field(24)->ResolveSelfRelative(view), reinterpret_cast<const std::uint32_t*>(buffer + 8));
  EXPECT_EQ(field(28)->ResolveSelfRelative(view), nullptr);
  OffsetField<std::uint32_t> outside{4};
  EXPECT_EQ(outside.ResolveSelfRelative(view), nullptr);  // the field itself is not in the view
}

}  // namespace
