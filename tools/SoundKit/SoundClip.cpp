#include "tools/SoundKit/SoundClip.h"

#include <algorithm>

#include "tools/SoundKit/SynthPrimitives.h"

namespace SoundKit {

void NormalisePeak(std::vector<std::int64_t>& mix, std::int32_t peak, std::vector<std::int16_t>* out) {
  std::int64_t largest = 0;
  for (const std::int64_t v : mix) largest = std::max(largest, v < 0 ? -v : v);
  out->assign(mix.size(), 0);
  if (largest == 0) return;
  for (std::size_t i = 0; i < mix.size(); ++i) (*out)[i] = ToSample(mix[i] * peak / largest);
}

}  // namespace SoundKit
