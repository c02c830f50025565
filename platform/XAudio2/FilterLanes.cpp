#include "platform/XAudio2/FilterLanes.h"

#include <xmmintrin.h>

#include <algorithm>

namespace Platform::XAudio2 {

namespace {

constexpr UINT32 kVector = 4;
constexpr UINT32 kVectors = FilterLanes::kWidth / kVector;

}  // namespace

bool FilterLanes::AllMono(const Lane* lanes) {
  for (UINT32 k = 0; k < kVector; ++k) {
    if (lanes[k].stride != 1) return false;
  }
  return true;
}

void FilterLanes::Add(float* samples, UINT32 stride, StateVariableFilter& filter, UINT32 channel) {
  if (filter.IsBypass() || channel >= StateVariableFilter::kChannels) return;
  const auto type = static_cast<std::size_t>(filter.GetParameters().Type);
  if (type >= lanes_.size()) return;
  lanes_[type].push_back({samples, stride, &filter, channel});
}

std::size_t FilterLanes::Count() const {
  std::size_t count = 0;
  for (const auto& lanes : lanes_) count += lanes.size();
  return count;
}

void FilterLanes::Run(UINT32 frames) {
  block_.resize(static_cast<std::size_t>(frames) * kWidth);
  for (std::size_t type = 0; type < lanes_.size(); ++type) {
    std::vector<Lane>& lanes = lanes_[type];
    for (std::size_t first = 0; first < lanes.size(); first += kWidth) {
      const auto count = static_cast<UINT32>(std::min<std::size_t>(kWidth, lanes.size() - first));
      const Lane* group = lanes.data() + first;
      switch (static_cast<XAUDIO2_FILTER_TYPE>(type)) {
        case LowPassFilter:
          RunGroup(group, count, frames, [](__m128 low, __m128, __m128) { return low; });
          break;
        case BandPassFilter:
          RunGroup(group, count, frames, [](__m128, __m128 band, __m128) { return band; });
          break;
        case HighPassFilter:
          RunGroup(group, count, frames, [](__m128, __m128, __m128 high) { return high; });
          break;
        case NotchFilter:
          RunGroup(group, count, frames,
                   [](__m128 low, __m128, __m128 high) { return _mm_add_ps(high, low); });
          break;
      }
    }
    lanes.clear();
  }
}

template <typename Output>
void FilterLanes::RunGroup(const Lane* lanes, UINT32 count, UINT32 frames, Output output) {
  // Lanes past count stay at zero parameters and state: they hold zeros.
  alignas(16) float f[kWidth] = {};
  alignas(16) float q[kWidth] = {};
  alignas(16) float keep[kWidth] = {};
  alignas(16) float low[kWidth] = {};
  alignas(16) float band[kWidth] = {};
  for (UINT32 l = 0; l < count; ++l) {
    const StateVariableFilter& filter = *lanes[l].filter;
    f[l] = filter.parameters_.Frequency;
    q[l] = filter.parameters_.OneOverQ;
    // As the single filter computes it.
    keep[l] = 1.0f - f[l] * f[l] - f[l] * q[l];
    low[l] = filter.low_[lanes[l].channel];
    band[l] = filter.band_[lanes[l].channel];
  }
  float* block = block_.data();
  // Four mono lanes at a time go through a 4 x 4 transposition (whole
  // frames of four); the rest one sample at a time.
  const UINT32 whole = frames - frames % kVector;
  UINT32 l = 0;
  for (; l + kVector <= count && AllMono(lanes + l); l += kVector) {
    for (UINT32 i = 0; i < whole; i += kVector) {
      __m128 r0 = _mm_loadu_ps(lanes[l].samples + i);
      __m128 r1 = _mm_loadu_ps(lanes[l + 1].samples + i);
      __m128 r2 = _mm_loadu_ps(lanes[l + 2].samples + i);
      __m128 r3 = _mm_loadu_ps(lanes[l + 3].samples + i);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      float* to = block + static_cast<std::size_t>(i) * kWidth + l;
      _mm_storeu_ps(to, r0);
      _mm_storeu_ps(to + kWidth, r1);
      _mm_storeu_ps(to + 2 * kWidth, r2);
      _mm_storeu_ps(to + 3 * kWidth, r3);
    }
    for (UINT32 k = l; k < l + kVector; ++k) {
      for (UINT32 i = whole; i < frames; ++i)
        block[static_cast<std::size_t>(i) * kWidth + k] = lanes[k].samples[i];
    }
  }
  for (; l < kWidth; ++l) {
    if (l < count) {
      const float* from = lanes[l].samples;
      const UINT32 stride = lanes[l].stride;
      for (UINT32 i = 0; i < frames; ++i) block[static_cast<std::size_t>(i) * kWidth + l] = from[i * stride];
    } else {
      for (UINT32 i = 0; i < frames; ++i) block[static_cast<std::size_t>(i) * kWidth + l] = 0.0f;
    }
  }
  __m128 vf[kVectors], vq[kVectors], vkeep[kVectors], vlow[kVectors], vband[kVectors];
  for (UINT32 v = 0; v < kVectors; ++v) {
    vf[v] = _mm_load_ps(f + v * kVector);
    vq[v] = _mm_load_ps(q + v * kVector);
    vkeep[v] = _mm_load_ps(keep + v * kVector);
    vlow[v] = _mm_load_ps(low + v * kVector);
    vband[v] = _mm_load_ps(band + v * kVector);
  }
  for (UINT32 i = 0; i < frames; ++i) {
    float* frame = block + static_cast<std::size_t>(i) * kWidth;
    for (UINT32 v = 0; v < kVectors; ++v) {
      // The single filter's operations in its order, so each lane rounds alike.
      const __m128 in = _mm_loadu_ps(frame + v * kVector);
      const __m128 nextLow = _mm_add_ps(vlow[v], _mm_mul_ps(vf[v], vband[v]));
      const __m128 high = _mm_sub_ps(_mm_sub_ps(in, nextLow), _mm_mul_ps(vq[v], vband[v]));
      const __m128 nextBand = _mm_add_ps(
          _mm_sub_ps(_mm_mul_ps(vkeep[v], vband[v]), _mm_mul_ps(vf[v], vlow[v])), _mm_mul_ps(vf[v], in));
      vlow[v] = nextLow;
      vband[v] = nextBand;
      _mm_storeu_ps(frame + v * kVector, output(nextLow, nextBand, high));
    }
  }
  for (UINT32 v = 0; v < kVectors; ++v) {
    _mm_store_ps(low + v * kVector, vlow[v]);
    _mm_store_ps(band + v * kVector, vband[v]);
  }
  l = 0;
  for (; l + kVector <= count && AllMono(lanes + l); l += kVector) {
    for (UINT32 i = 0; i < whole; i += kVector) {
      const float* from = block + static_cast<std::size_t>(i) * kWidth + l;
      __m128 r0 = _mm_loadu_ps(from);
      __m128 r1 = _mm_loadu_ps(from + kWidth);
      __m128 r2 = _mm_loadu_ps(from + 2 * kWidth);
      __m128 r3 = _mm_loadu_ps(from + 3 * kWidth);
      _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
      _mm_storeu_ps(lanes[l].samples + i, r0);
      _mm_storeu_ps(lanes[l + 1].samples + i, r1);
      _mm_storeu_ps(lanes[l + 2].samples + i, r2);
      _mm_storeu_ps(lanes[l + 3].samples + i, r3);
    }
    for (UINT32 k = l; k < l + kVector; ++k) {
      for (UINT32 i = whole; i < frames; ++i)
        lanes[k].samples[i] = block[static_cast<std::size_t>(i) * kWidth + k];
    }
  }
  for (; l < count; ++l) {
    float* to = lanes[l].samples;
    const UINT32 stride = lanes[l].stride;
    for (UINT32 i = 0; i < frames; ++i) to[i * stride] = block[static_cast<std::size_t>(i) * kWidth + l];
  }
  for (l = 0; l < count; ++l) {
    StateVariableFilter& filter = *lanes[l].filter;
    filter.low_[lanes[l].channel] = low[l];
    filter.band_[lanes[l].channel] = band[l];
  }
}

}  // namespace Platform::XAudio2
