#include "src/Dw/SceneGraph/TransformNode.h"

#include <cstring>

#include "src/Dw/ResourceLoader/IHierarchyData.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

const NodeType TransformNode::kType{&AttributedNode::kType};

namespace {

// Which stored float a channel name names: 0-2 translation, 3-5 rotation
// (the "q" names read the same three values), 6-8 scale, 9 w; -1 unknown.
int ChannelIndex(const char* channel) {
  static constexpr const char* kNames[] = {"tx", "ty", "tz", "rx", "ry", "rz", "sx",
                                           "sy", "sz", "qw", "qx", "qy", "qz"};
  static constexpr int kIndex[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4, 5};
  if (channel == nullptr) return -1;
  for (int i = 0; i < 13; ++i) {
    if (std::strcmp(channel, kNames[i]) == 0) return kIndex[i];
  }
  return -1;
}

bool IsQuaternionName(const char* channel) {
  return channel[0] == 'q' && channel[2] == '\0';
}

}  // namespace

TransformNode::TransformNode() : flags_(0), ones_{1.0f, 1.0f, 1.0f, 1.0f} {
  std::memset(&world_, 0, sizeof world_);
  std::memset(translation_, 0, sizeof translation_);
  std::memset(rotation_, 0, sizeof rotation_);
  std::memset(initialTranslation_, 0, sizeof initialTranslation_);
  std::memset(initialRotation_, 0, sizeof initialRotation_);
}

bool TransformNode::CopyTransform(ResourceLoader::IHierarchyData* source) {
  if (source == nullptr) return false;
  translation_[0] = source->GetTranslateX();
  translation_[1] = source->GetTranslateY();
  translation_[2] = source->GetTranslateZ();
  rotation_[0] = source->GetRotateX();
  rotation_[1] = source->GetRotateY();
  rotation_[2] = source->GetRotateZ();
  std::memcpy(initialTranslation_, translation_, sizeof translation_);
  std::memcpy(initialRotation_, rotation_, sizeof rotation_);
  return true;
}

void TransformNode::ResetTransform() {
  std::memcpy(translation_, initialTranslation_, sizeof translation_);
  std::memcpy(rotation_, initialRotation_, sizeof rotation_);
}

void TransformNode::UpdateWorldMatrix(const Math::Matrix& fallback) {
  const DagNode* parent = GetParent();
  const Math::Matrix& p = (parent != nullptr && IsKindOf(parent, kType))
                              ? static_cast<const TransformNode*>(parent)->world_
                              : fallback;
  Math::Matrix local;
  local.SetRotation(Math::Vector{rotation_[0], rotation_[1], rotation_[2], 0.0f});
  local.m[3][0] = translation_[0];
  local.m[3][1] = translation_[1];
  local.m[3][2] = translation_[2];
  local.m[3][3] = 1.0f;
  Math::Matrix world;
  p.Multiply(world, local);
  world_ = world;
}

bool TransformNode::GetFloat(const char* channel, float* out) const {
  if (channel == nullptr || out == nullptr) return false;
  if (std::strcmp(channel, "useeuler") == 0) {
    *out = (flags_ & kFlagQuaternionChannels) != 0 ? 0.0f : 1.0f;
    return true;
  }
  const int index = ChannelIndex(channel);
  if (index < 0) return false;
  if (index < 3) {
    *out = translation_[index];
  } else if (index < 6) {
    *out = rotation_[index - 3];
  } else {
    *out = 1.0f;
  }
  return true;
}

bool TransformNode::SetFloat(const char* channel, float value) {
  if ((flags_ & kFlagRefuseSet) != 0 || channel == nullptr) return false;
  if (std::strcmp(channel, "useeuler") == 0) {
    if (value > 0.0f) {
      flags_ &= ~kFlagQuaternionChannels;
    } else {
      flags_ |= kFlagQuaternionChannels;
    }
    return true;
  }
  const int index = ChannelIndex(channel);
  if (index < 0) return false;
  if (IsQuaternionName(channel)) flags_ |= kFlagQuaternionChannels;
  if (index < 3) {
    translation_[index] = value;
    return true;
  }
  if (index < 6) {
    rotation_[index - 3] = value;
    return true;
  }
  // Scale and w are not stored: only the value the node always shows is taken.
  return value == 1.0f;
}

bool TransformNode::GetFloatAddress(const char* channel, float** out) {
  const int index = ChannelIndex(channel);
  if (index < 0 || out == nullptr) return false;
  if (index < 3) {
    *out = &translation_[index];
  } else if (index < 6) {
    *out = &rotation_[index - 3];
  } else {
    ones_[0] = ones_[1] = ones_[2] = ones_[3] = 1.0f;
    *out = &ones_[index - 6];
  }
  return true;
}

bool TransformNode::Create(TransformNode** out) {
  if (out == nullptr) return false;
  *out = new (kCategory) TransformNode();
  return *out != nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
