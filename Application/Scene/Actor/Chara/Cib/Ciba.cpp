#include "Application/Scene/Actor/Chara/Cib/Ciba.h"

#include <emmintrin.h>

namespace Application::Scene::Actor::Chara::Cib {

namespace {

constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kEntriesOffset = 4;
constexpr std::uint32_t kNameSize = 4;    // 3 characters; byte 3 becomes the terminator
constexpr short kMagnitudeMask = 0x7FFF;  // bits 0-14; bit 15 is the sign

// One attach entry: its six 16-bit transform values (lanes 2-7) from
// sign-magnitude to two's complement, lanes 0-1 (index and scale) kept. Per
// lane: m = the sign spread over the lane, result = ((v & 0x7FFF) ^ m) - m,
// which is the magnitude for m = 0 and minus it for m = -1.
void ConvertEntry(std::uint8_t* entry) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry));
  const __m128i sign = _mm_srai_epi16(v, 15);
  const __m128i magnitude = _mm_and_si128(v, _mm_set1_epi16(kMagnitudeMask));
  const __m128i converted = _mm_sub_epi16(_mm_xor_si128(magnitude, sign), sign);
  const __m128i transformLanes = _mm_setr_epi16(0, 0, -1, -1, -1, -1, -1, -1);
  const __m128i result =
      _mm_or_si128(_mm_and_si128(transformLanes, converted), _mm_andnot_si128(transformLanes, v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(entry), result);
}

}  // namespace

Ciba::Ciba(RecordNode* node) : bytes_(node, kHeaderSize) {
  if (!bytes_.IsPresent()) return;
  count_ = (bytes_.Size() - kHeaderSize) / kRecordSize;
  if (bytes_.IsPrepared()) return;
  std::uint8_t* const data = bytes_.Data();  // nothing moves the block while it is prepared
  for (std::uint32_t r = 0; r < count_; ++r) {
    const std::uint32_t record = kHeaderSize + r * kRecordSize;
    for (std::uint32_t e = 0; e < kSlotCount * kStateCount; ++e) {
      ConvertEntry(data + record + kEntriesOffset + e * kEntrySize);
    }
    data[record + kNameSize - 1] = 0;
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
