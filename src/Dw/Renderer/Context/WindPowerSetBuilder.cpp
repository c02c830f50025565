#include "src/Dw/Renderer/Context/WindPowerSetBuilder.h"

#include <cmath>
#include <cstring>

#include "src/Dw/Animation/ICurve.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

struct ChannelLetters {
  const char* power;
  std::size_t powerCompared;  // only the first letters select a slot
  const char* direction;
};

constexpr ChannelLetters kMultiCurveLetters{"RGB", 3, "RGB"};
constexpr ChannelLetters kTimeOffsetLetters{"0123S", 4, "MS"};

// Index of c among the first `compared` letters, -1 when absent.
int LetterIndex(const char* letters, std::size_t compared, char c) {
  if (c == '\0') return -1;
  for (std::size_t i = 0; i < compared && letters[i] != '\0'; ++i)
    if (letters[i] == c) return static_cast<int>(i);
  return -1;
}

void Normalise3(Math::Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return;
  v.x /= length;
  v.y /= length;
  v.z /= length;
}

template <class Visit>
void ForEachNode(const Animation::IMotionCurveContainer& container, Visit visit) {
  for (std::uint32_t motion = 0; motion < container.GetMotionCount(); ++motion) {
    for (std::uint32_t node = 0; node < container.GetNodeCount(motion); ++node) {
      const Animation::NodeChannels channels = container.GetNodeChannels(motion, node);
      const std::uint32_t count = channels.count > 0 ? static_cast<std::uint32_t>(channels.count) : 0u;
      if (!visit(container.GetNodeName(motion, node), container.GetHeaderValue(), channels.curves, count))
        return;
    }
  }
}

}  // namespace

WindPowerSet* WindPowerSetBuilder::CreateForNode(const char* name, float length,
                                                 const Animation::ICurve* const* curves,
                                                 std::uint32_t curveCount) {
  if (curves == nullptr) return nullptr;
  std::int32_t kind = WindPowerSet::kPlainKind;
  for (std::uint32_t i = 0; i < curveCount && kind == WindPowerSet::kPlainKind; ++i) {
    const char* curveName = curves[i] != nullptr ? curves[i]->GetName() : nullptr;
    if (curveName == nullptr) continue;
    if (std::strstr(curveName, kMultiCurveMarker) != nullptr)
      kind = WindPowerSet::kMultiCurveKind;
    else if (std::strstr(curveName, kTimeOffsetMarker) != nullptr)
      kind = WindPowerSet::kTimeOffsetKind;
  }
  if (kind == WindPowerSet::kPlainKind) return nullptr;

  WindPowerSet* set =
      kind == WindPowerSet::kMultiCurveKind
          ? static_cast<WindPowerSet*>(new (WindPowerSet::kCategory) MultiCurvePowerSet(name, length))
          : new (WindPowerSet::kCategory) TimeOffsetPowerSet(name, length);
  if (set == nullptr) return nullptr;
  const ChannelLetters& letters =
      kind == WindPowerSet::kMultiCurveKind ? kMultiCurveLetters : kTimeOffsetLetters;

  const std::size_t powerLength = std::strlen(kPowerPrefix);
  const std::size_t directionLength = std::strlen(kDirectionPrefix);
  for (std::uint32_t i = 0; i < curveCount; ++i) {
    const Animation::ICurve* curve = curves[i];
    const char* curveName = curve != nullptr ? curve->GetName() : nullptr;
    if (curveName == nullptr) continue;
    if (const char* p = std::strstr(curveName, kPowerPrefix); p != nullptr) {
      const int slot = LetterIndex(letters.power, letters.powerCompared, p[powerLength]);
      if (slot >= 0) set->SetCurve(static_cast<std::uint32_t>(slot), curve);
    }
    if (const char* d = std::strstr(curveName, kDirectionPrefix); d != nullptr) {
      const char letter = d[directionLength];
      const int key = LetterIndex(letters.direction, std::strlen(letters.direction), letter);
      if (key < 0) continue;
      Math::Vector direction = set->GetCurveKey(static_cast<std::uint32_t>(key));
      const float value = curve->Evaluate(0.0f);
      switch (d[directionLength + 1]) {
        case 'X':
          direction.x = value;
          break;
        case 'Y':
          direction.y = value;
          break;
        case 'Z':
          direction.z = value;
          break;
        default:
          break;  // no axis: the direction is only renormalised
      }
      Normalise3(direction);
      set->SetCurveKey(static_cast<std::uint32_t>(key), direction);
    }
  }
  return set;
}

std::vector<WindPowerSet*> WindPowerSetBuilder::CreateAll(const Animation::IMotionCurveContainer& container) {
  std::vector<WindPowerSet*> sets;
  ForEachNode(container, [&sets](const char* name, float length, const Animation::ICurve* const* curves,
                                 std::uint32_t count) {
    if (WindPowerSet* set = CreateForNode(name, length, curves, count); set != nullptr) sets.push_back(set);
    return true;
  });
  return sets;
}

WindPowerSet* WindPowerSetBuilder::CreateFirst(const Animation::IMotionCurveContainer& container) {
  WindPowerSet* first = nullptr;
  ForEachNode(container, [&first](const char* name, float length, const Animation::ICurve* const* curves,
                                  std::uint32_t count) {
    first = CreateForNode(name, length, curves, count);
    return first == nullptr;
  });
  return first;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
