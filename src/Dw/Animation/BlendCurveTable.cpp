#include "src/Dw/Animation/BlendCurveTable.h"

#include <new>
#include <vector>

#include "src/Dw/Animation/FixedCurves.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
struct Key {
  std::int16_t frame;
  float value;
};
const std::vector<Key> kShapes[9] = {
    {{0, 0},
     {17, 0.023223f},
     {37, 0.1630778f},
     {54, 0.6398951f},
     {67, 0.8948989f},
     {83, 0.9853668f},
     {99, 1}},
    {{0, 0}, {29, 0.129212f}, {48, 0.470016f}, {72, 0.8912221f}, {99, 1}},
    {{0, 0}, {23, 0.1356054f}, {61, 0.6792583f}, {99, 1}},
    {{0, 0}, {24, 0.5656282f}, {47, 0.8826768f}, {71, 0.9703664f}, {85, 0.9918743f}, {99, 1}},
    {{0, 0}, {55, 0.8413072f}, {99, 1}},
    {{0, 0}, {33, 0.4769275f}, {70, 0.8771254f}, {99, 1}},
    {{0, 0}, {40, 0.037058f}, {55, 0.1040016f}, {65, 0.1841461f}, {78, 0.3889837f}, {99, 1}},
    {{0, 0}, {45, 0.1687816f}, {99, 1}},
    {{0, 0}, {45, 0.2276607f}, {99, 1}},
};
constexpr float kFloor = 0.000001f;
}  // namespace

BlendCurveTable* BlendCurveTable::GetInstance() {
  if (instance_ == nullptr) instance_ = new (std::nothrow) BlendCurveTable();
  return instance_;
}

void BlendCurveTable::Release() {
  delete instance_;
  instance_ = nullptr;
}

BlendCurveTable::BlendCurveTable() {
  curves_[0] = new LinearCurve16("blend0", {0.0f, 1.0f}, {0, 100});
  for (int c = 0; c < 9; ++c) {
    std::vector<float> values;
    std::vector<std::int16_t> frames;
    for (const Key& k : kShapes[c]) {
      values.push_back(k.value);
      frames.push_back(k.frame);
    }
    std::vector<std::int16_t> slopes(values.size(), 0);
    auto* curve = new FixedCurve16("blend", std::move(values), std::move(frames), std::move(slopes), false);
    if (curve != nullptr) curve->SetSlopes();
    curves_[c + 1] = curve;
  }
}

BlendCurveTable::~BlendCurveTable() {
  for (ICurve*& c : curves_) {
    delete c;
    c = nullptr;
  }
}

float BlendCurveTable::Evaluate(int kind, float progress, bool reverse) const {
  if (kind < 0 || kind >= kCurveCount || curves_[kind] == nullptr) return 1.0f;
  const float x = reverse ? 100.0f - progress * 100.0f : progress * 100.0f;
  const float v = curves_[kind]->Evaluate(x);
  return v <= 0.0f ? kFloor : v;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
