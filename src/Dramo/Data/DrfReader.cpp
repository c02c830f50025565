#include "src/Dramo/Data/DrfReader.h"

#include <bit>
#include <initializer_list>
#include <vector>

#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::Data {
namespace {

using Base::Misc::ReportError;

// Nested IK element tables deeper than this are refused (each level is a
// record of its own; real data nests two or three levels).
constexpr int kMaxNesting = 64;
constexpr std::uint8_t kFieldStart = 0x80;
constexpr std::uint8_t kKeptStart = 0x40;
// The marks of one 4-byte field as a word (copied, as they are written): the start
// (kFieldStart | 4), then 1, 2, 3.
constexpr std::uint32_t kFieldPattern32 = (kFieldStart | 4u) | (1u << 8) | (2u << 16) | (3u << 24);
// Self-relative 32-bit offsets reach no further.
constexpr std::size_t kLargestImage = 0x7FFFFFFF;

// Record kinds for the visited set.
enum RecordKind : std::uint32_t {
  kEntryRecord = 1,
  kShapeRecord,
  kForceRecord,
  kConstraintRecord,
  kIKRecord,
  kMeshRecord,
  kCollectionRecord,
  kTreeRecord,
  kFrameRecord,
  kLimitArrayRecord,
  kType3Record,
  kType5SubRecord,
  kType9Record,
  kType9SubRecordA,
  kType9SubRecordB,
};

std::uint32_t Swap32(std::uint32_t v) {
  return __builtin_bswap32(v);
}
std::uint16_t Swap16(std::uint16_t v) {
  return __builtin_bswap16(v);
}

// Walks an image the way the converter does, reading each field in the
// image's own order, checking every reference against the image and
// recording every field to convert. Two references reaching one record record
// its fields once; fields that overlap without being the same field make the
// image malformed.
class DrfWalker {
 public:
  DrfWalker(std::uint8_t* image, std::size_t size, bool foreign)
      : image_(image), size_(size), foreign_(foreign), marks_(size, 0) {}

  bool Walk() {
    if (!Inside(0, kDrfHeaderSize)) return Fail("header cut short", 0);
    if (!Field(8, 4) || !Keep(kDrfByteOrderOffset, 1) || !Field(14, 2) || !Field(16, 8) || !Field(24, 8))
      return false;
    std::size_t slots = 0;
    std::uint32_t count = 0;
    if (!Table(kDrfEntryTableOffset, slots, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t entry = 0;
      if (!SlotTarget(slots + 4u * i, entry)) return false;
      if (entry != 0 && !Entry(entry)) return false;
    }
    return error_ == nullptr;
  }

  // Reverses every recorded field and marks the image native.
  void Apply() {
    const std::uint8_t* marks = marks_.data();
    std::size_t at = 0;
    while (at < size_) {
      // Eight bytes at a time while they hold only whole 4-byte fields and
      // unrecorded bytes (most of an image): a 4-byte field's marks read as
      // kFieldPattern32, an unrecorded byte's as 0, and no other mark is 0
      // or completes that pattern, so each half is one or the other as a whole.
      if (at + sizeof(std::uint64_t) <= size_) {
        std::uint64_t word;
        std::memcpy(&word, marks + at, sizeof(word));
        if (word == 0) {
          at += sizeof(word);
          continue;
        }
        const auto low = static_cast<std::uint32_t>(word), high = static_cast<std::uint32_t>(word >> 32);
        if ((low == 0 || low == kFieldPattern32) && (high == 0 || high == kFieldPattern32)) {
          std::uint8_t* p = image_ + at;
          std::uint64_t v;
          std::memcpy(&v, p, sizeof(v));
          // Both halves reversed in place: the whole word reversed, then its
          // halves exchanged; an unrecorded half is kept as it was.
          const std::uint64_t swapped = std::rotr(__builtin_bswap64(v), 32);
          const std::uint64_t keep =
              (low == 0 ? 0x00000000FFFFFFFFull : 0) | (high == 0 ? 0xFFFFFFFF00000000ull : 0);
          v = (v & keep) | (swapped & ~keep);
          std::memcpy(p, &v, sizeof(v));
          at += sizeof(v);
          continue;
        }
      }
      const std::uint8_t mark = marks[at];
      if ((mark & kFieldStart) == 0) {
        ++at;
        continue;
      }
      const std::size_t bytes = mark & ~kFieldStart;
      std::uint8_t* p = image_ + at;
      if (bytes == 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        v = Swap32(v);
        std::memcpy(p, &v, 4);
      } else if (bytes == 2) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        v = Swap16(v);
        std::memcpy(p, &v, 2);
      } else {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        v = __builtin_bswap64(v);
        std::memcpy(p, &v, 8);
      }
      at += bytes;
    }
    // Nested blocks carry their own order flag: 1 - value.
    for (std::size_t at : flags_) image_[at] = static_cast<std::uint8_t>(1u - image_[at]);
    image_[kDrfByteOrderOffset] = 0;
  }

  const char* Error() const { return error_; }
  std::size_t ErrorAt() const { return errorAt_; }

 private:
  bool Fail(const char* what, std::size_t at) {
    if (error_ == nullptr) {
      error_ = what;
      errorAt_ = at;
    }
    return false;
  }

  bool Inside(std::size_t at, std::uint64_t bytes) const { return at <= size_ && bytes <= size_ - at; }

  std::uint32_t R32(std::size_t at) const {
    std::uint32_t v;
    std::memcpy(&v, image_ + at, 4);
    return foreign_ ? Swap32(v) : v;
  }
  std::uint16_t R16(std::size_t at) const {
    std::uint16_t v;
    std::memcpy(&v, image_ + at, 2);
    return foreign_ ? Swap16(v) : v;
  }
  // A byte some reader looks at (a kind, a flag, a switch): kept out of
  // every converted field, so that it reads the same before and after.
  std::uint8_t R8(std::size_t at) { return Keep(at, 1) ? image_[at] : 0; }

  // Marks bytes that must not change with the conversion (they are read, or
  // left unconverted as part of a record of an unknown kind): no converted
  // field may overlap them.
  bool Keep(std::size_t at, std::uint8_t bytes) {
    if (!Inside(at, bytes)) return Fail("field outside the image", at);
    std::uint8_t* m = marks_.data() + at;
    if (m[0] == (kKeptStart | bytes)) return true;
    for (std::size_t k = 0; k < bytes; ++k) {
      if (m[k] != 0) return Fail("two records overlap", at);
    }
    m[0] = kKeptStart | bytes;
    for (std::size_t k = 1; k < bytes; ++k) m[k] = static_cast<std::uint8_t>(k);
    return true;
  }

  // Records one field of 2, 4 or 8 bytes: its first byte's mark is
  // kFieldStart | size, the others count 1, 2, ... The same field recorded
  // again is accepted; any other overlap is not.
  bool Field(std::size_t at, std::uint8_t bytes) {
    if (!Inside(at, bytes)) return Fail("field outside the image", at);
    std::uint8_t* m = marks_.data() + at;
    if (bytes == 4) {
      std::uint32_t current;
      std::memcpy(&current, m, 4);
      if (current == kFieldPattern32) return true;
      if (current != 0) return Fail("two records overlap", at);
      std::memcpy(m, &kFieldPattern32, 4);
      return true;
    }
    if (m[0] == (kFieldStart | bytes)) return true;
    for (std::size_t k = 0; k < bytes; ++k) {
      if (m[k] != 0) return Fail("two records overlap", at);
    }
    m[0] = kFieldStart | bytes;
    for (std::size_t k = 1; k < bytes; ++k) m[k] = static_cast<std::uint8_t>(k);
    return true;
  }

  // u32 fields at record + from, record + from + 4, ... record + to.
  bool U32s(std::size_t record, std::size_t from, std::size_t to) {
    for (std::size_t at = from; at <= to; at += 4) {
      if (!Field(record + at, 4)) return false;
    }
    return true;
  }

  bool Byte(std::size_t at) { return Keep(at, 1); }

  // First visit of a record: true; later visits (shared records, cycles): false.
  bool FirstVisit(std::size_t at, RecordKind kind) {
    if (at >= size_) return true;  // the record's own checks refuse it
    if (visited_.empty()) visited_.assign(size_, 0);
    const auto bit = static_cast<std::uint16_t>(1u << kind);
    if (visited_[at] & bit) return false;
    visited_[at] = static_cast<std::uint16_t>(visited_[at] | bit);
    return true;
  }

  // A self-relative offset field; target 0 for none.
  bool Offset(std::size_t at, std::size_t& target) {
    if (!Field(at, 4)) return false;
    const auto value = static_cast<std::int32_t>(R32(at));
    target = 0;
    if (value == 0) return true;
    const std::int64_t to = static_cast<std::int64_t>(at) + value;
    if (to < 0 || static_cast<std::uint64_t>(to) >= size_) return Fail("offset outside the image", at);
    target = static_cast<std::size_t>(to);
    return true;
  }

  // An offset to a NUL-terminated string (or none).
  bool String(std::size_t at) {
    std::size_t text = 0;
    if (!Offset(at, text)) return false;
    if (text == 0) return true;
    if (std::memchr(image_ + text, 0, size_ - text) == nullptr) return Fail("string runs past the image", at);
    return true;
  }

  // {offset, count} of count elements of stride bytes.
  bool Array(std::size_t at, std::size_t stride, std::size_t& first, std::uint32_t& count) {
    if (!Offset(at, first) || !Field(at + 4, 4)) return false;
    count = R32(at + 4);
    if (count == 0) return true;
    if (first == 0) return Fail("array without data", at);
    if (!Inside(first, static_cast<std::uint64_t>(count) * stride))
      return Fail("array runs past the image", at);
    return true;
  }

  // {offset, count} of count offset slots; each slot is recorded.
  bool Table(std::size_t at, std::size_t& slots, std::uint32_t& count) {
    if (!Array(at, 4, slots, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!Field(slots + 4u * i, 4)) return false;
    }
    return true;
  }

  bool SlotTarget(std::size_t slot, std::size_t& target) { return Offset(slot, target); }

  // A u32 kind field for dispatch. In a foreign image, a kind the converter
  // skips must not read as a known kind once the image counts as native.
  bool KnownKind32(std::size_t at, std::uint32_t first, std::uint32_t last, std::uint32_t& kind) {
    if (!Inside(at, 4)) return Fail("record outside the image", at);
    kind = R32(at);
    if (kind >= first && kind <= last) return true;
    if (foreign_) {
      std::uint32_t raw;
      std::memcpy(&raw, image_ + at, 4);
      if (raw >= first && raw <= last) return Fail("kind of unknown byte order", at);
    }
    // An unknown kind stays unconverted and must keep reading as unknown.
    Keep(at, 4);
    return false;
  }

  template <typename Each>
  bool ForTable(std::size_t at, Each each) {
    std::size_t slots = 0;
    std::uint32_t count = 0;
    if (!Table(at, slots, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::size_t record = 0;
      if (!SlotTarget(slots + 4u * i, record)) return false;
      if (record != 0 && !each(record)) return false;
    }
    return true;
  }

  template <typename Each>
  bool ForArray(std::size_t at, std::size_t stride, Each each) {
    std::size_t first = 0;
    std::uint32_t count = 0;
    if (!Array(at, stride, first, count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!each(first + stride * i)) return false;
    }
    return true;
  }

  bool U32Array(std::size_t at) {
    return ForArray(at, 4, [this](std::size_t e) { return Field(e, 4); });
  }
  bool U16Array(std::size_t at) {
    return ForArray(at, 2, [this](std::size_t e) { return Field(e, 2); });
  }
  bool ShapeList(std::size_t at) {
    return ForTable(at, [this](std::size_t s) { return Shape(s); });
  }
  bool ForceTable(std::size_t at) {
    return ForTable(at, [this](std::size_t f) { return Force(f); });
  }
  bool ShapeReferences(std::size_t at) {
    return ForArray(at, kDrfShapeRefSize, [this](std::size_t e) {
      std::size_t shape = 0;
      if (!Offset(e, shape) || !Field(e + 4, 4) || !Field(e + 8, 4)) return false;
      return shape == 0 || Shape(shape);
    });
  }

  bool Entry(std::size_t e) {
    if (!FirstVisit(e, kEntryRecord)) return true;
    std::uint32_t type = 0;
    if (!KnownKind32(e, kDrfEntryRigidBody, kDrfEntryType9, type)) return error_ == nullptr;
    if (!Inside(e, kDrfEntryHeadSize)) return Fail("entry cut short", e);
    if (!Field(e, 4) || !String(e + 4) || !Field(e + 8, 4) || !Field(e + 16, 4)) return false;
    const std::uint8_t optional = R8(e + 13);
    switch (type) {
      case kDrfEntryRigidBody:
        if (!ShapeReferences(e + 24)) return false;
        if (optional >= 1 && !U32Array(e + 32)) return false;
        if (optional >= 2 &&
            !ForArray(e + 40, kDrfType1ExtraSize, [this](std::size_t x) { return Field(x, 4); }))
          return false;
        return true;
      case kDrfEntryType2:
        if (!ShapeReferences(e + 24)) return false;
        return optional < 1 || U32Array(e + 32);
      case kDrfEntryType3:
        return ForArray(e + 24, kDrfType3ElementSize,
                        [this](std::size_t x) { return U32s(x, 0, 72) && ShapeList(x + 76); }) &&
               ForTable(e + 32, [this](std::size_t r) { return Type3Record(r); });
      case kDrfEntryChain:
        if (!Byte(e + 48)) return false;
        return ForArray(e + 24, kDrfChainSize, [this](std::size_t c) { return Chain(c); }) &&
               ForceTable(e + 32) && ForTable(e + 40, [this](std::size_t c) { return Constraint(c); }) &&
               ForArray(e + 52, kDrfCapsuleChainSize, [this](std::size_t c) { return CapsuleChain(c); });
      case kDrfEntryType5:
        return ForArray(e + 24, kDrfType5ElementSize, [this](std::size_t x) { return Type5Element(x); }) &&
               ForceTable(e + 32);
      case kDrfEntryType6:
        return ShapeList(e + 24) && Field(e + 32, 4) && U32Array(e + 40) && U32Array(e + 48);
      case kDrfEntryIK:
        return ForTable(e + 24, [this](std::size_t x) { return IKElement(x, 0); }) && Field(e + 32, 4);
      case kDrfEntryClipping:
        return ShapeList(e + 24);
      case kDrfEntryType9:
        return ForTable(e + 24, [this](std::size_t r) { return Type9Record(r); });
      default:
        return true;
    }
  }

  bool Shape(std::size_t s) {
    if (!FirstVisit(s, kShapeRecord)) return true;
    std::uint32_t type = 0;
    if (!KnownKind32(s, kDrfShapeSphere, kDrfShapeThreePointPlane, type)) return error_ == nullptr;
    if (!Inside(s, kDrfShapeHeadSize)) return Fail("shape cut short", s);
    if (!Field(s, 4) || !Field(s + 4, 4) || !String(s + 8) || !U32s(s, 12, 36)) return false;
    switch (type) {
      case kDrfShapeSphere:
        return U32s(s, 40, 52) && Byte(s + 56);
      case kDrfShapeBox:
      case kDrfShapeType6:
        return U32s(s, 40, 48);
      case kDrfShapeCapsule:
        return U32s(s, 40, 56) && Byte(s + 60);
      case kDrfShapeCylinder:
        return U32s(s, 40, 44);
      case kDrfShapeEllipsoid:
        return U32s(s, 40, 60) && Byte(s + 64);
      case kDrfShapePlane:
        if (!U32s(s, 40, 48) || !Byte(s + 52)) return false;
        return (R8(s + 52) & 2) == 0 || Field(s + 56, 4);
      case kDrfShapeTriangleMesh: {
        std::size_t mesh = 0;
        if (!Offset(s + 40, mesh)) return false;
        return mesh == 0 || Mesh(mesh);
      }
      case kDrfShapeBoneCapsule:
        return String(s + 40) && U32s(s, 44, 68) && Byte(s + 72);
      case kDrfShapeThreePointPlane:
        return String(s + 40) && U32s(s, 44, 52) && String(s + 56) && U32s(s, 60, 80) && Byte(s + 84);
      default:  // lock plane and type 9: head only
        return true;
    }
  }

  bool Frame(std::size_t at) {
    std::size_t frame = 0;
    if (!Offset(at, frame)) return false;
    if (frame == 0 || !FirstVisit(frame, kFrameRecord)) return true;
    return U32s(frame, 0, 24);
  }

  bool LimitArray(std::size_t at) {
    return ForArray(at, kDrfLimitSize, [this](std::size_t l) { return Field(l, 2) && U32s(l, 4, 48); });
  }

  bool Chain(std::size_t c) {
    if (!U32s(c, 0, 4)) return false;
    if (!ForArray(c + 8, kDrfChainJointSize, [this](std::size_t j) {
          return String(j) && ShapeList(j + 4) && ForceTable(j + 12) && U32s(j, 20, 32);
        }))
      return false;
    if (!ShapeList(c + 16) || !U32s(c, 24, 36) || !Field(c + 44, 4) || !Field(c + 52, 4)) return false;
    if (!ForArray(c + 56, kDrfJointSettingsSize, [this](std::size_t k) {
          return U32s(k, 0, 12) && Field(k + 16, 2) && Field(k + 20, 4) && Frame(k + 24);
        }))
      return false;
    std::size_t limits = 0;
    if (!Offset(c + 64, limits)) return false;
    if (limits == 0 || !FirstVisit(limits, kLimitArrayRecord)) return true;
    return LimitArray(limits);
  }

  bool CapsuleChain(std::size_t c) {
    if (!U32s(c, 0, 4)) return false;
    if (!ForArray(c + 8, kDrfCapsuleJointSize, [this](std::size_t j) {
          return String(j) && ShapeList(j + 4) && ForceTable(j + 12) && U32s(j, 20, 44) && Frame(j + 52);
        }))
      return false;
    if (!ForArray(c + 16, kDrfSegmentSize,
                  [this](std::size_t g) { return U32s(g, 0, 16) && Field(g + 24, 4); }))
      return false;
    return Field(c + 24, 4) && ShapeList(c + 28) && U32s(c, 36, 52) && U32s(c, 60, 64) && U16Array(c + 68) &&
           LimitArray(c + 76);
  }

  bool Force(std::size_t f) {
    if (!FirstVisit(f, kForceRecord)) return true;
    if (!Byte(f + 12)) return Fail("force cut short", f);
    const std::uint8_t kind = R8(f + 12);
    if (kind != 1 && kind != 2 && kind != 3) return true;
    if (!U32s(f, 0, 4) || !String(f + 8)) return false;
    return kind == 2 ? U32s(f, 16, 68) : U32s(f, 16, 28);
  }

  bool Constraint(std::size_t c) {
    if (!FirstVisit(c, kConstraintRecord)) return true;
    if (!Inside(c + 8, 2)) return Fail("constraint cut short", c);
    const std::uint16_t kind = R16(c + 8);
    if (kind < 1 || kind > 3) {
      if (foreign_) {
        std::uint16_t raw;
        std::memcpy(&raw, image_ + c + 8, 2);
        if (raw >= 1 && raw <= 3) return Fail("kind of unknown byte order", c);
      }
      return Keep(c + 8, 2);
    }
    if (!U32s(c, 0, 4) || !Field(c + 8, 2) || !Field(c + 12, 2) || !Field(c + 14, 2)) return false;
    switch (kind) {
      case 1:
        return String(c + 16) && U32s(c, 20, 28);
      case 2:
        return Field(c + 16, 2) && Field(c + 18, 2) && U32s(c, 20, 24);
      default:
        return String(c + 16) && U32s(c, 20, 36);
    }
  }

  // The look-at and constraint-direction tables: each item is checked as an
  // element of its own kind and, since the IK readers take it as a chain-joint
  // entry, over the whole entry as well.
  bool ChainJointTable(std::size_t at, int depth) {
    return ForTable(at, [this, depth](std::size_t x) {
      if (!IKElement(x, depth + 1)) return false;
      if (!Inside(x, kDrfIKChainJointSize)) return Fail("IK chain joint cut short", x);
      return String(x + kDrfIKChainJointNameOffset) &&
             U32s(x, kDrfIKChainJointNameOffset + 4, kDrfIKChainJointLastWord);
    });
  }

  // Words the IK objects read as joint names: each is 0 or a terminated
  // string inside the image, whatever the element's kind makes of it.
  bool JointNames(std::size_t x, std::initializer_list<std::size_t> offsets) {
    for (std::size_t at : offsets) {
      if (!String(x + at)) return false;
    }
    return true;
  }

  // The nested items of kinds 10 and 11: the IK objects read three joint
  // names at 12, 16 and 20 of each.
  bool JointItemTable(std::size_t at, int depth) {
    return ForTable(at, [this, depth](std::size_t x) {
      if (!IKElement(x, depth + 1)) return false;
      if (!Inside(x, kDrfIKJointItemSize)) return Fail("IK joint item cut short", x);
      return JointNames(x, {12, 16, 20});
    });
  }

  bool IKElement(std::size_t x, int depth) {
    if (depth > kMaxNesting) return Fail("IK elements nested too deep", x);
    // An element nested inside itself would send its reader round for ever.
    for (std::size_t open : openIK_) {
      if (open == x) return Fail("IK elements nested in a cycle", x);
    }
    if (!FirstVisit(x, kIKRecord)) return true;
    openIK_.push_back(x);
    const bool ok = IKElementBody(x, depth);
    openIK_.pop_back();
    return ok;
  }

  bool IKElementBody(std::size_t x, int depth) {
    if (!Inside(x, 12)) return Fail("IK element cut short", x);
    const std::uint8_t kind = R8(x + 8);
    if (kind < 1 || kind > 11) return true;
    if (!String(x) || !Field(x + 4, 4)) return false;
    switch (kind) {
      case 1:
        return String(x + 12) && U32s(x, 16, 44) && JointNames(x, {16, 20});
      case 2: {
        if (!ChainJointTable(x + 12, depth) || !String(x + 20) || !U32s(x, 24, 108) || !String(x + 112) ||
            !U32s(x, 116, 132))
          return false;
        if ((R8(x + 10) & 1) == 0) return true;
        if (!Byte(x + 136)) return false;
        const std::uint8_t select = R8(x + 136);
        if ((select & 1) && !Field(x + 140, 4)) return false;
        if ((select & 2) && !U32s(x, 144, 152)) return false;
        if ((select & 16) && !U32s(x, 160, 164)) return false;
        return true;
      }
      case 3:
      case 5:
        return U32s(x, 12, 112);
      case 4:
        return ChainJointTable(x + 12, depth) && String(x + 20) && String(x + 24) && U32s(x, 28, 80);
      case 6:
        return U32s(x, 12, 136) && (R8(x + 9) == 0 || U32s(x, 148, 156)) && JointNames(x, {12, 16, 20, 24});
      case 7:
        return String(x + 12) && String(x + 16) && String(x + 20) && U32s(x, 24, 32);
      case 8:
        return String(x + 12) && String(x + 16) && Byte(x + 20);
      case 9:
        return U32s(x, 12, 104) && JointNames(x, {12, 16});
      case 10:
        return U32s(x, 12, 20) && JointNames(x, {12}) && JointItemTable(x + 24, depth);
      default:  // 11
        return U32s(x, 12, 16) && JointNames(x, {12}) && JointItemTable(x + 20, depth);
    }
  }

  bool Type3Record(std::size_t r) {
    if (!FirstVisit(r, kType3Record)) return true;
    if (!Inside(r, kDrfType3RecordSize)) return Fail("record cut short", r);
    if (R32(r + 8) != 1) {
      // The word stays unconverted, so it must not read as 1 once the image
      // is native (a second check would then walk the record).
      if (foreign_) {
        std::uint32_t raw;
        std::memcpy(&raw, image_ + r + 8, 4);
        if (raw == 1) return Fail("kind of unknown byte order", r);
      }
      return Keep(r + 8, 4);
    }
    return U32s(r, 0, 8) && Field(r + 12, 2) && Field(r + 14, 2) && U32s(r, 24, 68);
  }

  bool Type5Element(std::size_t x) {
    if (!ForTable(x, [this](std::size_t s) {
          if (!FirstVisit(s, kType5SubRecord)) return true;
          if (!Byte(s + 12)) return Fail("record cut short", s);
          const std::uint8_t kind = R8(s + 12);
          if (kind == 1) return U32s(s, 0, 8);
          if (kind == 2) return U32s(s, 0, 8) && U16Array(s + 16) && U32s(s, 24, 40);
          return true;
        }))
      return false;
    return ShapeList(x + 8) && U16Array(x + 16) && U16Array(x + 24) && U16Array(x + 32) && U16Array(x + 40) &&
           U16Array(x + 48) && U32s(x, 56, 92) && Field(x + 96, 2) && Field(x + 98, 2) && Field(x + 100, 2) &&
           Field(x + 102, 2);
  }

  bool Type9Record(std::size_t r) {
    if (!FirstVisit(r, kType9Record)) return true;
    if (!U32s(r, 0, 32)) return false;
    std::size_t a = 0, b = 0;
    if (!Offset(r + 36, a) || !Offset(r + 40, b)) return false;
    if (a != 0 && FirstVisit(a, kType9SubRecordA)) {
      if (!Byte(a)) return false;
      switch (R8(a)) {
        case 1:
          if (!U32s(a, 8, 28)) return false;
          break;
        case 2:
          if (!U32s(a, 8, 12)) return false;
          break;
        case 3:
        case 4:
          if (!U32s(a, 8, 20)) return false;
          break;
        default:
          break;
      }
    }
    if (b != 0 && FirstVisit(b, kType9SubRecordB)) {
      if (!Inside(b, 2)) return Fail("record cut short", b);
      const std::uint8_t kind = R8(b), flags = R8(b + 1);
      switch (kind) {
        case 0:
          return U32s(b, 4, 12);
        case 1:
          return U32s(b, 4, 44) && ((flags & 8) == 0 || Field(b + 48, 4));
        case 2:
          return U32s(b, 4, 96) && ((flags & 4) == 0 || U32s(b, 100, 108)) &&
                 ((flags & 8) == 0 || Field(b + 112, 4));
        case 3:
        case 4:
        case 5:
          return U32s(b, 4, 8);
        default:
          return true;
      }
    }
    return true;
  }

  // A block of bytes at block + (u32 at offsetField), relative to the block.
  bool Block(std::size_t block, std::size_t offsetField, std::uint64_t bytes, std::size_t& at) {
    at = block + R32(block + offsetField);
    if (bytes == 0) return true;
    if (!Inside(at, bytes)) return Fail("mesh block runs past the image", block + offsetField);
    return true;
  }

  template <typename Each>
  bool Elements(std::size_t at, std::uint64_t count, std::size_t stride, Each each) {
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!each(at + stride * i)) return false;
    }
    return true;
  }

  bool Mesh(std::size_t m) {
    if (!FirstVisit(m, kMeshRecord)) return true;
    if (!Inside(m, kDrfMeshHeaderSize)) return Fail("mesh data cut short", m);
    if (!Field(m + 8, 4) || !Field(m + 12, 2) || !U32s(m, 16, 60) || !U32s(m, 64, 92) || !U32s(m, 96, 100) ||
        !Field(m + 104, 2) || !Field(m + 106, 2) || !Field(m + 108, 2) || !Field(m + 112, 4) ||
        !Field(m + 120, 4))
      return false;
    if (!Keep(m + 14, 1)) return false;
    flags_.push_back(m + 14);
    const std::uint16_t version = R16(m + 12);
    std::size_t at = 0;
    const auto u32 = [this](std::size_t e) { return Field(e, 4); };
    const auto u16 = [this](std::size_t e) { return Field(e, 2); };
    if (!Block(m, 20, R32(m + 24), at) || !Elements(at, R32(m + 24) / 4, 4, u32)) return false;
    if (!Block(m, 28, R32(m + 32), at) || !Elements(at, R32(m + 32) / 2, 2, u16)) return false;
    std::size_t items = 0;
    const std::uint32_t itemBytes = R32(m + 40);
    if (!Block(m, 36, itemBytes, items) || !Elements(items, itemBytes / 4, 4, u32)) return false;
    const std::uint64_t vertexCount = R32(m + 60);
    if (!Block(m, 56, vertexCount * 12, at) || !Elements(at, vertexCount * 3, 4, u32)) return false;
    const std::uint64_t triangleCount = R32(m + 100);
    if (!Block(m, 96, triangleCount * 8, at) || !Elements(at, triangleCount * 4, 2, u16)) return false;
    // Triangles name vertices of this mesh only.
    for (std::uint64_t t = 0; t < triangleCount; ++t) {
      for (std::size_t k = 0; k < 3; ++k) {
        if (R16(at + 8 * t + 2 * k) >= vertexCount)
          return Fail("triangle names a missing vertex", at + 8 * t);
      }
    }
    meshTriangles_ = triangleCount;
    if (version < kDrfMeshArraysVersion) {
      // The arrays of later versions are absent: their count reads 0 once converted.
      zeroAfterConversion_.push_back(m + 108);
    } else {
      const std::uint64_t extra = R16(m + 108);
      if (!Block(m, 112, extra * 2, at) || !Elements(at, extra, 2, u16)) return false;
      if (!Block(m, 120, extra * 4, at) || !Elements(at, extra, 4, u32)) return false;
    }
    const std::uint32_t base = R32(m + 44);
    for (std::uint32_t k = 0; k < itemBytes / kDrfMeshItemSize; ++k) {
      const std::uint64_t collection =
          static_cast<std::uint64_t>(m) + base + R32(items + kDrfMeshItemSize * k);
      if (collection >= size_) return Fail("collection outside the image", items + kDrfMeshItemSize * k);
      if (!Collection(static_cast<std::size_t>(collection))) return false;
    }
    return true;
  }

  bool Collection(std::size_t c) {
    if (!FirstVisit(c, kCollectionRecord)) return true;
    if (!Inside(c, kDrfCollectionHeaderSize)) return Fail("collection cut short", c);
    if (!Field(c + 8, 2) || !U32s(c, 12, 44) || !U32s(c, 48, 56) || !Field(c + 60, 2) || !Field(c + 62, 2))
      return false;
    if (!Keep(c + 10, 1)) return false;
    flags_.push_back(c + 10);
    const std::uint64_t trees = R32(c + 48);
    std::size_t table = 0, second = 0;
    const auto u32 = [this](std::size_t e) { return Field(e, 4); };
    if (!Block(c, 52, trees * 4, table) || !Elements(table, trees, 4, u32)) return false;
    if (!Block(c, 56, trees * 4, second) || !Elements(second, trees, 4, u32)) return false;
    for (std::uint64_t k = 0; k < trees; ++k) {
      const std::uint64_t tree = static_cast<std::uint64_t>(c) + R32(table + 4 * k);
      if (tree >= size_) return Fail("tree outside the image", table + 4 * k);
      if (!Tree(static_cast<std::size_t>(tree))) return false;
    }
    return true;
  }

  bool Tree(std::size_t t) {
    if (!FirstVisit(t, kTreeRecord)) return true;
    if (!Inside(t, kDrfTreeHeaderSize)) return Fail("tree cut short", t);
    if (!U32s(t, 8, 24) || !U32s(t, 32, 60) || !Field(t + 64, 2) || !Field(t + 66, 2)) return false;
    if (!Keep(t + 28, 1)) return false;
    flags_.push_back(t + 28);
    const std::uint64_t nodes = R32(t + 12), indices = R32(t + 20);
    std::size_t at = 0;
    const auto u16 = [this](std::size_t e) { return Field(e, 2); };
    if (!Block(t, 16, nodes * kDrfTreeNodeSize, at) || !Elements(at, nodes * 8, 2, u16)) return false;
    if (!Block(t, 24, indices * 2, at) || !Elements(at, indices, 2, u16)) return false;
    for (std::uint64_t k = 0; k < indices; ++k) {
      if (R16(at + 2 * k) >= meshTriangles_) return Fail("tree names a missing triangle", at + 2 * k);
    }
    return true;
  }

 public:
  // Counts of later-version arrays that read 0 once the image is native.
  void ZeroOldCounts() {
    for (std::size_t at : zeroAfterConversion_) std::memset(image_ + at, 0, 2);
  }

 private:
  std::uint8_t* image_;
  std::size_t size_;
  bool foreign_;
  std::vector<std::uint8_t> marks_;
  std::vector<std::size_t> flags_;
  std::vector<std::size_t> zeroAfterConversion_;
  std::vector<std::uint16_t> visited_;  // per byte offset: a bit per record kind
  std::vector<std::size_t> openIK_;
  std::uint64_t meshTriangles_ = 0;  // triangles of the mesh being checked
  const char* error_ = nullptr;
  std::size_t errorAt_ = 0;
};

bool CheckAndConvert(std::uint8_t* image, std::size_t size) {
  if (size > kLargestImage) {
    ReportError("DRF data is damaged: %s (offset %zu)\n", "image too large", size);
    return false;
  }
  const bool foreign = image[kDrfByteOrderOffset] != 0;
  DrfWalker walker(image, size, foreign);
  if (!walker.Walk()) {
    ReportError("DRF data is damaged: %s (offset %zu)\n", walker.Error() ? walker.Error() : "unreadable",
                walker.ErrorAt());
    return false;
  }
  if (foreign) {
    walker.Apply();
    walker.ZeroOldCounts();
  }
  return true;
}

}  // namespace

std::uint8_t* CheckDrfHeader(std::uint8_t* image, std::size_t size) {
  if (image == nullptr) return nullptr;
  if (size < kDrfHeaderSize) {
    ReportError("DRF data is damaged: %s (offset %zu)\n", "header cut short", size);
    return nullptr;
  }
  std::uint32_t version = DrfRead<std::uint32_t>(image + kDrfVersionOffset);
  if (image[kDrfByteOrderOffset] != 0) version = Swap32(version);
  if (version > kDrfNewestVersion) {
    ReportError("DRFデータのバージョンが新しすぎます。%0xH\n", version);
    return nullptr;
  }
  if (version < kDrfOldestVersion) {
    ReportError("DRFデータのバージョンが古くて読み込めません。%0xH\n", version);
    return nullptr;
  }
  return CheckAndConvert(image, size) ? image : nullptr;
}

bool ConvertDrfByteOrder(std::uint8_t* image, std::size_t size) {
  if (image == nullptr || size < kDrfHeaderSize) return false;
  return CheckAndConvert(image, size);
}

bool EstimateDrfInstanceMemory(std::uint8_t* image, std::size_t size, std::uint32_t& bytes) {
  if (CheckDrfHeader(image, size) == nullptr) return false;
  const std::uint32_t count = DrfEntryCount(image);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = DrfEntryAt(image, i);
    if (entry == nullptr) continue;
    switch (DrfEntryTypeOf(entry)) {
      case kDrfEntryChain:
        bytes += kChainInstanceBytes;
        break;
      case kDrfEntryIK:
        bytes += kIKInstanceBytes;
        break;
      case kDrfEntryClipping:
        bytes += kClippingInstanceBytes;
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace YORB::Ulka::Engine::Dramo::Data
