#include "tools/SceneKit/KitMotions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Animation/JointBindingTable.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/SceneGraph/Skeleton.h"

namespace SceneKit {
namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace RL = YORB::Ulka::Engine::Dw::ResourceLoader;

// A motion file read through the program's animation loader.
struct Loaded {
  explicit Loaded(const Bytes& bytes) : file(bytes) {
    A::InitializeAnimation();
    Res::IResourceNodeFactory* factory = Res::ResourceManager::GetInstance()->GetFactory(A::kTypeAnimation);
    if (factory == nullptr || !factory->Create(&node, A::kTypeAnimation, "motion", file.data(),
                                               static_cast<std::uint32_t>(file.size()), nullptr))
      return;
    container.reset(static_cast<A::AnimationResourceNode*>(node)->TakeContainer());
  }
  ~Loaded() {
    if (node != nullptr) {
      node->AddRef();
      node->Release();
    }
  }
  Bytes file;
  Res::ResourceNode* node = nullptr;
  std::unique_ptr<A::MotionCurveContainer> container;
};

// The skeleton joint the engine binds group n of the motion to (by the
// group's parent name and offset, as the animation controller does); -1
// when it binds none.
int BoundJoint(const SG::Skeleton& skeleton, const A::MotionCurveContainer& container, std::uint32_t n) {
  std::vector<SG::IAttributeAccessor*> joints;
  for (int i = 0; i < skeleton.GetJointCount(); ++i) joints.push_back(skeleton.GetJoint(i));
  A::JointBindingTable table(joints, static_cast<std::uint16_t>(joints.size()));
  const int id = container.GetNodeId(0, n);
  A::JointBinding* binding = id == A::kNoIndex ? table.FindJointByName(container.GetNodeName(0, n))
                                               : table.FindJoint(container.GetNodeSecondName(0, n), id);
  return binding != nullptr && binding->joint != nullptr ? skeleton.FindJoint(binding->joint->GetName()) : -1;
}

// The skeleton posed by a loaded motion at a frame: each bound joint takes
// the motion's rotation, the hips the motion's translation.
struct Posed {
  Posed(const Loaded& motion, const CharaBuild& build, float frame) : data(CharacterSkeletonData(build)) {
    RL::ReadSkeletonData(data.data(), data.size(), &source);
    RL::IHierarchyData* sources[] = {&source};
    built = skeleton.Build(1, sources);
    if (!built) return;
    for (std::uint32_t n = 0; n < motion.container->GetNodeCount(0); ++n) {
      const int joint = BoundJoint(skeleton, *motion.container, n);
      const A::CurveList* curves = motion.container->GetNodeCurves(0, n);
      if (joint < 0 || curves == nullptr) continue;
      SG::JointTransformBlock* block = skeleton.GetTransformBlock(joint);
      if (A::ICurve* q = curves->FindByName("qrot")) {
        A::Quaternion r{};
        q->EvaluateQuaternion(&r, frame);
        block->rotation = {r.x, r.y, r.z, r.w};
      }
      if (A::ICurve* ty = curves->FindByName("ty")) block->translation.y = ty->Evaluate(frame);
    }
    skeleton.UpdateAll();
  }
  float Height(const char* joint) const {
    return skeleton.GetMatrixBlock(skeleton.FindJoint(joint))->world.m[3][1];
  }
  float Forward(const char* joint) const {
    return skeleton.GetMatrixBlock(skeleton.FindJoint(joint))->world.m[3][2];
  }
  Bytes data;
  RL::HierarchyDataContainer source;
  SG::Skeleton skeleton;
  bool built = false;
};

// Every motion of every build reads back through the program's loader as one
// looping motion over joints of the character's skeleton, whole frames at 30
// a second, under a name the status modes or cuts ask for.
TEST(KitMotions, EveryMotionLoadsAsALoopOverTheSkeletonsJoints) {
  std::set<std::string> joints;
  for (const CharaJoint& joint : CharacterJoints()) joints.insert(joint.name);
  std::set<std::string> names;
  for (const std::int32_t model : {9, 3, 2}) {
    const CharaBuild build = BuildOfModel(model);
    for (const CharaMotionName& entry : CharaMotionNames()) {
      SCOPED_TRACE(std::string(entry.name) + " of c" + std::to_string(model));
      EXPECT_LE(std::string(entry.name).size(), 15u);
      names.insert(entry.name);
      const AnimationFiles::CycleMotion cycle = CharacterMotion(entry.motion, build);
      Loaded motion(WriteCharacterMotion(entry.motion, build));
      ASSERT_NE(motion.container, nullptr);
      ASSERT_EQ(motion.container->GetMotionCount(), 1u);
      EXPECT_FLOAT_EQ(motion.container->GetHeaderValue(), std::round(cycle.seconds * 30.0));
      ASSERT_EQ(motion.container->GetNodeCount(0), cycle.joints.size());
      // Each group binds, the engine's way, to the joint its cycle is for.
      const Posed rest(motion, build, -1.0f);
      ASSERT_TRUE(rest.built);
      for (std::uint32_t n = 0; n < motion.container->GetNodeCount(0); ++n) {
        const int joint = BoundJoint(rest.skeleton, *motion.container, n);
        ASSERT_GE(joint, 0) << "group " << n;
        EXPECT_STREQ(rest.skeleton.GetJoint(joint)->GetName(), cycle.joints[n].joint.c_str());
        EXPECT_EQ(joints.count(rest.skeleton.GetJoint(joint)->GetName()), 1u);
      }
    }
  }
  EXPECT_EQ(names.size(), CharaMotionNames().size());
  EXPECT_STREQ(CharaMotionNameOf(CharaMotion::kIdle), "cbnm_id0");
}

// What the motions do to the figure, on the program's skeleton posed by the
// loaded curves: the idle stands at the rest height, the walk's feet pass
// each other (the right ahead at a quarter loop, the left at three quarters), the
// kneel lowers the hips with the left knee near the ground, the wave lifts
// the right hand above the head.
TEST(KitMotions, PosesStandWalkKneelAndWave) {
  for (const std::int32_t model : {9, 3}) {
    const CharaBuild build = BuildOfModel(model);
    SCOPED_TRACE("c" + std::to_string(model));
    const float h = build.height;
    {
      Loaded idle(WriteCharacterMotion(CharaMotion::kIdle, build));
      ASSERT_NE(idle.container, nullptr);
      Posed pose(idle, build, 0.0f);
      ASSERT_TRUE(pose.built);
      EXPECT_NEAR(pose.Height("Hips"), 1.0f * h, 0.01f * h);
      EXPECT_NEAR(pose.Height("LeftFoot"), 0.08f * h, 0.02f * h);
    }
    {
      Loaded walk(WriteCharacterMotion(CharaMotion::kWalk, build));
      ASSERT_NE(walk.container, nullptr);
      const float frames = walk.container->GetHeaderValue();
      Posed quarter(walk, build, frames / 4);
      Posed threeQuarters(walk, build, 3 * frames / 4);
      EXPECT_GT(quarter.Forward("RightFoot") - quarter.Forward("LeftFoot"), 0.2f * h);
      EXPECT_GT(threeQuarters.Forward("LeftFoot") - threeQuarters.Forward("RightFoot"), 0.2f * h);
    }
    {
      Loaded kneel(WriteCharacterMotion(CharaMotion::kKneel, build));
      ASSERT_NE(kneel.container, nullptr);
      Posed pose(kneel, build, 0.0f);
      EXPECT_LT(pose.Height("Hips"), 0.65f * h);
      EXPECT_LT(pose.Height("LeftLeg"), 0.12f * h);
      EXPECT_GT(pose.Height("LeftLeg"), -0.02f * h);
    }
    {
      Loaded wave(WriteCharacterMotion(CharaMotion::kWave, build));
      ASSERT_NE(wave.container, nullptr);
      Posed pose(wave, build, 0.0f);
      EXPECT_GT(pose.Height("RightHand"), pose.Height("Head"));
    }
  }
}

}  // namespace
}  // namespace SceneKit
