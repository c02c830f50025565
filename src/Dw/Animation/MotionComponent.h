#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/Animation/CurveCodecs.h"
#include "src/Dw/Animation/ICurve.h"
#include "src/Dw/Animation/JointBindingTable.h"
#include "src/Dw/Animation/MotionCurveContainer.h"

namespace YORB::Ulka::Engine::Dw::Animation {

// One motion of a container bound to a skeleton's joints, applied direct,
// blended or additive.
class MotionComponent {
 public:
  struct ChannelEntry {
    JointBinding* binding;
    ICurve* const* curves;
    std::uint8_t curveCount;
    std::uint16_t mask;
  };
  struct AttributeGroup {
    JointBinding* binding;
    std::vector<ICurve*> curves;
  };

  static MotionComponent* Create(const IMotionCurveContainer& container, JointBindingTable& table,
                                 std::uint32_t motion);
  virtual ~MotionComponent() = default;

  void ApplyDirect(float time, const std::uint16_t* channelMap);
  void ApplyBlended(float time, float weight, const std::uint16_t* channelMap);
  void ApplyAdditive(float time, float weight, const std::uint16_t* channelMap);
  ICurve* FindCurve(const char* jointName, const char* curveName) const;

  bool enabled = true;
  const std::vector<ChannelEntry>& Entries() const { return entries_; }

 private:
  struct Sample {
    float t[3];
    float s[3];
    Quaternion q;
    bool hasT[3] = {false, false, false};
    bool hasS[3] = {false, false, false};
    bool hasQrot = false;
    bool hasQ[4] = {false, false, false, false};
    bool hasEuler = false;
    bool Rotates() const { return hasQrot || hasEuler || hasQ[0] || hasQ[1] || hasQ[2] || hasQ[3]; }
  };
  void Evaluate(const ChannelEntry& e, float time, Sample* out, QuantizedKeyPairCache* rotationKeys) const;
  void ApplyPacked(float time, float weight, bool additive, const std::uint16_t* channelMap);
  void ApplyAttributes(float time);

  std::vector<AttributeGroup> groups_;
  std::vector<ChannelEntry> entries_;
  // Decoded key pairs this component last used: one per entry's rotation
  // curve, one per channel-map slot of the motion's packed lists.
  std::vector<QuantizedKeyPairCache> rotationKeys_;
  std::vector<QuantizedKeyPairCache> packedKeys_;
  int rootInput_ = 0;
  JointBinding* rootBindings_ = nullptr;
  std::uint16_t jointCount_ = 0;
  const PackedData* packed_ = nullptr;
  std::uint32_t motion_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
