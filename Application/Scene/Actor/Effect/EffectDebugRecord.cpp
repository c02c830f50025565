#include "Application/Scene/Actor/Effect/EffectDebugRecord.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Application::Scene::Actor::Effect {

namespace {

constexpr std::size_t kLengthSize = sizeof(std::uint16_t);

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  // Longer texts are cut at the largest length the packet can say.
  const std::size_t length = std::min<std::size_t>(text.size(), std::numeric_limits<std::uint16_t>::max());
  const auto word = static_cast<std::uint16_t>(length);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&word);
  out.insert(out.end(), bytes, bytes + kLengthSize);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

class Reader {
 public:
  Reader(const void* bytes, std::size_t size)
      : bytes_(static_cast<const std::uint8_t*>(bytes)), size_(size) {}

  bool ReadCount(std::int32_t& out) {
    if (bytes_ == nullptr || size_ - offset_ < sizeof(out)) return false;
    std::memcpy(&out, bytes_ + offset_, sizeof(out));
    offset_ += sizeof(out);
    return true;
  }

  bool ReadText(std::string& out) {
    std::uint16_t length = 0;
    if (size_ - offset_ < kLengthSize) return false;
    std::memcpy(&length, bytes_ + offset_, kLengthSize);
    offset_ += kLengthSize;
    if (size_ - offset_ < length) return false;
    out.assign(reinterpret_cast<const char*>(bytes_ + offset_), length);
    offset_ += length;
    return true;
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EffectDebugRecord::Encode() const {
  std::vector<std::uint8_t> out(sizeof(count));
  std::memcpy(out.data(), &count, sizeof(count));
  PutText(out, name);
  const std::size_t pairs = count > 0 ? std::min<std::size_t>(static_cast<std::size_t>(count), kPairs) : 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    PutText(out, this->pairs[i].first);
    PutText(out, this->pairs[i].second);
  }
  return out;
}

std::optional<EffectDebugRecord::Packet> EffectDebugRecord::Decode(const void* bytes, std::size_t size) {
  Reader reader(bytes, size);
  Packet packet;
  if (!reader.ReadCount(packet.count) || !reader.ReadText(packet.name)) return std::nullopt;
  if (packet.count > static_cast<std::int32_t>(kPairs)) return std::nullopt;
  const std::size_t pairs = packet.count > 0 ? static_cast<std::size_t>(packet.count) : 0;
  packet.pairs.resize(pairs);
  for (Pair& pair : packet.pairs) {
    if (!reader.ReadText(pair.first) || !reader.ReadText(pair.second)) return std::nullopt;
  }
  return packet;
}

void EffectDebugRecord::Apply(const Packet& packet) {
  name = packet.name;
  count = packet.count;
  for (std::size_t i = 0; i < packet.pairs.size() && i < kPairs; ++i) pairs[i] = packet.pairs[i];
}

}  // namespace Application::Scene::Actor::Effect
