#pragma once

#include <cstdint>
#include <iterator>
#include <map>

namespace YORB::Ulka::Engine::Cut::Plugins {

// The two keys around a frame of a keyed clip: k0 the largest key at or
// below the frame, k1 the next key after k0, wrapping to the first key
// past the last. Bounded outside the keyed range: a frame below every key
// takes the lowest key as k0. False without keys.
template <class T>
bool FindKeyPair(const std::map<std::int32_t, T>& keys, std::int32_t frame, std::int32_t& k0,
                 std::int32_t& k1) {
  if (keys.empty()) return false;
  auto above = keys.upper_bound(frame);
  auto low = above == keys.begin() ? keys.begin() : std::prev(above);
  auto high = std::next(low);
  if (high == keys.end()) high = keys.begin();
  k0 = low->first;
  k1 = high->first;
  return true;
}

// The position of a frame between its two keys, in [0, 1]; 0 when the keys
// do not rise (one key, or the wrap past the last).
inline float KeyPosition(std::int32_t frame, std::int32_t k0, std::int32_t k1) {
  if (k1 <= k0) return 0.0f;
  const float t = static_cast<float>(frame - k0) / static_cast<float>(k1 - k0);
  return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// Adds the wrap keys of a clip `length` frames long: the first key's value
// at first + length and the last key's at last - length (taken before).
template <class T>
void AddWrapKeys(std::map<std::int32_t, T>& keys, std::int32_t length) {
  if (keys.empty()) return;
  const auto first = *keys.begin();
  const auto last = *keys.rbegin();
  keys[first.first + length] = first.second;
  keys[last.first - length] = last.second;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
