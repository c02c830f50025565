#include "src/Dw/ResourceLoader/SkeletonData.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/HierarchyRecord.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

using namespace YORB::Ulka::Engine::Dw::ResourceLoader;
using SceneGraphFiles::Bytes;
using SceneGraphFiles::SkeletonRecord;

SkeletonRecord Record(const char* name, std::int32_t parent, float tx) {
  SkeletonRecord r;
  r.name = name;
  r.parent = parent;
  r.translation[0] = tx;
  r.rotation[0] = 0.5f;
  r.userValue = 7;
  r.secondValue = 3;
  return r;
}

Bytes TwoJoints(bool big) {
  SceneGraphFiles::SkeletonFileWriter writer;
  writer.SetBigEndian(big);
  SkeletonRecord root = Record("Root", -1, 1.0f);
  SkeletonRecord child = Record("Child", 0, 2.0f);
  child.parentName = "Root";
  child.kind = "JointEffectorNode";
  child.flags = SkeletonRecord::kQuaternion | SkeletonRecord::kAccumulatedScale;
  child.rotation[0] = 0.0f;
  child.rotation[3] = 1.0f;
  writer.Add(root);
  writer.Add(child);
  return writer.Build();
}

TEST(SkeletonData, ReadsRecordsInEitherByteOrder) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    Bytes file = TwoJoints(big);
    HierarchyDataContainer container;
    EXPECT_TRUE(ReadSkeletonData(file.data(), file.size(), &container));
    ASSERT_EQ(container.GetRecordCount(), 2u);
    EXPECT_STREQ(container.GetContainerName(), "");
    ASSERT_TRUE(container.Select(1));
    EXPECT_STREQ(container.GetName(), "Child");
    EXPECT_STREQ(container.GetKind(), "JointEffectorNode");
    EXPECT_STREQ(container.GetParentName(), "Root");
    EXPECT_EQ(container.GetParentIndex(), 0);
    EXPECT_EQ(container.GetIndex(), 1);
    EXPECT_FLOAT_EQ(container.GetTranslateX(), 2.0f);
    EXPECT_TRUE(container.IsQuaternion());
    EXPECT_TRUE(container.IsAccumulatedScale());
    EXPECT_FALSE(container.IsRoot());
    EXPECT_FLOAT_EQ(container.GetQuaternion()[3], 1.0f);
    EXPECT_EQ(container.GetUserValue(), 7u);
    EXPECT_EQ(container.GetSecondValue(), 3u);
    ASSERT_TRUE(container.SelectByName("Root"));
    EXPECT_TRUE(container.IsRoot());
    EXPECT_EQ(container.GetFirstChildIndex(), 1);
    EXPECT_FLOAT_EQ(container.GetRotateX(), 0.5f);
    EXPECT_FLOAT_EQ(container.GetScaleY(), 1.0f);
  }
}

TEST(SkeletonData, ABigEndianFileIsConvertedOnce) {
  Bytes file = TwoJoints(true);
  HierarchyDataContainer container;
  ReadSkeletonData(file.data(), file.size(), &container);
  EXPECT_EQ(file[12], 0);
  const Bytes afterFirst = file;
  ReadSkeletonData(file.data(), file.size(), &container);
  EXPECT_EQ(file, afterFirst);
  ASSERT_TRUE(container.Select(0));
  EXPECT_FLOAT_EQ(container.GetTranslateX(), 1.0f);
}

TEST(SkeletonData, RecordBytesMustBeWholeRecords) {
  struct Case {
    std::uint32_t bytes;
    std::uint32_t records;
  };
  for (const Case c : {Case{352, 2}, Case{353, 0}, Case{176, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.bytes);
    SceneGraphFiles::SkeletonFileWriter writer;
    writer.Add(Record("A", -1, 0));
    writer.Add(Record("B", 0, 0));
    writer.AddString("padding so a 353-byte record area still fits");
    writer.SetRecordBytesOverride(c.bytes);
    Bytes file = writer.Build();
    HierarchyDataContainer container;
    EXPECT_TRUE(ReadSkeletonData(file.data(), file.size(), &container));
    EXPECT_EQ(container.GetRecordCount(), c.records);
  }
}

TEST(SkeletonData, OldVersionsLeaveTheContainerEmpty) {
  SceneGraphFiles::SkeletonFileWriter writer;
  writer.SetVersion(6999);
  writer.Add(Record("A", -1, 0));
  Bytes file = writer.Build();
  HierarchyDataContainer container;
  EXPECT_TRUE(ReadSkeletonData(file.data(), file.size(), &container));
  EXPECT_EQ(container.GetRecordCount(), 0u);
  EXPECT_FALSE(container.Select(0));
}

TEST(HierarchyDataContainer, LongStringsAreCutAt512AndTheNextBeginsAfterByte513) {
  std::string strings(600, 'a');
  strings += '\0';
  strings += "next";
  strings += '\0';
  HierarchyDataContainer container;
  container.SetupFromData(nullptr, 0, strings.data(), strings.size(), 2, nullptr);
  EXPECT_STREQ(container.GetContainerName(), "RefMemory");
  EXPECT_EQ(std::strlen(container.GetString(0)), 512u);
  // The 513th byte is given up; the second string starts at byte 513.
  EXPECT_EQ(std::string(container.GetString(1)), std::string(600 - 513, 'a'));
  EXPECT_STREQ(container.GetString(7), "");
}

TEST(HierarchyDataContainer, StringsNeverReadPastTheirArea) {
  const char strings[] = {'a', 'b', 'c'};  // no terminator
  HierarchyDataContainer container;
  container.SetupFromData(nullptr, 0, strings, sizeof strings, 3, "x");
  EXPECT_STREQ(container.GetString(0), "abc");
  EXPECT_STREQ(container.GetString(1), "");
  EXPECT_STREQ(container.GetString(2), "");
}

TEST(HierarchyDataContainer, ReadersWithoutCurrentRecordAreNeutral) {
  HierarchyDataContainer container;
  EXPECT_STREQ(container.GetName(), "");
  EXPECT_EQ(container.GetTranslation(), nullptr);
  EXPECT_EQ(container.GetParentIndex(), -1);
  EXPECT_FALSE(container.IsRoot());
  EXPECT_FALSE(container.SelectByName("x"));
}

TEST(HierarchyDataContainer, OutOfRangeSelectKeepsTheCurrentRecord) {
  Bytes file = TwoJoints(false);
  HierarchyDataContainer container;
  ReadSkeletonData(file.data(), file.size(), &container);
  ASSERT_TRUE(container.Select(1));
  EXPECT_FALSE(container.Select(2));
  EXPECT_FALSE(container.Select(-1));
  EXPECT_STREQ(container.GetName(), "Child");
}

struct Corruption {
  const char* name;
  void (*apply)(Bytes&);
};

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

const Corruption kCorruptions[] = {
    {"cut inside the header", [](Bytes& b) { b.resize(50); }},
    {"no entries", [](Bytes& b) { PutU32(b, 48, 0); }},
    {"entry table past the end", [](Bytes& b) { PutU32(b, 48, 0x01000000u); }},
    {"records past the end", [](Bytes& b) { PutU32(b, 72, 176u * 1000u); }},
    {"strings past the end", [](Bytes& b) { PutU32(b, 52, 0x7FFFFFFFu); }},
    {"more strings than bytes", [](Bytes& b) { PutU32(b, 56, 0xFFFFFFFFu); }},
};

TEST(SkeletonData, MalformedFilesAreRefusedAndLeftUntouched) {
  for (const Corruption& c : kCorruptions) {
    SCOPED_TRACE(c.name);
    Bytes file = TwoJoints(false);
    c.apply(file);
    const Bytes before = file;
    HierarchyDataContainer container;
    EXPECT_FALSE(ReadSkeletonData(file.data(), file.size(), &container));
    EXPECT_EQ(container.GetRecordCount(), 0u);
    EXPECT_EQ(file, before);
  }
}

TEST(SkeletonData, StringIndicesOutsideTheTableReadEmpty) {
  Bytes file = TwoJoints(false);
  PutU32(file, 64 + 16, 999);  // record 0's name index
  HierarchyDataContainer container;
  ASSERT_TRUE(ReadSkeletonData(file.data(), file.size(), &container));
  ASSERT_TRUE(container.Select(0));
  EXPECT_STREQ(container.GetName(), "");
}

}  // namespace

namespace {

std::array<std::uint8_t, HierarchyRecordLayout::kSize> OwnedImage(std::int32_t parent, float tx) {
  using R = HierarchyRecordLayout;
  std::array<std::uint8_t, R::kSize> image{};
  const std::uint32_t bogusIndex = 0xFFFFFFFFu;  // string fields of owned records are not indices
  for (std::size_t field : {R::kName, R::kKind, R::kParentName}) std::memcpy(&image[field], &bogusIndex, 4);
  std::memcpy(&image[R::kParentIndex], &parent, 4);
  std::memcpy(&image[R::kTranslation], &tx, 4);
  const std::uint32_t flags = R::kFlagQuaternion;
  std::memcpy(&image[R::kFlags], &flags, 4);
  return image;
}

}  // namespace

TEST(HierarchyDataContainer, OwnedRecordsCarryTheirOwnTextsUntilCleared) {
  HierarchyDataContainer container;
  const auto root = OwnedImage(-1, 1.0f), child = OwnedImage(0, 2.0f);
  const std::string longName(600, 'n');
  ASSERT_TRUE(container.AppendRecord(root.data(), "Root", "JointRootNode", nullptr));
  ASSERT_TRUE(container.AppendRecord(child.data(), longName.c_str(), "JointEffectorNode", "Root"));
  EXPECT_TRUE(container.OwnsRecords());
  EXPECT_EQ(container.GetRecordCount(), 2u);

  ASSERT_TRUE(container.SelectByName("Root"));
  EXPECT_TRUE(container.IsRoot());
  EXPECT_STREQ(container.GetKind(), "JointRootNode");
  EXPECT_STREQ(container.GetParentName(), "");
  ASSERT_TRUE(container.Select(1));
  EXPECT_EQ(std::strlen(container.GetName()), 512u);
  EXPECT_STREQ(container.GetParentName(), "Root");
  EXPECT_FLOAT_EQ(container.GetTranslateX(), 2.0f);
  EXPECT_TRUE(container.IsQuaternion());
  EXPECT_FALSE(container.SelectByName("Missing"));

  container.Clear();
  EXPECT_FALSE(container.OwnsRecords());
  EXPECT_EQ(container.GetRecordCount(), 0u);
  EXPECT_STREQ(container.GetName(), "");
}

TEST(HierarchyDataContainer, TheTwoModesDoNotMix) {
  Bytes file = TwoJoints(false);
  HierarchyDataContainer container;
  ASSERT_TRUE(ReadSkeletonData(file.data(), file.size(), &container));
  const auto image = OwnedImage(-1, 0.0f);
  EXPECT_FALSE(container.AppendRecord(image.data(), "Extra", "", ""));
  EXPECT_EQ(container.GetRecordCount(), 2u);

  // Setting up from data frees the owned records first.
  HierarchyDataContainer owning;
  ASSERT_TRUE(owning.AppendRecord(image.data(), "Mine", "", ""));
  ASSERT_TRUE(ReadSkeletonData(file.data(), file.size(), &owning));
  EXPECT_FALSE(owning.OwnsRecords());
  ASSERT_TRUE(owning.Select(0));
  EXPECT_STREQ(owning.GetName(), "Root");
  EXPECT_FALSE(owning.AppendRecord(nullptr, "Null", "", ""));
}
