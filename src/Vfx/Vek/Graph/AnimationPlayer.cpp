#include "src/Vfx/Vek/Graph/AnimationPlayer.h"

#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

namespace {

float CurveTime(double ticks) {
  return static_cast<float>(ticks / AnimationPlayer::kTicksPerCurveTime);
}

constexpr std::uint8_t kSureFlag = 0x10;
// Curves evaluated together by one call of the type's many-curve entry.
constexpr std::size_t kEvaluationRun = 32;
constexpr std::uint8_t kGenesisFlag = 0x08;

}  // namespace

AnimationPlayer::AnimationPlayer(void* owner, const PlayerDefinition* definition, std::byte* dataBlock)
    : owner_(owner),
      definition_(definition),
      random_(static_cast<std::uint8_t>(definition->random != 0 ? 1 : 0)),
      curveType_(definition->type),
      instances_(dataBlock) {
  for (unsigned c = 0; c < definition_->CurveCount(); ++c) {
    std::byte* at = instances_ + definition_->CurveOffset(c);
    std::memcpy(instances_ + c * kCurveSlotSize, &at, sizeof at);
    const GraphCurve& curve = definition_->graph->curves[c];
    const std::byte* keys = curve.keyBlock != nullptr ? *curve.keyBlock : nullptr;
    if (random_ != 0) {
      reinterpret_cast<RandomCurveHeader*>(at)->Initialize(this, static_cast<std::uint8_t>(c), curve.keyCount,
                                                           keys, curve.keyTimes, definition_->keyStrides[c]);
    } else {
      reinterpret_cast<CurveHeader*>(at)->Initialize(this, static_cast<std::uint8_t>(c), curve.keyCount, keys,
                                                     curve.keyTimes, definition_->keyStrides[c]);
    }
  }
}

CurveHeader* AnimationPlayer::Curve(unsigned index) const {
  CurveHeader* header;
  std::memcpy(&header, instances_ + index * kCurveSlotSize, sizeof header);
  return header;
}

void AnimationPlayer::RequestSpawn(unsigned bufferIndex, std::int32_t ticks, void* curveData) {
  if (spawnTarget_ != nullptr) spawnTarget_->RequestSpawn(bufferIndex, ticks, curveData);
}

bool AnimationPlayer::Skipped(const CurveHeader* header) const {
  return random_ != 0 && static_cast<const RandomCurveHeader*>(header)->binding == nullptr;
}

void AnimationPlayer::Relocate(std::ptrdiff_t delta) {
  for (unsigned c = 0; c < CurveCount(); ++c) {
    CurveHeader* h = Curve(c);
    h->keys += delta;
    h->keyTimes =
        reinterpret_cast<const std::int32_t*>(reinterpret_cast<const std::byte*>(h->keyTimes) + delta);
    if (random_ != 0) {
      auto* r = static_cast<RandomCurveHeader*>(h);
      if (r->binding != nullptr)
        r->binding =
            reinterpret_cast<const RandomBinding*>(reinterpret_cast<const std::byte*>(r->binding) + delta);
    }
  }
}

void AnimationPlayer::Release() {
  for (unsigned c = 0; c < CurveCount(); ++c) Curve(c)->Release();
}

void AnimationPlayer::BindPartner(unsigned index, AnimationPlayer& other) {
  Curve(index)->LinkPartner(other.Curve(index));
}

std::int32_t AnimationPlayer::GetKeyTime(unsigned c, unsigned k) const {
  const CurveHeader* h = Curve(c);
  return k >= h->keyCount ? -1 : h->keyTimes[k];
}

const std::byte* AnimationPlayer::GetKey(unsigned c, int k) const {
  const CurveHeader* h = Curve(c);
  return h->keys + static_cast<std::ptrdiff_t>(k) * h->keyStride;
}

int AnimationPlayer::FindKey(unsigned c, std::int32_t ticks) const {
  const CurveHeader* h = Curve(c);
  int found = -1;
  for (int k = 0; k < h->keyCount; ++k) {
    if (h->keyTimes[k] > ticks) break;
    found = k;
  }
  return found;
}

const std::byte* AnimationPlayer::FindKeyData(unsigned c, std::int32_t ticks) const {
  const int k = FindKey(c, ticks);
  return k < 0 ? nullptr : GetKey(c, k);
}

void AnimationPlayer::Advance(std::int32_t stepTicks, std::int32_t nowTicks) {
  const bool genesis = (curveType_->flags & kGenesisFlag) != 0;
  const std::uint32_t wrap = definition_->wrapMode;
  GenesisContext gc{wrap, (curveType_->flags & kSureFlag) != 0 ? 1u : 0u, 0.0f, 0.0f, 0.0f};
  const void* context = genesis ? static_cast<const void*>(&gc) : static_cast<const void*>(&wrap);
  const float stepLength = CurveTime(stepTicks);
  const double stepStart = static_cast<double>(nowTicks) - stepTicks;
  // The closing evaluations of curves whose keys do not spawn go through the
  // type's many-curve entry in runs (each curve's state is its own, so the
  // order of keys entered before them does not matter). Genesis curves
  // evaluate one by one: their spawn requests keep the curve order.
  void* batchData[kEvaluationRun];
  const void* batchKeys[kEvaluationRun];
  float batchTimes[kEvaluationRun];
  std::size_t batched = 0;
  for (unsigned c = 0; c < CurveCount(); ++c) {
    CurveHeader* h = Curve(c);
    if (Skipped(h)) continue;
    const int n = h->keyCount;
    void* data = h->Data();
    int i;
    gc.spanStart = gc.spanEnd = gc.stepLength = 0.0f;
    if (h->currentKey < 0) {
      if (n == 0) continue;
      h->currentKey = 0;
      curveType_->EnterKey(data, GetKey(c, 0), GetKey(c, 0), 0.0f, context);
      i = 0;
    } else {
      i = h->currentKey + h->keyState;
      h->currentKey = static_cast<std::int16_t>(i);
      h->keyState = 0;
    }
    gc.spanStart = 0.0f;
    gc.spanEnd = 0.0f;
    gc.stepLength = stepLength;
    const int g = i;
    while (i < n - 1 && h->keyTimes[i + 1] <= nowTicks) {
      const float d = CurveTime(static_cast<double>(h->keyTimes[i + 1]) - h->keyTimes[i]);
      if (genesis) {
        const float boundary = CurveTime(static_cast<double>(h->keyTimes[i + 1]) - stepStart);
        gc.spanStart = gc.spanEnd;
        gc.spanEnd = boundary;
        curveType_->Evaluate(data, GetKey(c, i), d, context);
        gc.spanStart = boundary;
      }
      curveType_->EnterKey(data, GetKey(c, i + 1), GetKey(c, i), d, context);
      ++i;
    }
    h->keyState = static_cast<std::uint16_t>(i - g);
    h->timeInKey = CurveTime(static_cast<double>(nowTicks) - h->keyTimes[i]);
    if (genesis) {
      gc.spanEnd = stepLength;
      curveType_->Evaluate(data, GetKey(c, i), h->timeInKey, context);
      continue;
    }
    batchData[batched] = data;
    batchKeys[batched] = GetKey(c, i);
    batchTimes[batched] = h->timeInKey;
    if (++batched == kEvaluationRun) {
      EvaluateCurves(*curveType_, batchData, batchKeys, batchTimes, batched, context);
      batched = 0;
    }
  }
  if (batched != 0) EvaluateCurves(*curveType_, batchData, batchKeys, batchTimes, batched, context);
}

void AnimationPlayer::RestartLoop(std::int32_t loopStartTicks, std::int32_t loopLengthTicks) {
  const std::uint32_t wrap = definition_->wrapMode;
  const double loopEnd = static_cast<double>(loopStartTicks) + loopLengthTicks;
  for (unsigned c = 0; c < CurveCount(); ++c) {
    CurveHeader* h = Curve(c);
    if (Skipped(h)) continue;
    const int j = FindKey(c, loopStartTicks);
    if (j < 0) continue;
    const int k = h->currentKey + h->keyState;
    if (k < 0) continue;  // not started: nothing to carry
    curveType_->CarryLoop(h->Data(), GetKey(c, k), GetKey(c, j), CurveTime(loopEnd - h->keyTimes[k]),
                          CurveTime(static_cast<double>(loopStartTicks) - h->keyTimes[j]), &wrap);
    h->currentKey = static_cast<std::int16_t>(j - 1);
    h->keyState = 0;
  }
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
