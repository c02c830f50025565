#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dw/SceneGraph/ElementIdCompositor.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId {
namespace {

// A container of named elements whose position is (index, count, tag).
class ListContainer : public IElementIdContainer {
 public:
  ListContainer(std::vector<std::string> names, float tag, std::uint16_t claimedCount = 0)
      : names_(std::move(names)), tag_(tag), claimed_(claimedCount) {
    for (std::size_t i = 0; i < names_.size(); ++i)
      positions_.push_back({static_cast<float>(i), static_cast<float>(names_.size()), tag_});
  }
  std::uint32_t Find(const char* name) const override {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return static_cast<std::uint32_t>(i);
    }
    return kNotFound;
  }
  std::uint16_t Count() const override {
    return claimed_ != 0 ? claimed_ : static_cast<std::uint16_t>(names_.size());
  }
  const char* GetJointName(std::uint32_t) const override { return "joint"; }
  const char* GetElementName(std::uint32_t i) const override { return names_.at(i).c_str(); }
  Math::Vector& GetPosition(Math::Vector& out, std::uint32_t) const override { return out; }
  Math::Vector& GetRotation(Math::Vector& out, std::uint32_t i) const override {
    out = Math::Vector{tag_, static_cast<float>(i), 0, 1};
    return out;
  }
  const float* GetPositionAddress(std::uint32_t i) const override { return positions_.at(i).data(); }

 private:
  std::vector<std::string> names_;
  std::vector<std::vector<float>> positions_;
  float tag_;
  std::uint16_t claimed_;
};

TEST(ElementIdCompositor, GlobalIndicesRunThroughTheContainersInSlotOrder) {
  ListContainer a({"a0", "a1", "a2"}, 1.0f);
  ListContainer b({"b0", "b1", "b2", "b3", "b4"}, 2.0f);
  ElementIdCompositor c;
  ASSERT_TRUE(c.Add(&a));
  ASSERT_TRUE(c.Add(&b));
  EXPECT_EQ(c.Count(), 8);
  struct Case {
    std::uint32_t index;
    const char* name;
    float tag;
    float local;
  };
  const Case cases[] = {{0, "a0", 1, 0}, {2, "a2", 1, 2}, {3, "b0", 2, 0}, {4, "b1", 2, 1}, {7, "b4", 2, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_STREQ(c.GetElementName(k.index), k.name);
    EXPECT_EQ(c.Find(k.name), k.index);
    Math::Vector p;
    c.GetPosition(p, k.index);
    EXPECT_EQ(p.x, k.local);
    EXPECT_EQ(p.z, k.tag);
    EXPECT_EQ(p.w, 1.0f);
    Math::Vector r;
    c.GetRotation(r, k.index);
    EXPECT_EQ(r.x, k.tag);
  }
  EXPECT_EQ(c.Find("nothing"), IElementIdContainer::kNotFound);
  EXPECT_EQ(c.GetElementName(8), nullptr) << "past the total";
  EXPECT_EQ(c.GetPositionAddress(8), nullptr);
}

TEST(ElementIdCompositor, ANullSlotHidesEveryContainerAfterIt) {
  ListContainer a({"a0"}, 1.0f);
  ListContainer b({"b0"}, 2.0f);
  ElementIdCompositor c;
  c.SetSlot(0, &a);
  c.SetSlot(2, &b);
  EXPECT_EQ(c.GetUsedCount(), 1u);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Find("b0"), IElementIdContainer::kNotFound);
}

TEST(ElementIdCompositor, SixteenContainersAtMostAndTheCountWrapsTo16Bits) {
  ListContainer big({"x"}, 0.0f, 5000);
  ElementIdCompositor c;
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(c.Add(&big));
  EXPECT_FALSE(c.Add(&big)) << "a seventeenth container is dropped";
  EXPECT_EQ(c.Count(), static_cast<std::uint16_t>(16 * 5000));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::ElementId
