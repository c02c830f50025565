#include "src/Dw/Renderer/Materials/ShaderDriver/WaveAnimShaderDriver.h"

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

namespace {

constexpr const char* kPowerNames[WaveAnimShaderDriver::kPowerFamilies] = {
    "wavingPowerR", "wavingPowerG", "wavingPowerB", "wavingPower0",
    "wavingPower1", "wavingPower2", "wavingPower3", "wavingPowerSub"};
constexpr const char* kPowerArrays[WaveAnimShaderDriver::kPowerFamilies] = {
    "wavingPowerR[%d]", "wavingPowerG[%d]", "wavingPowerB[%d]", "wavingPower0[%d]",
    "wavingPower1[%d]", "wavingPower2[%d]", "wavingPower3[%d]", "wavingPowerSub[%d]"};
constexpr const char* kDirectionNames[WaveAnimShaderDriver::kDirections] = {
    "wavingDirR", "wavingDirG", "wavingDirB", "wavingDir", "wavingDirSub"};
constexpr int kChannelSets = WindPowerSet::kMultiCurveKind;
constexpr int kOffsetSets = WindPowerSet::kTimeOffsetKind;
constexpr int kSubPower = 4;

Math::Vector Splat(float v) {
  return Math::Vector{v, v, v, v};
}

Math::Vector X(float v) {
  return Math::Vector{v, 0.0f, 0.0f, 0.0f};
}

}  // namespace

bool WaveAnimShaderDriver::Initialize(VertexShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  index_ = Find(table, "wavingIndex");
  if (index_ != kNoHandle) {
    for (int i = 0; i < kIndices; ++i) {
      for (int f = 0; f < kPowerFamilies; ++f) powers_[f][i] = FindIndexed(table, kPowerArrays[f], i);
    }
    // A program with a single power of a family names it without an index.
    for (int f = 0; f < kPowerFamilies; ++f) {
      if (powers_[f][0] == kNoHandle) powers_[f][0] = Find(table, kPowerNames[f]);
    }
    for (int d = 0; d < kDirections; ++d) directions_[d] = Find(table, kDirectionNames[d]);
  }
  mime_ = Find(table, "mimePercent");
  return index_ != kNoHandle || mime_ != kNoHandle;
}

Math::Vector WaveAnimShaderDriver::KeyDirection(const DrawContext& context, const Math::Vector& rotation,
                                                const WindPowerSet& set, std::uint32_t key) const {
  const Math::Vector k = set.GetCurveKey(key);
  Math::Matrix r;
  r.SetRotationQuaternion(rotation);
  Math::Vector rotated;
  r.TransformVector(rotated, k);
  rotated.w = k.w;
  Math::Vector out;
  context.viewProjection.Transform(out, rotated);
  return out;
}

void WaveAnimShaderDriver::Apply(DrawContext& context, VertexShader& program) {
  if (index_ != kNoHandle) {
    // Without a wind the program sways with no power sets at all (index 0,
    // zero powers) instead of reading a wind that is not there.
    const WindParameter* wind = context.windParameter;
    const std::uint32_t n = wind != nullptr ? wind->GetPowerSetCount() : 0;
    const std::int32_t seed = static_cast<std::int32_t>(context.waveSeed);
    const std::int32_t b = n > 1 ? seed % static_cast<std::int32_t>(n) : 0;
    const Math::Vector index{static_cast<float>(b % 4), static_cast<float>((b / 4) % 4),
                             static_cast<float>((b / 16) % 4), 0.0f};
    UploadVertex(program, index_, index);

    Math::Vector rotation{0.0f, 0.0f, 0.0f, 1.0f};
    if (wind != nullptr) {
      Math::Vector direction = wind->GetDirection();
      direction.w = 0.0f;
      direction.Normalize3(direction);
      Math::Quaternion::FromTwoVectors(rotation, Math::Vector{0.0f, 0.0f, 1.0f, 0.0f}, direction);
    }

    if (directions_[kDirR] != kNoHandle) {
      Math::Vector dirs[3] = {};
      float power[3][kIndices] = {};
      int found = 0;
      for (std::uint32_t j = 0; j < n && found < kMaxSetsOfKind; ++j) {
        const WindPowerSet* set = wind->GetPowerSet(j);
        if (set == nullptr || set->GetKind() != kChannelSets) continue;
        ++found;
        for (int c = 0; c < 3; ++c) {
          dirs[c] = KeyDirection(context, rotation, *set, static_cast<std::uint32_t>(c));
          // Powers are kept by power-set index; the program has room for four.
          if (j < kIndices) power[c][j] = set->GetPower(static_cast<std::uint32_t>(c));
        }
      }
      UploadVertex(program, directions_[kDirR], dirs[0]);
      UploadVertex(program, directions_[kDirG], dirs[1]);
      UploadVertex(program, directions_[kDirB], dirs[2]);
      for (int l = 0; l < kIndices; ++l) {
        UploadVertex(program, powers_[kR][l], Splat(power[0][l]));
        UploadVertex(program, powers_[kG][l], Splat(power[1][l]));
        UploadVertex(program, powers_[kB][l], Splat(power[2][l]));
      }
    } else if (directions_[kDir] != kNoHandle) {
      int found = 0;
      for (std::uint32_t i = 0; i < n && i < kIndices && found < kMaxSetsOfKind; ++i) {
        const WindPowerSet* set = wind->GetPowerSet(i);
        if (set == nullptr || set->GetKind() != kOffsetSets) continue;
        ++found;
        UploadVertex(program, directions_[kDir], KeyDirection(context, rotation, *set, 0));
        UploadVertex(program, directions_[kDirSub], KeyDirection(context, rotation, *set, 1));
        for (int p = 0; p < 4; ++p)
          UploadVertex(program, powers_[k0 + p][i], X(set->GetPower(static_cast<std::uint32_t>(p))));
        UploadVertex(program, powers_[kSub][i], X(set->GetPower(kSubPower)));
      }
    }
  }
  if (mime_ != kNoHandle) UploadVertex(program, mime_, X(context.mimeWeight));
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
