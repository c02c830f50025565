#include "src/Vfx/Vek/Graph/CurveHeader.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {

void CurveHeader::Initialize(CurvePlayer* owner, std::uint8_t index, std::uint16_t count,
                             const std::byte* firstKey, const std::int32_t* times, std::uint16_t stride) {
  player = owner;
  keys = firstKey;
  keyTimes = times;
  keyStride = stride;
  partner = nullptr;
  timeInKey = 0.0f;
  currentKey = -1;
  keyCount = count;
  keyState = 0;
  curveIndex = index;
  isRandom = 0;
}

void CurveHeader::LinkPartner(CurveHeader* other) {
  partner = other;
  other->partner = this;
}

void RandomCurveHeader::Initialize(CurvePlayer* owner, std::uint8_t index, std::uint16_t count,
                                   const std::byte* firstKey, const std::int32_t* times,
                                   std::uint16_t stride) {
  CurveHeader::Initialize(owner, index, count, firstKey, times, stride);
  isRandom = 1;
  source = nullptr;
  sourceState = nullptr;
  binding = nullptr;
}

void RandomCurveHeader::SetRandomSource(const RandomSource* randomSource, const RandomBinding* randomBinding,
                                        void* state) {
  source = randomSource;
  binding = randomBinding;
  sourceState = state;
}

const GraphType* RandomCurveHeader::PartnerType() const {
  return partner != nullptr && partner->player != nullptr ? partner->player->GetCurveType() : nullptr;
}

const std::byte* RandomCurveHeader::PartnerCurrentKey() const {
  const int key = partner->currentKey < 0 ? 0 : partner->currentKey;
  return partner->keys + static_cast<std::ptrdiff_t>(key) * static_cast<std::int16_t>(partner->keyStride);
}

float RandomCurveHeader::PartnerTimeInKey() const {
  return partner->timeInKey;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
