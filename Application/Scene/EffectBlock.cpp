#include "Application/Scene/EffectBlock.h"

#include <cstring>
#include <utility>
#include <vector>

namespace Application::Scene {

namespace {

using Yorb::Misc::MutableInPlace;

std::uint32_t Swap32(std::uint32_t v) {
  return __builtin_bswap32(v);
}

// Attribute value types of model section 11 and the size each value swaps as.
std::uint32_t AttributeValueSize(std::uint8_t type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
      return 4;
    case 3:
    case 4:
    case 7:
    case 9:
      return 2;
    default:
      return 0;  // 5, 6, 8 and unknown types are bytes
  }
}

// One walk over a block (working on a copy, see Prepare).
class BlockWalker {
 public:
  BlockWalker(std::uint8_t* data, std::size_t size, std::uint32_t sections)
      : view_(data, size), sections_(sections) {}

  bool Fail(const std::string& message) {
    if (error_.empty()) error_ = "effect block: " + message;
    return false;
  }
  const std::string& Error() const { return error_; }
  bool Foreign() const { return foreign_; }
  std::uint64_t Size() const { return view_.Size(); }

  bool Inside(std::uint64_t offset, std::uint64_t bytes) const { return view_.Contains(offset, bytes); }

  // Reverses `count` values of `width` bytes at offset (only in foreign
  // order); false when the range leaves the block.
  bool Reverse(std::uint64_t offset, std::uint64_t count, std::uint32_t width, const char* what) {
    if (count != 0 && (width == 0 || count > Size() / width))
      return Fail(std::string(what) + " runs past the end");
    if (!Inside(offset, count * width)) return Fail(std::string(what) + " lies outside the block");
    if (!foreign_) return true;
    std::uint8_t* p = view_.Base() + offset;
    for (std::uint64_t i = 0; i < count; ++i, p += width) {
      for (std::uint32_t a = 0, b = width - 1; a < b; ++a, --b) std::swap(p[a], p[b]);
    }
    return true;
  }
  bool R16(std::uint64_t offset, std::uint64_t count = 1) {
    return Reverse(offset, count, 2, "16-bit field");
  }
  bool R32(std::uint64_t offset, std::uint64_t count = 1) {
    return Reverse(offset, count, 4, "32-bit field");
  }

  std::uint32_t U32(std::uint64_t offset) const {
    std::uint32_t v = 0;
    view_.Read(static_cast<std::uint32_t>(offset), v);
    return v;
  }
  std::uint16_t U16(std::uint64_t offset) const {
    std::uint16_t v = 0;
    view_.Read(static_cast<std::uint32_t>(offset), v);
    return v;
  }
  std::uint8_t U8(std::uint64_t offset) const {
    std::uint8_t v = 0;
    view_.Read(static_cast<std::uint32_t>(offset), v);
    return v;
  }

  // Fills a pointer field with the block offset of its target, which must
  // hold `bytes` bytes inside the block.
  bool SetPointer(std::uint64_t field, std::int64_t target, std::uint64_t bytes) {
    if (!Inside(field, 4)) return Fail("pointer field lies outside the block");
    if (target <= 0 || !Inside(static_cast<std::uint64_t>(target), bytes))
      return Fail("pointer target at " + std::to_string(target) + " lies outside the block");
    view_.Write(static_cast<std::uint32_t>(field), static_cast<std::uint32_t>(target));
    return true;
  }

  // Header and section tables; afterwards Element(s, i) answers the offsets.
  bool ReadTables() {
    if (Size() < kEffectBlockHeaderSize) return Fail("shorter than its header");
    if (Size() > 0xFFFFFFFFull) return Fail("larger than 32-bit offsets can address");
    std::uint32_t mark = U32(0);
    if (mark != kEffectBlockMark && mark != Swap32(kEffectBlockMark)) return Fail("no byte-order mark");
    foreign_ = view_.Base()[0] != 1;
    NormalizeEffectBlockHeader(reinterpret_cast<std::uint32_t*>(view_.Base()));
    const std::uint64_t counts = kEffectBlockHeaderSize;
    const std::uint64_t firsts = counts + 4ull * sections_;
    const std::uint64_t table = firsts + 4ull * sections_;
    if (!R32(counts, sections_) || !R32(firsts, sections_)) return false;
    total_ = 0;
    for (std::uint32_t s = 0; s < sections_; ++s) total_ += U32(counts + 4ull * s);
    if (!Reverse(table, total_, 4, "offset table")) return false;
    for (std::uint32_t s = 0; s < sections_; ++s) {
      std::uint64_t first = U32(firsts + 4ull * s);
      if (first + U32(counts + 4ull * s) > total_)
        return Fail("section " + std::to_string(s) + " reaches past the offset table");
    }
    counts_ = counts;
    firsts_ = firsts;
    table_ = table;
    return true;
  }

  std::uint32_t Count(std::uint32_t section) const { return U32(counts_ + 4ull * section); }
  // Element offset, 0 for none; checked to leave `minimum` bytes in the block.
  bool Element(std::uint32_t section, std::uint32_t index, std::uint64_t minimum, std::uint64_t& at) {
    at = U32(table_ + 4ull * (U32(firsts_ + 4ull * section) + index));
    if (at == 0) return true;
    if (!Inside(at, minimum))
      return Fail("element " + std::to_string(index) + " of section " + std::to_string(section) +
                  " lies outside the block");
    return true;
  }

  // Calls fn(elementOffset) for every present element of the section.
  template <class Fn>
  bool EachElement(std::uint32_t section, std::uint64_t minimum, Fn fn) {
    const std::uint32_t count = Count(section);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint64_t e = 0;
      if (!Element(section, i, minimum, e)) return false;
      if (e != 0 && !fn(e)) return false;
    }
    return true;
  }

 private:
  MutableInPlace view_;
  std::uint32_t sections_;
  bool foreign_ = false;
  std::uint64_t total_ = 0;
  std::uint64_t counts_ = 0;
  std::uint64_t firsts_ = 0;
  std::uint64_t table_ = 0;
  std::string error_;
};

bool WalkInstance(BlockWalker& w) {
  if (!w.EachElement(7, 86, [&](std::uint64_t e) { return w.R32(e, 21) && w.R16(e + 84); })) return false;
  for (std::uint32_t s = 8; s <= 10; ++s) {
    bool ok = w.EachElement(s, 32, [&](std::uint64_t e) {
      if (!w.R32(e) || !w.R16(e + 4)) return false;
      const std::uint64_t n = w.U32(e);
      for (std::uint64_t k = 0; k < 6; ++k)
        if (!w.SetPointer(e + 8 + 4 * k, static_cast<std::int64_t>(e + 32 + 4 * n * k), 4 * n)) return false;
      return w.R32(e + 32, 6 * n);
    });
    if (!ok) return false;
  }
  for (std::uint32_t s = 11; s <= 13; ++s) {
    bool ok = w.EachElement(
        s, 8, [&](std::uint64_t e) { return w.R32(e) && w.R16(e + 4) && w.R16(e + 8, w.U32(e)); });
    if (!ok) return false;
  }
  return true;
}

bool WalkAnimation(BlockWalker& w) {
  if (!w.EachElement(1, 8, [&](std::uint64_t e) {
        return w.R32(e) && w.R32(e + 4) && w.R32(e + 8, 2ull * w.U32(e + 4));
      }))
    return false;
  return w.EachElement(2, 32, [&](std::uint64_t e) {
    return w.R32(e) && w.R16(e + 4) && w.R32(e + 12, 3) && w.R16(e + 24, 4) && w.R16(e + 32, w.U16(e + 4));
  });
}

bool WalkModelSection10(BlockWalker& w, std::uint64_t e) {
  if (!w.R32(e, 3) || !w.R16(e + 18, 3)) return false;
  const std::uint64_t b = w.U32(e + 4);
  const std::uint64_t a = w.U32(e + 8);
  const std::int64_t d = static_cast<std::int16_t>(w.U16(e + 18));
  // The descriptors, then the sum of their byte lengths.
  if (a > w.Size() / 8 || !w.Inside(e + 36, 8 * a)) return w.Fail("descriptor table lies outside the block");
  std::uint64_t lengths = 0;
  for (std::uint64_t i = 0; i < a; ++i) {
    if (!w.R32(e + 36 + 8 * i + 4)) return false;
    lengths += w.U32(e + 36 + 8 * i + 4);
  }
  const std::int64_t values = static_cast<std::int64_t>(e + 36 + 8 * a);
  const std::int64_t indices = static_cast<std::int64_t>(e) + d;
  const std::uint64_t indexCount = a + 2 * b;
  if (!w.SetPointer(e + 24, static_cast<std::int64_t>(e + 36), 8 * a) ||
      !w.SetPointer(e + 28, values, lengths) || !w.SetPointer(e + 32, indices, 2 * indexCount))
    return false;
  return w.R32(static_cast<std::uint64_t>(values), lengths / 4) &&
         w.R16(static_cast<std::uint64_t>(indices), indexCount);
}

bool WalkModelSection11(BlockWalker& w, std::uint64_t e) {
  if (!w.R16(e, 5)) return false;
  const std::uint64_t records = w.U16(e + 2);
  const std::uint64_t stride = w.U16(e + 4);
  const std::uint64_t k = w.U16(e + 6);
  const std::uint64_t gap = w.U8(e + 15);
  const std::uint64_t descriptors = e + 28;
  const std::uint64_t offsets = descriptors + 8 * k;
  const std::uint64_t data = descriptors + 10 * k + gap;
  if (!w.SetPointer(e + 16, static_cast<std::int64_t>(descriptors), 8 * k) ||
      !w.SetPointer(e + 20, static_cast<std::int64_t>(offsets), 2 * k) ||
      !w.SetPointer(e + 24, static_cast<std::int64_t>(data), records * stride))
    return false;
  if (!w.R16(offsets, k)) return false;
  for (std::uint64_t i = 0; i < k; ++i)
    if (!w.R32(descriptors + 8 * i + 4)) return false;
  // Record data: each attribute's values, by type, in every record.
  for (std::uint64_t i = 0; i < k; ++i) {
    const std::uint64_t components = w.U8(descriptors + 8 * i);
    const std::uint32_t width = AttributeValueSize(w.U8(descriptors + 8 * i + 1));
    const std::int64_t offset = static_cast<std::int16_t>(w.U16(offsets + 2 * i));
    if (width == 0 || components == 0) continue;
    for (std::uint64_t r = 0; r < records; ++r) {
      const std::int64_t at = static_cast<std::int64_t>(data + r * stride) + offset;
      if (at < 0) return w.Fail("attribute offset points before the block");
      if (!w.Reverse(static_cast<std::uint64_t>(at), components, width, "attribute value")) return false;
    }
  }
  return true;
}

bool WalkModel(BlockWalker& w) {
  if (!w.EachElement(
          9, 12, [&](std::uint64_t e) { return w.R32(e, 2) && w.R16(e + 8) && w.R16(e + 12, w.U32(e + 4)); }))
    return false;
  if (!w.EachElement(10, 36, [&](std::uint64_t e) { return WalkModelSection10(w, e); })) return false;
  if (!w.EachElement(11, 28, [&](std::uint64_t e) { return WalkModelSection11(w, e); })) return false;
  bool ok = w.EachElement(12, 16, [&](std::uint64_t e) {
    if (!w.R32(e, 2) || !w.R16(e + 8)) return false;
    const std::uint64_t n = w.U32(e);
    const std::uint64_t array = e + 12 + w.U8(e + 11);
    return w.SetPointer(e + 12, static_cast<std::int64_t>(array), 2 * n) && w.R16(array, n);
  });
  if (!ok) return false;
  if (!w.EachElement(13, 8, [&](std::uint64_t e) { return w.R32(e, 2) && w.R16(e + 8, w.U32(e + 4)); }))
    return false;
  ok = w.EachElement(14, 36, [&](std::uint64_t e) {
    return w.R32(e, 2) && w.R32(e + 8, 6) && w.R16(e + 32) && w.R16(e + 36, 2ull * w.U32(e + 4));
  });
  if (!ok) return false;
  if (!w.EachElement(15, 86,
                     [&](std::uint64_t e) { return w.R32(e + 4) && w.R32(e + 8, 18) && w.R16(e + 80, 3); }))
    return false;
  ok = w.EachElement(
      16, 16, [&](std::uint64_t e) { return w.R32(e, 2) && w.R16(e + 8, 3) && w.R16(e + 16, w.U32(e + 4)); });
  if (!ok) return false;
  return w.EachElement(17, 2, [&](std::uint64_t e) { return w.R16(e); });
}

// Runs the walk on a copy, so that a block found malformed half-way is left
// exactly as it was; the result replaces the block only when all went well.
bool Prepare(void* block, std::size_t size, std::uint32_t sections, bool (*walk)(BlockWalker&),
             std::string* error) {
  if (block == nullptr) {
    if (error != nullptr) *error = "effect block: no block";
    return false;
  }
  std::vector<std::uint8_t> copy(static_cast<std::uint8_t*>(block), static_cast<std::uint8_t*>(block) + size);
  BlockWalker walker(copy.data(), copy.size(), sections);
  if (!walker.ReadTables() || !walk(walker)) {
    if (error != nullptr) *error = walker.Error();
    return false;
  }
  std::memcpy(block, copy.data(), size);
  if (error != nullptr) error->clear();
  return true;
}

}  // namespace

void NormalizeEffectBlockHeader(std::uint32_t* header) {
  std::uint32_t words[4];
  std::memcpy(words, header, sizeof words);
  if (words[0] == kEffectBlockMark) return;
  for (int i = 1; i < 4; ++i) words[i] = Swap32(words[i]);
  std::memcpy(header, words, sizeof words);
}

void ReadEffectBlockHeader(std::uint32_t out[4], const std::uint32_t* header) {
  std::memcpy(out, header, kEffectBlockHeaderSize);
  NormalizeEffectBlockHeader(out);
}

bool PrepareEffectInstanceBlock(void* block, std::size_t size, std::string* error) {
  return Prepare(block, size, kEffectInstanceSections, &WalkInstance, error);
}

bool PrepareEffectAnimationBlock(void* block, std::size_t size, std::string* error) {
  return Prepare(block, size, kEffectAnimationSections, &WalkAnimation, error);
}

bool PrepareEffectModelBlock(void* block, std::size_t size, std::string* error) {
  return Prepare(block, size, kEffectModelSections, &WalkModel, error);
}

const void* ResolveEffectPointer(const Yorb::Misc::InPlace& block, std::uint32_t fieldOffset) {
  std::uint32_t target = 0;
  if (!block.Read(fieldOffset, target) || target == 0) return nullptr;
  return block.Bytes(target, 0);
}

}  // namespace Application::Scene
