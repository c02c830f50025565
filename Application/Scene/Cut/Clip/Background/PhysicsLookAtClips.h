#pragma once

// The look-at clips that steer a character's two look-at channels: point
// them at another character's node, at fixed angles or at a point of the
// cut (TalmerePhysicsLookAtClip), suppress them for the clip's span
// (TalmerePhysicsIgnoreLookAtClip), or make the other characters look at
// this one with a priority that falls with distance
// (TalmereAttentionLookAtClip).

#include <cstdint>

#include "Application/Scene/Cut/Clip/Base/BaseClipImpl.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Cut::Clip {

// A character's look-at channels (found from the bound object by a type test).

// Record layouts (after the common 16-byte clip header).
struct TalmerePhysicsLookAtClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::uint8_t actorTarget;
  std::uint8_t channel[2];
  std::uint8_t option;
  float weight;
  std::int32_t mode;  // 0 node target, 1 angles, 2 point
  // Mode 0: target actor index, node name, offset x, y, z; mode 1: two
  // angles in degrees; mode 2: x, y, z.
  std::int32_t modeData[5];
};
struct TalmerePhysicsIgnoreLookAtClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::int32_t endFrame;
  std::uint8_t channel[2];
};
struct TalmereAttentionLookAtClip_CLIP_DATA_HEADER {
  std::uint8_t header[ClipRecordLayout::kHeaderSize];
  std::uint8_t pad0[4];
  std::uint16_t nearTerm;
  std::uint16_t basePriority;
  std::uint16_t fallOff;
  std::uint16_t hold;
  std::uint16_t spread;
  std::uint8_t pad1[10];
  std::int32_t nodeName;
  float offset[3];
};

class ICharaLookAt {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  virtual ~ICharaLookAt() = default;
  // `target` null: the character's own node.
  virtual void SetLookAtNode(std::int32_t channel, bool actorTarget, bool option, float weight,
                             YORB::Ulka::Engine::Fw::SceneObject::Actor* target, const char* node,
                             const Vector& offset) = 0;
  virtual void SetLookAtAngles(std::int32_t channel, bool actorTarget, bool option, float weight, float first,
                               float second) = 0;
  virtual void SetLookAtPoint(std::int32_t channel, bool actorTarget, bool option, float weight,
                              const Vector& point) = 0;
  virtual void SetLookAtSuppressed(std::int32_t channel, bool suppressed) = 0;
  // The others look at this character's node: priority = base - fallOff x
  // (d x d - near) in 16-bit arithmetic.
  virtual void DrawAttention(std::uint16_t nearTerm, std::uint16_t basePriority, std::uint16_t fallOff,
                             std::uint16_t hold, std::uint16_t spread, const char* node,
                             const Vector& offset) = 0;
};

class TalmerePhysicsLookAtClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  static constexpr float kPi = 3.1415927f;
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
};

class TalmerePhysicsIgnoreLookAtClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  void OnExit(const ClipParameter& parameter) override;
  std::int32_t GetEndFrame() const override;

 private:
  bool suppressed_[2] = {false, false};
};

class TalmereAttentionLookAtClip : public BaseClipImpl<CLIP_DATA_HEADER> {
 public:
  using BaseClipImpl::BaseClipImpl;
  void OnEnter(const ClipParameter& parameter) override;
  // The priority a character at distance d gets (16-bit arithmetic).
  static std::uint16_t PriorityAt(std::uint16_t nearTerm, std::uint16_t basePriority, std::uint16_t fallOff,
                                  float distance);
};

}  // namespace Application::Scene::Cut::Clip
