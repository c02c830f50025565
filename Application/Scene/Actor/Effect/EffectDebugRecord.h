#pragma once

// The settings of the effect debug window: a name, up to eight name pairs and
// a count (-1: no record). Between the threads the record travels as bytes,
// never as text objects:
//   count (i32) at 0, then the name, then `count` pairs (0 for a negative
//   count), each text as a 16-bit length followed by that many bytes.
// A packet that is shorter than it says, or counts more than eight pairs, is
// refused whole.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Effect {

struct EffectDebugRecord {
  static constexpr std::size_t kPairs = 8;
  static constexpr std::int32_t kNoRecord = -1;

  struct Pair {
    std::string first;
    std::string second;
  };

  std::string name;
  std::array<Pair, kPairs> pairs{};
  std::int32_t count = kNoRecord;

  // The packet of the record's name, count and first `count` pairs.
  std::vector<std::uint8_t> Encode() const;

  // What a packet carries: the name, the count and the pairs it holds.
  struct Packet {
    std::string name;
    std::int32_t count = kNoRecord;
    std::vector<Pair> pairs;
  };
  // Empty for a malformed packet.
  static std::optional<Packet> Decode(const void* bytes, std::size_t size);

  // Name and count from the packet, then its pairs over the first ones;
  // the other pairs keep their texts.
  void Apply(const Packet& packet);
};

}  // namespace Application::Scene::Actor::Effect
