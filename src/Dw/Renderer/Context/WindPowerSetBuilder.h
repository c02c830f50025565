#pragma once

// Turns wind authored as curve animation into wind power sets: every motion
// node whose curves carry a "wavingPowerR" channel becomes a multi-curve set,
// one with "wavingPower0" a time-offset set; "wavingDir" channels give the
// key directions. The sets refer to the container's curves, which must
// outlive them; the caller owns the sets.

#include <cstdint>
#include <vector>

namespace YORB::Ulka::Engine::Dw::Animation {
class ICurve;
class IMotionCurveContainer;
}  // namespace YORB::Ulka::Engine::Dw::Animation

namespace YORB::Ulka::Engine::Dw::Renderer {

class WindPowerSet;

class WindPowerSetBuilder {
 public:
  static constexpr const char* kPowerPrefix = "wavingPower";
  static constexpr const char* kDirectionPrefix = "wavingDir";
  static constexpr const char* kMultiCurveMarker = "wavingPowerR";
  static constexpr const char* kTimeOffsetMarker = "wavingPower0";

  // One set per node that has wind curves, motions and nodes in order.
  static std::vector<WindPowerSet*> CreateAll(const Animation::IMotionCurveContainer& container);
  // The first set CreateAll would make (null when none); nothing else is made.
  static WindPowerSet* CreateFirst(const Animation::IMotionCurveContainer& container);
  // The set for one node's curves (null entries skipped), or null when no
  // curve names a power channel that decides the kind.
  static WindPowerSet* CreateForNode(const char* name, float length, const Animation::ICurve* const* curves,
                                     std::uint32_t curveCount);
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
