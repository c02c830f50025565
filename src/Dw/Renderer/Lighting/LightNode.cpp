#include "src/Dw/Renderer/Lighting/LightNode.h"

#include <cmath>

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Renderer/Culling/CullingObject.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/Joint.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kQuarterTurn = 1.570796f;
constexpr float kAmbientDebugRadius = 0.1f;
constexpr float kArrowLength = 1.0f;
constexpr float kLineWidth = 1.0f;
constexpr std::uint8_t kOutline = 0;

Math::Vector Normalised3(const Math::Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return Math::Vector{v.x, v.y, v.z, 0.0f};
  return Math::Vector{v.x / length, v.y / length, v.z / length, 0.0f};
}

Math::Vector FromLanes(__m128 lanes) {
  Math::Vector v;
  v.Put(lanes);
  return v;
}

Math::Vector Cross3(const Math::Vector& a, const Math::Vector& b) {
  return Math::Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

}  // namespace

const SceneGraph::NodeType LightNode::kType{&SceneGraph::TransformNode::kType};

LightNode::LightNode() = default;

LightNode::~LightNode() {
  tag_ = 0;
}

bool LightNode::SetFloatAttribute(const char* name, float value) {
  if (name == nullptr || name[0] == '\0') return true;
  const char first = name[0];
  const char second = name[1];
  if (first == 'c') {
    switch (second) {
      case 'R':
        colour_.x = value;
        break;
      case 'G':
        colour_.y = value;
        break;
      case 'B':
        colour_.z = value;
        break;
      case 'A':
        colour_.w = value;
        break;
      case 'n':
        coneAngle_ = value * kDegreesToRadians;
        break;
      default:
        break;
    }
  } else if (first == 'p' && second == 'a') {
    penumbraAngle_ = value * kDegreesToRadians;
  } else if (first == 'i' && second == 'n') {
    intensity_ = value;
  } else if (first == 'd' && second == 'r') {
    decayRate_ = value;
  }
  return true;
}

void LightNode::SetFromResource(const ModelLight& source) {
  type_ = static_cast<LightType>(source.type);
  colour_ = Math::Vector{source.color[0], source.color[1], source.color[2], source.color[3]};
  intensity_ = source.intensity;
  decayRate_ = source.decayRate;
  minimumDistance_ =
      source.minimumDistance < kMinimumDistanceFloor ? kMinimumDistanceFloor : source.minimumDistance;
  penumbraAngle_ = source.penumbraAngle;
  coneAngle_ = source.coneAngle;
  radius_ = source.radius;
  priority_ = source.priority;
  // The model file's light record carries no category: the light keeps its own.
}

void LightNode::CopyParameters(const LightNode& other) {
  if (&other == this) return;
  SetName(other.GetName());
  enabled_ = other.enabled_;
  joint_ = other.joint_;
  owner_ = other.owner_;
  colour_ = other.colour_;
  intensity_ = other.intensity_;
  position_ = other.position_;
  direction_ = other.direction_;
  type_ = other.type_;
  decayRate_ = other.decayRate_;
  minimumDistance_ = other.minimumDistance_;
  coneAngle_ = other.coneAngle_;
  penumbraAngle_ = other.penumbraAngle_;
  radius_ = other.radius_;
  priority_ = other.priority_;
  category_ = other.category_;
}

const char* LightNode::GetName() const {
  if (joint_ != nullptr) return joint_->GetName();
  return SceneGraph::TransformNode::GetName();
}

Math::Matrix LightNode::AttachedWorld() const {
  Math::Matrix world = joint_->GetMatrixBlock()->world;
  if (owner_ != nullptr) {
    Math::Matrix product;
    owner_->GetMatrix().Multiply(product, world);  // joint x owner
    return product;
  }
  return world;
}

__m128 LightNode::AttachedPosition() const {
  const Math::Matrix world = AttachedWorld();
  return Math::Vector{world.m[3][0], world.m[3][1], world.m[3][2], world.m[3][3]}.Get();
}

void LightNode::SetAttachedPosition(__m128 lanes) {
  const Math::Vector p = FromLanes(lanes);
  SceneGraph::JointTransformBlock* block = joint_->GetTransformBlock();
  if (block->useStoredMatrix != 0) {
    block->storedLocal.m[3][0] = p.x;
    block->storedLocal.m[3][1] = p.y;
    block->storedLocal.m[3][2] = p.z;
    block->storedLocal.m[3][3] = p.w;
  } else {
    joint_->SetTranslation(p);
  }
}

__m128 LightNode::ComputeDirection(bool normalise) const {
  if (joint_ != nullptr) {
    const Math::Matrix world = AttachedWorld();
    const Math::Vector along{-world.m[2][0], -world.m[2][1], -world.m[2][2], 0.0f};
    return Normalised3(along).Get();
  }
  if (!normalise) return direction_.Get();
  const Math::Vector& d = direction_;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
  if (length == 0.0f) return d.Get();
  return Math::Vector{d.x / length, d.y / length, d.z / length, d.w / length}.Get();
}

void LightNode::SetAttachedDirection(__m128 lanes) {
  const Math::Vector d = FromLanes(lanes);
  const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
  const float yaw = -(std::atan2(d.z, d.x) + kQuarterTurn);
  Math::Matrix rotation;
  rotation.SetRotation(Math::Vector{pitch, yaw, 0.0f, 0.0f});
  const Math::Vector& t = joint_->GetTransformBlock()->translation;
  rotation.m[3][0] = t.x;
  rotation.m[3][1] = t.y;
  rotation.m[3][2] = t.z;
  rotation.m[3][3] = 1.0f;
  joint_->SetRotationMatrix(rotation);
}

float LightNode::ComputeAttenuation(const Math::Vector& centre, float boundsRadius) const {
  const Math::Vector p = GetPosition();
  const float dx = p.x - centre.x;
  const float dy = p.y - centre.y;
  const float dz = p.z - centre.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float reach = radius_ + boundsRadius;
  if (d > reach) return 0.0f;
  return intensity_ / std::pow(d, decayRate_);
}

float LightNode::GetIntensityAt(const Math::Vector& centre, float boundsRadius) const {
  switch (type_) {
    case LightType::DIRECTIONAL:
    case LightType::AMBIENT:
      return intensity_;
    case LightType::SPOT:
    case LightType::POINT:
      return ComputeAttenuation(centre, boundsRadius);
    default:
      return 0.0f;
  }
}

float LightNode::GetLuminance() const {
  return 0.299f * colour_.x + 0.587f * colour_.y + 0.114f * colour_.z;
}

Math::Matrix LightNode::GetWorldMatrix() const {
  if (joint_ != nullptr) return AttachedWorld();
  // The light shines along its local -Z, as an attached light does.
  const Math::Vector back = Normalised3(Math::Vector{-direction_.x, -direction_.y, -direction_.z, 0.0f});
  Math::Vector up{0.0f, 1.0f, 0.0f, 0.0f};
  if (std::fabs(back.y) > 0.999f) up = Math::Vector{0.0f, 0.0f, 1.0f, 0.0f};
  const Math::Vector side = Normalised3(Cross3(up, back));
  const Math::Vector trueUp = Cross3(back, side);
  Math::Matrix m;
  m.SetRows(side, trueUp, back, Math::Vector{position_.x, position_.y, position_.z, 1.0f});
  return m;
}

void LightNode::DrawDebug() const {
  namespace GRC = RenderInterface::GRC;
  const float colour[4] = {colour_.x, colour_.y, colour_.z, colour_.w};
  const Math::Vector p = GetPosition();
  const Math::Vector d = Normalised3(GetDirection(false));
  switch (type_) {
    case LightType::DIRECTIONAL: {
      const Math::Vector tip{p.x + d.x * kArrowLength, p.y + d.y * kArrowLength, p.z + d.z * kArrowLength,
                             1.0f};
      GRC::DrawArrow(p, tip, colour, kLineWidth);
      break;
    }
    case LightType::SPOT: {
      const Math::Vector base{p.x + d.x * radius_, p.y + d.y * radius_, p.z + d.z * radius_, 1.0f};
      GRC::DrawCone(base, p, radius_ * std::tan(coneAngle_ * 0.5f), colour, kOutline);
      GRC::DrawCone(base, p, radius_ * std::tan((coneAngle_ + penumbraAngle_) * 0.5f), colour, kOutline);
      break;
    }
    case LightType::POINT:
      GRC::DrawSphere(p, radius_, colour, kOutline);
      break;
    case LightType::AMBIENT:
      GRC::DrawSphere(p, kAmbientDebugRadius, colour, kOutline);
      break;
    default:
      break;
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
