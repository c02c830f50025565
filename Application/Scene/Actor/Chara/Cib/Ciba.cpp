#include "Application/Scene/Actor/Chara/Cib/Ciba.h"

namespace Application::Scene::Actor::Chara::Cib {

namespace {

constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kEntriesOffset = 4;
constexpr std::uint32_t kNameSize = 4;  // 3 characters; byte 3 becomes the terminator
constexpr std::uint32_t kTransformOffset = 4;  // six 16-bit values from entry byte 4
constexpr std::uint32_t kTransformValues = 6;
constexpr std::uint16_t kSignBit = 0x8000;

std::uint16_t FromSignMagnitude(std::uint16_t stored) {
  if ((stored & kSignBit) == 0) return stored;
  return static_cast<std::uint16_t>(-static_cast<std::int32_t>(stored & ~kSignBit & 0xFFFF));
}

}  // namespace

Ciba::Ciba(RecordNode* node) : bytes_(node, kHeaderSize) {
  if (!bytes_.IsPresent()) return;
  count_ = (bytes_.Size() - kHeaderSize) / kRecordSize;
  if (bytes_.IsPrepared()) return;
  for (std::uint32_t r = 0; r < count_; ++r) {
    const std::uint32_t record = kHeaderSize + r * kRecordSize;
    for (std::uint32_t e = 0; e < kSlotCount * kStateCount; ++e) {
      const std::uint32_t values = record + kEntriesOffset + e * kEntrySize + kTransformOffset;
      for (std::uint32_t v = 0; v < kTransformValues; ++v) {
        bytes_.PutU16(values + 2 * v, FromSignMagnitude(bytes_.U16(values + 2 * v)));
      }
    }
    bytes_.Data()[record + kNameSize - 1] = 0;
  }
  bytes_.SetPrepared();
}

bool Ciba::FindAttach(std::uint32_t slot, std::uint32_t state, const char* name, AttachParameter& out) const {
  if (slot >= kSlotCount || state >= kStateCount || !bytes_.IsPrepared() || name == nullptr) return false;
  for (std::uint32_t r = 0; r < count_; ++r) {
    const std::uint32_t record = kHeaderSize + r * kRecordSize;
    if (!bytes_.TextEquals(record, kNameSize, name)) continue;
    const std::uint32_t entry = record + kEntriesOffset + (2 * slot + state) * kEntrySize;
    out.index = bytes_.U16(entry);
    out.scale = Thousandths(bytes_.S16(entry + 2));
    for (int i = 0; i < 3; ++i) {
      out.position[i] = Thousandths(bytes_.S16(entry + 4 + 2 * i));
      out.rotation[i] = HundredthsOfDegreeToRadians(bytes_.S16(entry + 10 + 2 * i));
    }
    return true;
  }
  return false;
}

}  // namespace Application::Scene::Actor::Chara::Cib
