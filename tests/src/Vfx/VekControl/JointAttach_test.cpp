#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "src/Vfx/VekControl/Controls/JointAttach.h"
#include "tests/src/Vfx/VekControl/MatrixReference.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {
namespace {

// An actor with a "wrist" joint whose matrix the test moves.
class Actor final : public IJointSource {
 public:
  std::int32_t FindJoint(const char* name, std::size_t length) override {
    ++lookups;
    return std::string(name, length) == "wrist" ? 7 : kNoJoint;
  }
  const Math::Matrix* GetJointMatrix(std::int32_t joint) const override {
    return joint == 7 ? &wrist : nullptr;
  }
  Math::Matrix wrist;
  int lookups = 0;
};

TEST(JointMatrix, CandleFlameFollowsAMovingJoint) {
  Actor actor;
  const ControlModuleDescriptor& d = JointMatrixDescriptor();
  JointMatrixData flame;
  d.functions.initialize(&flame, nullptr);
  IJointSource* source = &actor;
  std::memcpy(reinterpret_cast<unsigned char*>(&flame) + d.referenceTable.offsets[0], &source, sizeof source);
  ASSERT_TRUE(SetJointName(flame, "wrist", 5));
  const MatrixParts localParts{
      {0.0f, 0.12f, 0.03f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
  BuildMatrix(flame.local, localParts);
  for (int frame = 0; frame < 6; ++frame) {
    const MatrixParts jointParts{{0.5f * frame, 1.0f, -0.25f * frame, 1.0f},
                                 {0.1f * frame, 0.3f * frame, -0.2f * frame, 0.0f},
                                 {1.0f, 1.0f, 1.0f, 0.0f}};
    BuildMatrix(actor.wrist, jointParts);
    d.functions.update(&flame, nullptr, 1.0f);
    const auto want =
        MatrixReference::Mul(MatrixReference::Reference(localParts), MatrixReference::Reference(jointParts));
    MatrixReference::ExpectNear(flame.world, want, 5e-5, "flame");
  }
  EXPECT_EQ(actor.lookups, 1);  // the joint is looked up once, not every frame
}

TEST(JointMatrix, NamesAreCheckedAndAMissingJointLeavesTheLocalMatrix) {
  const std::string longest(JointMatrixData::kNameCapacity, 'j');
  const std::string tooLong(JointMatrixData::kNameCapacity + 1, 'j');
  struct Case {
    const char* name;
    const char* text;
    std::size_t length;
    bool taken;
  };
  const Case cases[] = {
      {"ordinary", "wrist", 5, true},
      {"fills the data", longest.c_str(), longest.size(), true},
      {"one byte too long", tooLong.c_str(), tooLong.size(), false},
      {"empty", "wrist", 0, false},
      {"null", nullptr, 3, false},
  };
  for (const Case& c : cases) {
    JointMatrixData data;
    ASSERT_TRUE(SetJointName(data, "old", 3));
    EXPECT_EQ(SetJointName(data, c.text, c.length), c.taken) << c.name;
    const std::string kept(data.jointName, data.nameLength);
    EXPECT_EQ(kept, c.taken ? std::string(c.text, c.length) : "old") << c.name;
  }

  Actor actor;
  JointMatrixData data;
  JointMatrixDescriptor().functions.initialize(&data, nullptr);
  data.actor = &actor;
  ASSERT_TRUE(SetJointName(data, "ankle", 5));
  const MatrixParts localParts{{1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f, 0.0f}};
  BuildMatrix(data.local, localParts);
  UpdateJointMatrix(data);
  MatrixReference::ExpectNear(data.world, MatrixReference::Reference(localParts), 2e-5, "no joint");
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
