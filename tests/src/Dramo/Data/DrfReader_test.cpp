#include "src/Dramo/Data/DrfReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../MessageCapture.h"
#include "tools/DrfData/DrfWriter.h"

namespace YORB::Ulka::Engine::Dramo::Data {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Testing::MessageCapture;

std::uint8_t* Check(Bytes& image) {
  return CheckDrfHeader(image.data(), image.size());
}

std::uint32_t U32(const Bytes& image, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, image.data() + at, 4);
  return v;
}

void PutU32(Bytes& image, std::size_t at, std::uint32_t v) {
  std::memcpy(image.data() + at, &v, 4);
}

// Offset of the target of the self-relative field at field (native order).
std::size_t Target(const Bytes& image, std::size_t field) {
  return field + static_cast<std::int32_t>(U32(image, field));
}

// Entry i of a native image.
std::size_t EntryAt(const Bytes& image, std::uint32_t i) {
  return Target(image, Target(image, kDrfEntryTableOffset) + 4 * i);
}

TEST(DrfImages, BothByteOrdersReadAlikeForEveryVersion) {
  for (std::uint32_t version = kDrfOldestVersion; version <= kDrfNewestVersion; ++version) {
    SCOPED_TRACE(version);
    const DrfFiles::DrfDesc desc = DrfFiles::SampleDrf(version);
    Bytes native = DrfFiles::WriteDrf(desc, false);
    Bytes foreign = DrfFiles::WriteDrf(desc, true);
    ASSERT_EQ(native.size(), foreign.size());
    ASSERT_NE(native, foreign);
    const Bytes written = native;
    ASSERT_EQ(Check(native), native.data());
    EXPECT_EQ(native, written) << "a native image is only checked";
    ASSERT_EQ(Check(foreign), foreign.data());
    EXPECT_EQ(foreign[kDrfByteOrderOffset], 0);
    EXPECT_EQ(foreign, native) << "every converted field matches the native writing";
  }
}

TEST(DrfImages, ASecondCheckConvertsNothing) {
  Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf(), true);
  ASSERT_NE(Check(image), nullptr);
  const Bytes once = image;
  ASSERT_NE(Check(image), nullptr);
  EXPECT_EQ(image, once);
}

TEST(DrfImages, TheVersionRuleAndItsMessages) {
  struct Case {
    std::uint32_t version;
    bool accepted;
    const char* message;
  };
  const Case cases[] = {
      {279, false, "ZirivedORU: DRFデータのバージョンが古くて読み込めません。117H\n\n"},
      {280, true, ""},
      {284, true, ""},
      {288, true, ""},
      {289, false, "ZirivedORU: DRFデータのバージョンが新しすぎます。121H\n\n"},
      {0, false, "ZirivedORU: DRFデータのバージョンが古くて読み込めません。0H\n\n"},
  };
  for (bool foreign : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.version << (foreign ? " foreign" : " native"));
      MessageCapture capture;
      Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf(c.version), foreign);
      const Bytes written = image;
      EXPECT_EQ(Check(image) != nullptr, c.accepted);
      EXPECT_EQ(capture.Joined(), c.message);
      if (!c.accepted) {
        EXPECT_EQ(image, written) << "a refused image stays as it was";
        ASSERT_EQ(capture.calls.size(), 3u);
        for (const auto& call : capture.calls) EXPECT_EQ(call.level, 1);
      }
    }
  }
}

TEST(DrfImages, AForeignHeaderWithVersionBytesOfTwoHundredAndEighty) {
  DrfFiles::DrfDesc desc;
  desc.version = 280;
  Bytes image = DrfFiles::WriteDrf(desc, true);
  const std::uint8_t bytes[4] = {0x00, 0x00, 0x01, 0x18};
  EXPECT_EQ(std::memcmp(image.data() + kDrfVersionOffset, bytes, 4), 0);
  ASSERT_NE(Check(image), nullptr);
  EXPECT_EQ(DrfVersion(image.data()), 280u);
  EXPECT_EQ(image[kDrfByteOrderOffset], 0);
}

TEST(DrfImages, NullAndShortInputIsRefused) {
  EXPECT_EQ(CheckDrfHeader(nullptr, 100), nullptr);
  Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf());
  EXPECT_EQ(CheckDrfHeader(image.data(), kDrfHeaderSize - 1), nullptr);
}

TEST(DrfImages, EveryTruncationIsRefusedWithoutReadingPastIt) {
  for (bool foreign : {false, true}) {
    const Bytes full = DrfFiles::WriteDrf(DrfFiles::SampleDrf(), foreign);
    // The last bytes may be a string's trailing padding; everything before
    // the last record's last field is needed.
    std::size_t refused = 0;
    for (std::size_t size = 0; size < full.size(); ++size) {
      Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
      const Bytes before = cut;
      if (CheckDrfHeader(cut.data(), cut.size()) == nullptr) {
        ++refused;
        EXPECT_EQ(cut, before) << "size " << size;
      }
    }
    EXPECT_GE(refused, full.size() - 4);
  }
}

TEST(DrfImages, CorruptedBytesNeverCrashAndRefusalsLeaveTheImage) {
  std::mt19937 random(86);
  for (bool foreign : {false, true}) {
    const Bytes full = DrfFiles::WriteDrf(DrfFiles::SampleDrf(), foreign);
    for (int round = 0; round < 3000; ++round) {
      Bytes image = full;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f)
        image[random() % image.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
      const Bytes before = image;
      if (CheckDrfHeader(image.data(), image.size()) == nullptr) {
        ASSERT_EQ(image, before);
      } else {
        // Once accepted, the image is native and a second check changes nothing.
        const Bytes accepted = image;
        ASSERT_NE(CheckDrfHeader(image.data(), image.size()), nullptr);
        ASSERT_EQ(image, accepted);
        std::uint32_t bytes = 0;
        ASSERT_TRUE(EstimateDrfInstanceMemory(image.data(), image.size(), bytes));
      }
    }
  }
}

// Damage of one kind at a known place, each refused with its reason.
TEST(DrfImages, MalformedReferencesAreRefusedWithAMessage) {
  struct Case {
    const char* name;
    void (*damage)(Bytes&);
    const char* reason;
  };
  const Case cases[] = {
      {"entry table past the end", [](Bytes& b) { PutU32(b, kDrfEntryTableOffset, 1u << 30); },
       "offset outside the image"},
      {"entry count too large", [](Bytes& b) { PutU32(b, kDrfEntryTableOffset + 4, 1u << 28); },
       "array runs past the image"},
      {"negative offset before the image", [](Bytes& b) { PutU32(b, kDrfEntryTableOffset, 0xFFFFFF00u); },
       "offset outside the image"},
      {"name without its end",
       [](Bytes& b) {
         const std::size_t entry = EntryAt(b, 0);
         // Point the name at the very last byte and make it non-zero.
         b.back() = 'x';
         PutU32(b, entry + 4, static_cast<std::uint32_t>(b.size() - 1 - (entry + 4)));
       },
       "string runs past the image"},
      {"shape array count too large", [](Bytes& b) { PutU32(b, EntryAt(b, 0) + 28, 0x10000000u); },
       "array runs past the image"},
      {"two shape references overlapping",
       [](Bytes& b) {
         const std::size_t refs = Target(b, EntryAt(b, 0) + 24);
         // A box record starting inside the first shape's position fields.
         const std::size_t inside = Target(b, refs) + 18;
         PutU32(b, inside, kDrfShapeBox);
         PutU32(b, refs + 12, static_cast<std::uint32_t>(inside - (refs + 12)));
       },
       "two records overlap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf());
    c.damage(image);
    EXPECT_EQ(Check(image), nullptr);
    EXPECT_NE(capture.Joined().find(c.reason), std::string::npos) << capture.Joined();
  }
}

TEST(DrfImages, ASharedRecordIsConvertedOnce) {
  Bytes native = DrfFiles::WriteDrf(DrfFiles::SampleDrf());
  Bytes foreign = DrfFiles::WriteDrf(DrfFiles::SampleDrf(), true);
  // The second shape reference of the rigid entry names the first shape too.
  const std::size_t refs = Target(native, EntryAt(native, 0) + 24);
  const std::size_t shape = Target(native, refs);
  const std::uint32_t offset = static_cast<std::uint32_t>(shape - (refs + 12));
  PutU32(native, refs + 12, offset);
  PutU32(foreign, refs + 12, __builtin_bswap32(offset));
  ASSERT_NE(Check(native), nullptr);
  ASSERT_NE(Check(foreign), nullptr);
  EXPECT_EQ(std::memcmp(native.data() + shape, foreign.data() + shape, 60), 0);
  EXPECT_EQ(U32(foreign, shape), 1u);
}

TEST(DrfImages, AnIKElementNestedInItselfIsRefused) {
  Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf());
  // Entry 6 is the first IK entry; its first element is the look-at with a nested table.
  const std::size_t entry = EntryAt(image, 6);
  ASSERT_EQ(U32(image, entry), static_cast<std::uint32_t>(kDrfEntryIK));
  const std::size_t lookAt = Target(image, Target(image, entry + 24));
  const std::size_t nestedSlots = Target(image, lookAt + 12);
  PutU32(image, nestedSlots, static_cast<std::uint32_t>(lookAt - nestedSlots));
  MessageCapture capture;
  EXPECT_EQ(Check(image), nullptr);
  EXPECT_NE(capture.Joined().find("cycle"), std::string::npos);
}

TEST(DrfImages, AForeignKindTheConverterSkipsMustNotReadAsKnownAfterwards) {
  Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf(), true);
  // Foreign entry 0 whose type bytes read 4 natively: unknown when swapped.
  Bytes native = DrfFiles::WriteDrf(DrfFiles::SampleDrf());
  const std::size_t at = EntryAt(native, 0);
  PutU32(image, at, kDrfEntryChain);
  MessageCapture capture;
  EXPECT_EQ(Check(image), nullptr);
  EXPECT_NE(capture.Joined().find("kind of unknown byte order"), std::string::npos);
}

TEST(DrfImages, OptionalArraysOfARigidEntryFollowItsCount) {
  for (std::uint8_t optional : {0, 1, 2}) {
    SCOPED_TRACE(static_cast<int>(optional));
    DrfFiles::DrfDesc desc;
    DrfFiles::EntryDesc entry;
    entry.type = 1;
    entry.optionalArrays = optional;
    entry.shapes = {DrfFiles::ShapeDesc{}};
    entry.words = {0x11223344};
    entry.extraWords = {0x55667788};
    desc.entries = {entry};
    Bytes native = DrfFiles::WriteDrf(desc);
    Bytes foreign = DrfFiles::WriteDrf(desc, true);
    const std::size_t e = EntryAt(native, 0);
    // Bytes the count leaves out are opaque: poke them and see them kept.
    for (std::size_t at = e + 32 + 8 * optional; at < e + 48; ++at) foreign[at] = native[at] = 0xA5;
    ASSERT_NE(Check(foreign), nullptr);
    ASSERT_NE(Check(native), nullptr);
    EXPECT_EQ(foreign, native);
  }
}

TEST(DrfImages, AZeroShapeReferenceIsSkipped) {
  DrfFiles::DrfDesc desc = DrfFiles::SampleDrf();
  Bytes image = DrfFiles::WriteDrf(desc, true);
  const Bytes native = DrfFiles::WriteDrf(desc);
  const std::size_t refs = Target(native, EntryAt(native, 0) + 24);
  PutU32(image, refs, 0);
  ASSERT_NE(Check(image), nullptr);
  EXPECT_EQ(U32(image, refs), 0u);
}

TEST(DrfImages, APlaneConvertsItsExtraValueOnlyWithFlagBitOne) {
  for (std::uint8_t flags : {0, 1, 2, 3}) {
    SCOPED_TRACE(static_cast<int>(flags));
    DrfFiles::DrfDesc desc;
    DrfFiles::EntryDesc entry;
    entry.type = 8;
    DrfFiles::ShapeDesc plane;
    plane.type = 7;
    plane.flags = flags;
    plane.extra = 2.5f;
    entry.shapes = {plane};
    desc.entries = {entry};
    Bytes foreign = DrfFiles::WriteDrf(desc, true);
    const Bytes native = DrfFiles::WriteDrf(desc);
    const std::size_t shape = Target(native, Target(native, EntryAt(native, 0) + 24));
    const std::uint32_t raw = U32(foreign, shape + 56);
    ASSERT_NE(Check(foreign), nullptr);
    if (flags & 2) {
      float value;
      std::memcpy(&value, foreign.data() + shape + 56, 4);
      EXPECT_EQ(value, 2.5f);
    } else {
      EXPECT_EQ(U32(foreign, shape + 56), raw);
    }
  }
}

TEST(DrfImages, MeshDataBeforeVersion529LosesItsLaterArrayCount) {
  for (std::uint16_t version : {528, 529, 530}) {
    SCOPED_TRACE(version);
    DrfFiles::DrfDesc desc;
    DrfFiles::EntryDesc entry;
    entry.type = 1;
    DrfFiles::ShapeDesc shape;
    shape.type = 10;
    shape.mesh = std::make_shared<DrfFiles::MeshDesc>();
    shape.mesh->version = version;
    shape.mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    shape.mesh->triangles = {{0, 1, 2, 3}};
    shape.mesh->extraWords = {1, 2};
    entry.shapes = {shape};
    desc.entries = {entry};
    Bytes foreign = DrfFiles::WriteDrf(desc, true);
    const Bytes native = DrfFiles::WriteDrf(desc);
    const std::size_t s = Target(native, Target(native, EntryAt(native, 0) + 24));
    const std::size_t mesh = Target(native, s + 40);
    if (version < 529) foreign[mesh + 109] = 7;  // a count the old version does not have
    ASSERT_NE(Check(foreign), nullptr);
    std::uint16_t count;
    std::memcpy(&count, foreign.data() + mesh + 108, 2);
    EXPECT_EQ(count, version < 529 ? 0 : 2);
    EXPECT_EQ(foreign[mesh + 14], 0) << "the mesh's own order flag";
  }
}

TEST(DrfImages, TheInstanceEstimateAddsToTheCount) {
  DrfFiles::DrfDesc desc;
  for (std::uint32_t type : {4u, 7u, 7u, 8u, 1u}) {
    DrfFiles::EntryDesc entry;
    entry.type = type;
    desc.entries.push_back(entry);
  }
  Bytes image = DrfFiles::WriteDrf(desc, true);
  std::uint32_t bytes = 16;
  ASSERT_TRUE(EstimateDrfInstanceMemory(image.data(), image.size(), bytes));
  EXPECT_EQ(bytes, 16u + 192u + 2u * 256u + 80u);

  DrfFiles::DrfDesc empty;
  Bytes none = DrfFiles::WriteDrf(empty);
  bytes = 5;
  ASSERT_TRUE(EstimateDrfInstanceMemory(none.data(), none.size(), bytes));
  EXPECT_EQ(bytes, 5u);

  Bytes old = DrfFiles::WriteDrf(DrfFiles::SampleDrf(279));
  MessageCapture capture;
  EXPECT_FALSE(EstimateDrfInstanceMemory(old.data(), old.size(), bytes));
  EXPECT_EQ(bytes, 5u);
}

TEST(DrfImages, EntriesAreWalkedByTypeAndName) {
  Bytes image = DrfFiles::WriteDrf(DrfFiles::SampleDrf(), true);
  ASSERT_NE(Check(image), nullptr);
  const DrfFiles::DrfDesc desc = DrfFiles::SampleDrf();
  ASSERT_EQ(DrfEntryCount(image.data()), desc.entries.size());
  for (std::uint32_t i = 0; i < desc.entries.size(); ++i) {
    const std::uint8_t* entry = DrfEntryAt(image.data(), i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(DrfEntryTypeOf(entry), desc.entries[i].type);
    const char* name = DrfEntryName(entry);
    EXPECT_EQ(name ? std::string(name) : std::string(), desc.entries[i].name);
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::Data
