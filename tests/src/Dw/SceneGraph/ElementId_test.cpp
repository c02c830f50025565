#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ElementIdBinaryParser.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

using namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId;
using SceneGraphFiles::Bytes;
using YORB::Ulka::Engine::Math::Vector;

Bytes TwoElements(std::uint32_t version, bool big) {
  SceneGraphFiles::Element a;
  a.joint = "Spine";
  a.name = "Back";
  a.position[0] = 1.0f;
  a.position[1] = 2.0f;
  a.position[2] = 3.0f;
  a.rotation[1] = 0.5f;
  SceneGraphFiles::Element b;
  b.joint = "Head";
  b.name = "Hat";
  b.rotation[2] = 0.25f;
  return SceneGraphFiles::WriteElementIds({a, b}, version, big);
}

TEST(ElementIdBinaryParser, ReadsElementsInPlace) {
  Bytes data = TwoElements(3, false);
  ElementIdBinaryParser parser(data.data(), data.size());
  EXPECT_EQ(parser.Count(), 2u);
  EXPECT_EQ(parser.Find("Hat"), 1u);
  EXPECT_STREQ(parser.GetJointName(0), "Spine");
  EXPECT_STREQ(parser.GetElementName(1), "Hat");
  Vector v;
  parser.GetPosition(v, 0);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.z, 3.0f);
  EXPECT_EQ(v.w, 1.0f);
  parser.GetRotation(v, 1);
  EXPECT_EQ(v.z, 0.25f);
  EXPECT_EQ(v.w, 1.0f);
  EXPECT_EQ(parser.GetPositionAddress(0)[1], 2.0f);
  // Out of range.
  EXPECT_EQ(parser.GetJointName(2), nullptr);
  EXPECT_EQ(parser.GetElementName(2), nullptr);
  parser.GetPosition(v, 2);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.w, 1.0f);
  EXPECT_EQ(parser.GetPositionAddress(2), nullptr);
}

TEST(ElementIdBinaryParser, FindComparesWholeNamesWithCase) {
  Bytes data = TwoElements(3, false);
  ElementIdBinaryParser parser(data.data(), data.size());
  EXPECT_EQ(parser.Find("hat"), IElementIdContainer::kNotFound);
  EXPECT_EQ(parser.Find("Ha"), IElementIdContainer::kNotFound);
  EXPECT_EQ(parser.Find("Hats"), IElementIdContainer::kNotFound);
}

TEST(ElementIdBinaryParser, VersionTwoIsAnEmptyContainer) {
  Bytes data = TwoElements(2, false);
  ElementIdBinaryParser parser(data.data(), data.size());
  EXPECT_TRUE(parser.IsEmpty());
  EXPECT_EQ(parser.Count(), 0u);
  // An empty container knows no element: no index to use with per-element tables.
  EXPECT_EQ(parser.Find("Back"), IElementIdContainer::kNotFound);
  EXPECT_STREQ(parser.GetJointName(0), "trans");
  EXPECT_STREQ(parser.GetElementName(0), "");
  Vector v{9, 9, 9, 9};
  parser.GetPosition(v, 0);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.w, 1.0f);
  EXPECT_EQ(parser.GetPositionAddress(0), nullptr);
}

TEST(ElementIdBinaryParser, VersionOneHasNoRotations) {
  Bytes data = TwoElements(1, false);
  ElementIdBinaryParser parser(data.data(), data.size());
  EXPECT_EQ(parser.Count(), 2u);
  EXPECT_FALSE(parser.HasRotations());
  Vector v;
  parser.GetRotation(v, 0);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.w, 1.0f);
}

TEST(ElementIdBinaryParser, BigEndianVersionStillFindsTheRotations) {
  Bytes data = TwoElements(3, true);
  EXPECT_EQ(data[12], 1);
  ElementIdBinaryParser parser(data.data(), data.size());
  EXPECT_TRUE(parser.HasRotations());
  Vector v;
  parser.GetRotation(v, 0);
  EXPECT_EQ(v.y, 0.5f);
}

struct Corruption {
  const char* name;
  void (*apply)(Bytes&);
  bool empty;  // the whole container is refused
};

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

const Corruption kCorruptions[] = {
    {"cut inside the header", [](Bytes& b) { b.resize(40); }, true},
    {"count past the end",
     [](Bytes& b) {
       b[48] = 0xFF;
       b[49] = 0xFF;
     },
     true},
    {"rotation table cut off", [](Bytes& b) { b.resize(64 + 32 * 2 + 10); }, true},
    {"joint name offset past the end", [](Bytes& b) { PutU32(b, 64, 0x7FFFFFFFu); }, false},
    {"element name unterminated at the end", [](Bytes& b) { b.back() = 'x'; }, false},
};

TEST(ElementIdBinaryParser, MalformedDataIsRefusedOrReadsAsMissing) {
  for (const Corruption& c : kCorruptions) {
    SCOPED_TRACE(c.name);
    Bytes data = TwoElements(3, false);
    c.apply(data);
    ElementIdBinaryParser parser(data.data(), data.size());
    EXPECT_EQ(parser.IsEmpty(), c.empty);
    if (c.empty) {
      EXPECT_EQ(parser.Count(), 0u);
      EXPECT_EQ(parser.Find("Back"), IElementIdContainer::kNotFound);
      continue;
    }
    for (std::uint32_t i = 0; i < parser.Count(); ++i) {
      const char* joint = parser.GetJointName(i);
      const char* name = parser.GetElementName(i);
      if (joint != nullptr) {
        EXPECT_LT(std::strlen(joint), data.size());
      }
      if (name != nullptr) {
        EXPECT_LT(std::strlen(name), data.size());
      }
    }
  }
}

TEST(ElementIdBinaryParser, RebindFollowsTheDataAndNullEmptiesIt) {
  Bytes data = TwoElements(3, false);
  ElementIdBinaryParser parser(data.data(), data.size());
  Bytes copy = data;
  std::memset(data.data(), 0xCD, data.size());
  parser.Rebind(copy.data(), copy.size());
  EXPECT_STREQ(parser.GetJointName(1), "Head");
  parser.Rebind(nullptr, 0);
  EXPECT_TRUE(parser.IsEmpty());
}

}  // namespace
