#pragma once

// One light of the scene: a transform node with light type, colour,
// intensity, falloff, spot angles, priority, an enabled byte and a category
// byte. A light keeps its own position and direction, or follows a joint of
// a drawable's skeleton, in which case both are read from and written to the
// joint relative to the drawable's world matrix. Light sets and light
// environments refer to lights without owning them.

#include <xmmintrin.h>

#include <cstdint>

#include "src/Dw/SceneGraph/TransformNode.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Detail {
class Joint;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class CullingObject;
struct ModelLight;

enum class LightType : std::uint32_t { NONE = 0, DIRECTIONAL = 1, SPOT = 2, POINT = 3, AMBIENT = 4 };

class LightNode : public SceneGraph::TransformNode {
 public:
  static const SceneGraph::NodeType kType;
  static constexpr std::uint32_t kTag = 0x4C544E44;  // "DNTL" in memory order
  static constexpr float kMinimumDistanceFloor = 0.001f;

  LightNode();
  ~LightNode() override;

  const SceneGraph::NodeType* GetNodeType() const override { return &kType; }
  void SetName(const char* text) override { SceneGraph::TransformNode::SetName(text); }
  bool CopyTransform(ResourceLoader::IHierarchyData* source) override {
    SceneGraph::TransformNode::CopyTransform(source);
    return true;
  }

  // The light's float setter: only the first two characters of the name
  // count ("cR".."cA" colour, "cn" cone, "pa" penumbra in degrees, "in"
  // intensity, "dr" decay rate). Always true, also for ignored names, so
  // translation channels never move a light.
  bool SetFloat(const char* channel, float value) override { return SetFloatAttribute(channel, value); }
  bool SetFloatAttribute(const char* name, float value);

  // Type, colour, intensity, decay, minimum distance (at least 0.001),
  // angles, radius and priority of a model file's light.
  void SetFromResource(const ModelLight& source);
  void CopyParameters(const LightNode& other);

  // The joint's name when attached, else the node's own.
  const char* GetName() const override;
  // A light of its own keeps its position and direction in place, read and
  // written inline (the weather blends them for every light each frame); a
  // light on a joint goes through the joint, out of line. The joint paths
  // take and give four lanes, so that the inline path needs no memory.
  Math::Vector GetPosition() const {
    Math::Vector p;
    p.Put(joint_ == nullptr ? position_.Get() : AttachedPosition());
    return p;
  }
  void SetPosition(const Math::Vector& p) {
    if (joint_ == nullptr)
      position_ = p;
    else
      SetAttachedPosition(p.Get());
  }
  // The direction as set (w = 0), or normalised over four components; on a
  // joint, the joint's -z axis, normalised.
  Math::Vector GetDirection(bool normalise) const {
    Math::Vector d;
    d.Put(joint_ == nullptr && !normalise ? direction_.Get() : ComputeDirection(normalise));
    return d;
  }
  // x, y and z are kept and w is 0; on a joint, the joint's rotation turns
  // the light's -z axis towards the direction.
  void SetDirection(const Math::Vector& d) {
    const __m128 v = d.Get();
    if (joint_ == nullptr)
      direction_.Put(_mm_movelh_ps(v, _mm_unpackhi_ps(v, _mm_setzero_ps())));  // (x, y, z, 0)
    else
      SetAttachedDirection(v);
  }
  // intensity / distance^decay within radius + boundsRadius, else 0.
  float ComputeAttenuation(const Math::Vector& centre, float boundsRadius) const;
  float GetIntensityAt(const Math::Vector& centre, float boundsRadius) const;
  Math::Matrix GetWorldMatrix() const;
  void DrawDebug() const;

  void Attach(SceneGraph::Detail::Joint* joint, CullingObject* owner) {
    joint_ = joint;
    owner_ = owner;
  }
  SceneGraph::Detail::Joint* GetJoint() const { return joint_; }
  CullingObject* GetOwner() const { return owner_; }

  LightType GetType() const { return type_; }
  void SetType(LightType type) { type_ = type; }
  const Math::Vector& GetColor() const { return colour_; }
  void SetColor(const Math::Vector& colour) { colour_ = colour; }
  float GetIntensity() const { return intensity_; }
  void SetIntensity(float value) { intensity_ = value; }
  float GetDecayRate() const { return decayRate_; }
  void SetDecayRate(float value) { decayRate_ = value; }
  float GetMinimumDistance() const { return minimumDistance_; }
  void SetMinimumDistance(float value) { minimumDistance_ = value; }
  float GetConeAngle() const { return coneAngle_; }
  void SetConeAngle(float radians) { coneAngle_ = radians; }
  float GetPenumbraAngle() const { return penumbraAngle_; }
  void SetPenumbraAngle(float radians) { penumbraAngle_ = radians; }
  float GetRadius() const { return radius_; }
  void SetRadius(float value) { radius_ = value; }
  std::int32_t GetPriority() const { return priority_; }
  void SetPriority(std::int32_t value) { priority_ = value; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
  std::uint8_t GetCategory() const { return category_; }
  void SetCategory(std::uint8_t value) { category_ = value; }
  std::uint32_t GetTag() const { return tag_; }

  // 0.299 R + 0.587 G + 0.114 B of the colour.
  float GetLuminance() const;

 private:
  // The joint's matrix under the owner's world matrix.
  Math::Matrix AttachedWorld() const;
  __m128 AttachedPosition() const;
  void SetAttachedPosition(__m128 p);
  __m128 ComputeDirection(bool normalise) const;
  void SetAttachedDirection(__m128 d);

  // The intensity first: it takes the four bytes the base node leaves, so
  // that the three vectors start on 16-byte boundaries of the object (a
  // vector that straddles two cache lines slows every write of it).
  float intensity_ = 1.0f;
  Math::Vector position_{0.0f, 0.0f, 0.0f, 0.0f};
  Math::Vector direction_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector colour_{1.0f, 1.0f, 1.0f, 1.0f};
  SceneGraph::Detail::Joint* joint_ = nullptr;
  CullingObject* owner_ = nullptr;
  // Four plain floats side by side on a 16-byte boundary: a blend of two
  // lights takes them as one vector.
  float decayRate_ = 0.0f;
  float coneAngle_ = 0.0f;
  float penumbraAngle_ = 0.0f;
  float radius_ = 1.0f;
  float minimumDistance_ = kMinimumDistanceFloor;
  LightType type_ = LightType::DIRECTIONAL;
  std::int32_t priority_ = 0;
  std::uint8_t enabled_ = 1;
  std::uint8_t category_ = 0;
  std::uint32_t tag_ = kTag;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
