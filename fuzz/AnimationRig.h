#pragma once

// What the animation fuzz targets drive: a small skeleton whose joints carry
// the names and groups of the seed animations, bound to an animation
// controller and played the ways a game plays motions, so that the curves
// and packed channels an input builds are evaluated into real poses.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/Dw/Animation/AnimationController.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/Animation/PackedMotion.h"
#include "src/Dw/Animation/RootAnimation.h"
#include "src/Dw/SceneGraph/Joint.h"

namespace Fuzz::AnimationRig {

// Two groups: "body" (the seeds' group) and "face". The last joint lies at
// the controller's joint limit, so channels bound to it are dropped.
inline constexpr int kJointCount = 6;
inline constexpr std::uint16_t kJointLimit = kJointCount - 1;

struct Skeleton {
  Skeleton() {
    static constexpr const char* kNames[kJointCount] = {"root", "spine", "arm", "hand", "jaw", "eye"};
    static constexpr const char* kGroups[kJointCount] = {"body", "body", "body", "body", "face", "face"};
    for (int i = 0; i < kJointCount; ++i) {
      const auto index = static_cast<std::size_t>(i);
      YORB::Ulka::Engine::Dw::SceneGraph::JointTransformBlock& b = blocks[index];
      b = YORB::Ulka::Engine::Dw::SceneGraph::JointTransformBlock{};
      b.translation = b.initialTranslation = {0.5f * static_cast<float>(i), 0, 0, 1};
      b.rotation = b.initialRotation = {0, 0, 0, 1};
      b.scale = b.initialScale = {1, 1, 1, 1};
      b.flags = YORB::Ulka::Engine::Dw::SceneGraph::JointTransformBlock::kFlagQuaternion;
      joints.push_back(std::make_unique<YORB::Ulka::Engine::Dw::SceneGraph::Detail::Joint>(
          kNames[i], kGroups[i], &b, &matrices[index], static_cast<std::uint32_t>(i)));
      accessors.push_back(joints.back().get());
    }
  }
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  std::array<YORB::Ulka::Engine::Dw::SceneGraph::JointTransformBlock, kJointCount> blocks{};
  std::array<YORB::Ulka::Engine::Dw::SceneGraph::JointMatrixBlock, kJointCount> matrices{};
  std::vector<std::unique_ptr<YORB::Ulka::Engine::Dw::SceneGraph::Detail::Joint>> joints;
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::IAttributeAccessor*> accessors;
};

// Frames every motion is looked at: before the start, inside, on block and
// segment edges, past the end and far past it.
inline constexpr float kFrames[] = {-3.0f, 0.0f, 0.5f, 31.75f, 32.0f, 254.5f, 255.0f, 1000.0f, 1.0e7f};

// Plays the node's motions on the skeleton: one layer alone (applied
// directly), at part weight and with a fade (blended), a second layer of the
// same animation over it and the root motion of the first, at each frame.
inline void Play(YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode* node) {
  Skeleton skeleton;
  YORB::Ulka::Engine::Dw::Animation::AnimationController controller(skeleton.accessors, kJointLimit);
  YORB::Ulka::Engine::Dw::Animation::MotionControlLayer* first = controller.AddLayer();
  YORB::Ulka::Engine::Dw::Animation::MotionControlLayer* second = controller.AddLayer();
  if (first == nullptr || second == nullptr) return;
  controller.SetMotion(first, node);
  controller.SetMotion(second, node);
  YORB::Ulka::Engine::Dw::Animation::RootAnimationManager root;
  root.BindLayer(first, 0);
  YORB::Ulka::Engine::Dw::Animation::RootAnimationSet roots({&root});
  const YORB::Ulka::Engine::Dw::Animation::Float4 ones{1, 1, 1, 1};

  YORB::Ulka::Engine::Dw::Animation::MotionLayerStack alone;
  alone.Add(first, 0, 1);
  YORB::Ulka::Engine::Dw::Animation::MotionLayerStack both;
  both.Add(first, 0, 1);
  both.Add(second, 1, 2);
  for (float frame : kFrames) {
    first->SetTime({0, frame});
    second->SetTime({0, frame * 0.5f});
    first->SetWeightAll(1.0f);
    alone.UpdateFades();
    alone.Build();
    controller.Apply(alone);
    roots.Update(ones, ones, 1.0f);

    first->SetWeightAll(0.5f);
    if (!first->Fades().empty())
      first->Fades()[0] = YORB::Ulka::Engine::Dw::Animation::FadeEntry{1, 20.0f, frame - 5.0f};
    both.UpdateFades();
    both.Build();
    controller.Apply(both);
    first->Advance({0, 7.25f});
    roots.Update(ones, ones, 1.0f);
  }
  YORB::Ulka::Engine::Dw::Animation::Float4 translation;
  YORB::Ulka::Engine::Dw::Animation::Quaternion rotation;
  YORB::Ulka::Engine::Dw::Animation::Float4 scale;
  roots.Combine(&translation, &rotation, &scale);
  root.Unbind();
}

// Group names by node id for the packed channels when no curve data comes
// with them: even ids are of "body", odd ids of "face", ids past the
// skeleton of no group.
class PackedGroups : public YORB::Ulka::Engine::Dw::Animation::IMotionCurveContainer {
 public:
  float GetHeaderValue() const override { return 0.0f; }
  std::uint32_t GetMotionCount() const override { return 0; }
  std::uint32_t GetNodeCount(std::uint32_t) const override { return 0; }
  int GetNodeId(std::uint32_t, std::uint32_t) const override {
    return YORB::Ulka::Engine::Dw::Animation::kNoIndex;
  }
  const char* GetNodeName(std::uint32_t, std::uint32_t) const override { return nullptr; }
  const char* GetNodeSecondName(std::uint32_t, std::uint32_t) const override { return ""; }
  const char* FindSecondNameById(std::uint32_t, int id) const override {
    if (id < 0 || id > 2 * kJointCount) return nullptr;
    return id % 2 == 0 ? "body" : "face";
  }
  YORB::Ulka::Engine::Dw::Animation::NodeChannels GetNodeChannels(std::uint32_t,
                                                                  std::uint32_t) const override {
    return {};
  }
  std::uint16_t FindNode(std::uint32_t, const char*) const override {
    return YORB::Ulka::Engine::Dw::Animation::JointBindingTable::kNone;
  }
  bool GetHeaderFlag() const override { return false; }
};

// Evaluates every list of every motion of a converted packed block into the
// skeleton's poses, blended, at full weight and additively, at each frame.
inline void PlayPacked(const std::uint8_t* block) {
  Skeleton skeleton;
  YORB::Ulka::Engine::Dw::Animation::JointBindingTable table(skeleton.accessors, kJointLimit);
  const PackedGroups groups;
  const std::vector<std::uint16_t> map =
      YORB::Ulka::Engine::Dw::Animation::BuildChannelMap(block, table, groups);
  struct Pass {
    float weight;
    bool additive;
  };
  static constexpr Pass kPasses[] = {{1.0f, false}, {0.4f, false}, {0.6f, true}};
  for (float frame : kFrames) {
    for (const Pass& pass : kPasses) {
      std::size_t position = 0;
      for (std::uint32_t m = 0; m < YORB::Ulka::Engine::Dw::Animation::PackedMotionCount(block); ++m) {
        for (const YORB::Ulka::Engine::Dw::Animation::PackedList& list :
             YORB::Ulka::Engine::Dw::Animation::PackedLists(block, m)) {
          YORB::Ulka::Engine::Dw::Animation::EvaluateList(list, table.Bindings(), table.Count(), frame,
                                                          pass.weight, pass.additive, map.data() + position);
          position += static_cast<std::size_t>(list.Reserved());
        }
      }
    }
  }
}

}  // namespace Fuzz::AnimationRig
