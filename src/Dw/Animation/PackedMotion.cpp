#include "src/Dw/Animation/PackedMotion.h"

#include <cstring>

#include "src/Dw/Animation/ByteReader.h"
#include "src/Dw/Animation/CurveCodecs.h"
#include "src/Dw/Animation/MotionCurveContainer.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {

constexpr std::size_t kMotionTable = 16;
constexpr std::size_t kRecordHead = 8;

std::uint16_t Swap16(std::uint16_t v) {
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

// Reads a field as stored now (big-endian before conversion).
template <class T>
T Get(const std::uint8_t* p, bool big) {
  T v = LoadUnaligned<T>(p);
  if (!big) return v;
  if constexpr (sizeof(T) == 2)
    return static_cast<T>(Swap16(static_cast<std::uint16_t>(v)));
  else
    return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(v)));
}

void Flip(std::uint8_t* p, std::size_t n) {
  for (std::size_t i = 0; i < n / 2; ++i) std::swap(p[i], p[n - 1 - i]);
}

bool IsRotationRecord(std::uint8_t type) {
  return type == kPackedRotation || type == kPackedRotationAlt;
}

std::size_t Align4(std::size_t v) {
  return (v + 3) & ~std::size_t{3};
}

// Length of the record at `rec` (fields big-endian when `big`), 0 when it
// does not fit in [rec, end). `convert` swaps its fields in place. A null
// `end` measures a record of a block that was checked when it was converted.
std::size_t Record(std::uint8_t* rec, const std::uint8_t* end, bool big, bool convert) {
  const std::size_t avail = end != nullptr ? static_cast<std::size_t>(end - rec) : SIZE_MAX;
  if (avail < kRecordHead) return 0;
  const std::uint8_t type = rec[3];
  const std::uint16_t count = Get<std::uint16_t>(rec + 4, big);
  std::size_t length = 0;
  if (IsRotationRecord(type)) {
    const std::size_t blocks = count & 0x7F;
    if (blocks == 0 || avail < kRecordHead + blocks) return 0;
    std::size_t keys = 0;
    for (std::size_t b = 0; b < blocks; ++b) keys += rec[kRecordHead + b];
    if (keys == 0) return 0;
    length = kRecordHead + Align4(blocks) + 6 * keys;
    if (avail < length) return 0;
    if (convert)
      for (std::size_t k = 0; k < keys; ++k) Flip(rec + kRecordHead + Align4(blocks) + 6 * k, 6);
  } else if (type >= kPackedTranslationCompressedX && type <= kPackedScaleCompressedZ) {
    const std::size_t segments = count & 0x7FFF;
    const std::size_t vb = (count & 0x8000) != 0 ? 2 : 1;
    if (segments == 0 || avail < 16 + segments) return 0;
    std::size_t data = 0;
    for (std::size_t s = 0; s < segments; ++s) {
      if (rec[16 + s] == 0) return 0;
      data += rec[16 + s] * (1 + vb);
    }
    length = Align4(16 + segments + data);
    if (avail < length) return 0;
    if (convert) {
      Flip(rec + 8, 4);
      Flip(rec + 12, 4);
      if (vb == 2) {
        std::uint8_t* p = rec + 16 + segments;
        for (std::size_t s = 0; s < segments; ++s) {
          const std::size_t n = rec[16 + s];
          for (std::size_t k = 0; k < n; ++k) Flip(p + n + 2 * k, 2);
          p += n * 3;
        }
      }
    }
  } else if (type >= kPackedTranslationConstantX && type <= kPackedScaleConstantZ) {
    length = 12;
    if (avail < length) return 0;
    if (convert) Flip(rec + 8, 4);
  } else if (type >= kPackedTranslationLinearX && type <= kPackedTranslationLinearZ) {
    length = kRecordHead + 6 * std::size_t{count};
    if (avail < length) return 0;
    if (convert) {
      for (std::size_t k = 0; k < count; ++k) Flip(rec + 8 + 4 * k, 4);
      for (std::size_t k = 0; k < count; ++k) Flip(rec + 8 + 4 * std::size_t{count} + 2 * k, 2);
    }
  } else {
    return 0;  // no length is known for other types
  }
  if (convert) {
    Flip(rec, 2);
    Flip(rec + 4, 2);
  }
  return length;
}

// Marks [offset, offset + length) of the block as one structure's bytes;
// false when any of them already belongs to another. Conversion swaps
// fields in place, so two structures sharing bytes would be swapped twice
// (or read half-converted) and no longer be what the check saw.
bool Claim(std::vector<bool>& claimed, std::size_t offset, std::size_t length) {
  for (std::size_t i = offset; i < offset + length; ++i) {
    if (claimed[i]) return false;
    claimed[i] = true;
  }
  return true;
}

// Checks the block (convert false) or converts a checked one (true).
bool Walk(std::uint8_t* block, std::size_t size, bool convert) {
  const std::uint8_t* end = block + size;
  if (size < kMotionTable) return false;
  const std::size_t motions = block[0];
  if (size < kMotionTable + 8 * motions) return false;
  std::vector<bool> claimed(convert ? 0 : size, false);
  const auto claim = [&](const std::uint8_t* at, std::size_t length) {
    return convert || Claim(claimed, static_cast<std::size_t>(at - block), length);
  };
  if (!claim(block, kMotionTable + 8 * motions)) return false;
  for (std::size_t m = 0; m < motions; ++m) {
    std::uint8_t* entry = block + kMotionTable + 8 * m;
    const std::uint32_t table = Get<std::uint32_t>(entry, true);
    const std::uint32_t lists = Get<std::uint32_t>(entry + 4, true);
    if (table > size || (size - table) / 8 < lists) return false;
    for (std::uint32_t l = 0; l < lists; ++l) {
      std::uint8_t* list = block + table + 8 * l;
      if (!claim(list, 8)) return false;
      const std::uint32_t first = Get<std::uint32_t>(list, true);
      if (first > size) return false;
      std::uint8_t* rec = block + first;
      const bool rotationList = (list[7] & kPackedListRotation) != 0;
      for (int c = 0; c <= list[6]; ++c) {
        // The evaluator reads a list's records by the list's flag alone: a
        // rotation record in a translation list would pick no pose lane, a
        // channel record in a rotation list would be read as key blocks.
        const std::size_t length = Record(rec, end, true, convert);
        if (length == 0 || IsRotationRecord(rec[3]) != rotationList || !claim(rec, length)) return false;
        rec += length;
      }
      if (convert) {
        Flip(list, 4);
        Flip(list + 4, 2);
      }
    }
    if (convert) {
      Flip(entry, 4);
      Flip(entry + 4, 4);
    }
  }
  return true;
}

float ChannelValue(const std::uint8_t* rec, float frame) {
  const std::uint8_t type = rec[3];
  const std::uint16_t count = LoadUnaligned<std::uint16_t>(rec + 4);
  if (type >= kPackedTranslationConstantX && type <= kPackedScaleConstantZ)
    return LoadUnaligned<float>(rec + 8);
  if (type >= kPackedTranslationLinearX) {
    const int n = count;
    if (n == 0) return 0.0f;
    const auto v = [&](int i) { return LoadUnaligned<float>(rec + 8 + 4 * i); };
    const auto t = [&](int i) {
      return static_cast<float>(LoadUnaligned<std::int16_t>(rec + 8 + 4 * n + 2 * i));
    };
    if (frame <= t(0)) return v(0);
    if (frame >= t(n - 1)) return v(n - 1);
    for (int a = 0; a + 1 < n; ++a)
      if (t(a) <= frame && frame < t(a + 1))
        return v(a) + (v(a + 1) - v(a)) * (frame - t(a)) / (t(a + 1) - t(a));
    return v(0);
  }
  CompressedChannel c;
  c.segments = count & 0x7FFF;
  c.wide = (count & 0x8000) != 0;
  c.offset = LoadUnaligned<float>(rec + 8);
  c.scale = LoadUnaligned<float>(rec + 12);
  c.counts = rec + 16;
  return c.Evaluate(frame, true);
}

}  // namespace

bool ConvertPackedBlock(std::uint8_t* block, std::size_t size) {
  if (block == nullptr || !Walk(block, size, false)) return false;
  return Walk(block, size, true);
}

std::uint32_t PackedMotionCount(const std::uint8_t* block) {
  return block != nullptr ? block[0] : 0;
}

std::vector<PackedList> PackedLists(const std::uint8_t* block, std::uint32_t motion) {
  std::vector<PackedList> out;
  if (block == nullptr || motion >= block[0]) return out;
  const std::uint8_t* entry = block + kMotionTable + 8 * motion;
  const std::uint32_t table = LoadUnaligned<std::uint32_t>(entry);
  const std::uint32_t lists = LoadUnaligned<std::uint32_t>(entry + 4);
  for (std::uint32_t l = 0; l < lists; ++l) {
    const std::uint8_t* list = block + table + 8 * l;
    out.push_back(PackedList{block + LoadUnaligned<std::uint32_t>(list), list[6] + 1,
                             (list[7] & kPackedListRotation) != 0});
  }
  return out;
}

namespace {
std::size_t ConvertedLength(const std::uint8_t* rec) {
  return Record(const_cast<std::uint8_t*>(rec), nullptr, false, false);
}
}  // namespace

std::vector<std::uint16_t> BuildChannelMap(const std::uint8_t* block, JointBindingTable& table,
                                           const IMotionCurveContainer& container) {
  std::vector<std::uint16_t> map;
  table.ResetSearch();
  for (std::uint32_t m = 0; m < PackedMotionCount(block); ++m) {
    for (const PackedList& list : PackedLists(block, m)) {
      const std::size_t base = map.size();
      map.resize(base + static_cast<std::size_t>(list.Reserved()), JointBindingTable::kNone);
      const std::uint8_t* rec = list.first;
      for (int c = 0; c < list.channels; ++c) {
        const std::uint16_t id = LoadUnaligned<std::uint16_t>(rec);
        const char* name = container.FindSecondNameById(m, id);
        std::uint16_t index = table.FindJointIndex(name, id);
        if (index >= table.JointLimit()) index = JointBindingTable::kNone;
        map[base + static_cast<std::size_t>(c)] = index;
        rec += ConvertedLength(rec);
      }
    }
  }
  return map;
}

namespace {

// Rotation channels evaluated a few at a time: their keys decoded and their
// slerps run side by side, so that one channel's long arithmetic chain
// overlaps the next one's. Each pose is read before any of the batch is
// written, so a joint met twice flushes the batch first and keeps the
// one-by-one order.
class RotationBatch {
 public:
  void Add(const QuantizedChannel& q, float frame, float* rotation, float weight, bool additive,
           QuantizedKeyPairCache* cache) {
    for (int i = 0; i < count_; ++i)
      if (target_[i] == rotation) {
        Flush(weight, additive);
        break;
      }
    if (count_ == kSize) Flush(weight, additive);
    const int i = count_++;
    target_[i] = rotation;
    pose_[i] = Quaternion{rotation[0], rotation[1], rotation[2], rotation[3]};
    if (q.Interpolation(frame, &left_[keyed_], &right_[keyed_], &factor_[keyed_], cache))
      slot_[keyed_++] = i;
    else
      value_[i] = left_[keyed_];
  }

  void Flush(float weight, bool additive) {
    if (count_ == 0) return;
    SlerpBatch(left_, right_, factor_, left_, keyed_);
    for (int k = 0; k < keyed_; ++k) value_[slot_[k]] = left_[k];
    if (additive) {
      for (int i = 0; i < count_; ++i)
        value_[i] = QuaternionMultiply(pose_[i], Slerp(Quaternion{}, value_[i], weight));
    } else {
      for (int i = 0; i < count_; ++i) weights_[i] = weight;
      SlerpBatch(pose_, value_, weights_, value_, count_);
    }
    for (int i = 0; i < count_; ++i) std::memcpy(target_[i], &value_[i], sizeof value_[i]);
    count_ = 0;
    keyed_ = 0;
  }

 private:
  static constexpr int kSize = 8;
  int count_ = 0;
  int keyed_ = 0;
  float* target_[kSize] = {};
  Quaternion pose_[kSize];
  Quaternion value_[kSize];
  Quaternion left_[kSize];
  Quaternion right_[kSize];
  float factor_[kSize] = {};
  float weights_[kSize] = {};
  int slot_[kSize] = {};
};

}  // namespace

void EvaluateList(const PackedList& list, JointBinding* joints, std::uint16_t jointCount, float frame,
                  float weight, bool additive, const std::uint16_t* map, QuantizedKeyPairCache* caches) {
  const std::uint8_t* rec = list.first;
  if (list.rotation) {
    RotationBatch batch;
    for (int c = 0; c < list.channels; ++c, rec += ConvertedLength(rec)) {
      const std::uint16_t j = map[c];
      if (j == JointBindingTable::kNone || j >= jointCount || joints[j].rotation == nullptr) continue;
      const std::uint16_t count = LoadUnaligned<std::uint16_t>(rec + 4);
      QuantizedChannel q;
      q.blocks = count & 0x7F;
      q.quadraticW = (count & 0x80) != 0;
      q.counts = rec + kRecordHead;
      q.keys = rec + kRecordHead + Align4(q.blocks);
      batch.Add(q, frame, joints[j].rotation, weight, additive, caches != nullptr ? caches + c : nullptr);
    }
    batch.Flush(weight, additive);
    return;
  }
  int c = 0;
  while (c < list.channels) {
    const std::uint16_t j = map[c];
    const bool usable = j != JointBindingTable::kNone && j < jointCount && joints[j].translation != nullptr &&
                        joints[j].scale != nullptr && joints[j].joint != nullptr;
    float t[4] = {0, 0, 0, 0}, s[4] = {0, 0, 0, 0};
    if (usable && !additive) {
      std::memcpy(t, joints[j].joint->GetInitialTranslation(), sizeof t);
      std::memcpy(s, joints[j].joint->GetInitialScale(), sizeof s);
    }
    // One group: consecutive channels of the same joint.
    while (c < list.channels && map[c] == j) {
      if (usable) {
        const std::uint8_t type = rec[3];
        const float v = ChannelValue(rec, frame);
        int lane = 0;
        if (type <= kPackedScaleCompressedZ)
          lane = type - kPackedTranslationCompressedX;
        else if (type <= kPackedScaleConstantZ)
          lane = type - kPackedTranslationConstantX;
        else
          lane = type - kPackedTranslationLinearX;
        if (lane < 3)
          t[lane] = v;
        else
          s[lane - 3] = v;
      }
      rec += ConvertedLength(rec);
      ++c;
    }
    if (!usable) continue;
    float* pt = joints[j].translation;
    float* ps = joints[j].scale;
    if (!additive) {
      for (int i = 0; i < 4; ++i) {
        pt[i] = pt[i] * (1.0f - weight) + t[i] * weight;
        ps[i] = ps[i] * (1.0f - weight) + s[i] * weight;
      }
    } else {
      for (int i = 0; i < 3; ++i) {
        pt[i] += weight * t[i];
        ps[i] *= 1.0f + weight * s[i];
      }
      pt[3] = 1.0f;
      ps[3] = 1.0f;
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
