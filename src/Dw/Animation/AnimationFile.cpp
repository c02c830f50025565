#include "src/Dw/Animation/AnimationFile.h"

#include <cstring>

#include "src/Dw/Animation/ByteReader.h"
#include "src/Dw/Animation/FixedCurves.h"

namespace YORB::Ulka::Engine::Dw::Animation {

namespace {
constexpr std::size_t kMagicOffset = 4;
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kDirectoryOffset = 14;
constexpr std::size_t kCurveCountOffset = 48;
constexpr std::size_t kMinimumFileSize = 50;
constexpr std::uint8_t kMagicUpper[4] = {'M', 'T', 'B', ' '};
constexpr std::uint8_t kMagicLower[4] = {'m', 't', 'b', 0};
constexpr std::size_t kHeaderPayloadSize = 16;
constexpr std::size_t kPackedOffset = 16;
constexpr std::uint16_t kCurveCountMask = 0x0FFF;

bool ReadTable(ByteReader& r, std::vector<std::uint32_t>* out) {
  std::uint32_t n = 0;
  if (!r.Read(&n) || !r.Has(std::size_t{n} * 4)) return false;
  out->resize(n);
  for (auto& v : *out) r.Read(&v);
  return true;
}
}  // namespace

const char* AnimationFile::TextAt(std::uint32_t offset) const {
  if (offset >= size_) return nullptr;
  const void* nul = std::memchr(data_ + offset, 0, size_ - offset);
  return nul != nullptr ? reinterpret_cast<const char*>(data_ + offset) : nullptr;
}

bool AnimationFile::Parse(const std::uint8_t* data, std::size_t size) {
  *this = AnimationFile{};
  data_ = data;
  size_ = size;
  if (data == nullptr || size < kMinimumFileSize) return false;
  if (std::memcmp(data + kMagicOffset, kMagicUpper, 4) != 0 &&
      std::memcmp(data + kMagicOffset, kMagicLower, 4) != 0)
    return false;
  version_ = LoadUnaligned<std::uint32_t>(data + kVersionOffset);
  if (version_ < kMinimumVersion) return false;
  storedCurves_ = LoadUnaligned<std::uint16_t>(data + kCurveCountOffset) & kCurveCountMask;
  const std::uint16_t directory = LoadUnaligned<std::uint16_t>(data + kDirectoryOffset);
  ByteReader r(data, data + size);
  std::vector<std::uint32_t> nameOffsets, stringOffsets;
  if (!r.Skip(directory) || !ReadTable(r, &sections_) || !ReadTable(r, &nameOffsets) ||
      !ReadTable(r, &stringOffsets))
    return false;
  for (std::uint32_t offset : nameOffsets) {
    sectionNames_.push_back(TextAt(offset));
    if (sectionNames_.back() == nullptr) return false;
  }
  for (std::uint32_t offset : stringOffsets) {
    strings_.push_back(TextAt(offset));
    if (strings_.back() == nullptr) return false;
  }
  const std::size_t head = version_ >= kWideSectionVersion ? 16 : 4;
  for (std::uint32_t offset : sections_) {
    if (offset > size_ || size_ - offset < head) return false;
    const std::uint32_t nameIndex = LoadUnaligned<std::uint32_t>(data + offset);
    if (nameIndex >= sectionNames_.size()) return false;
    sectionNameIndex_.push_back(nameIndex);
  }
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const char* name = sectionNames_[sectionNameIndex_[s]];
    if (header_ == nullptr && std::strcmp(name, "Header") == 0) header_ = Payload(s);
    if (packedPayload_ == nullptr && std::strcmp(name, "SpuBinary") == 0) packedPayload_ = Payload(s);
  }
  if (header_ == nullptr || End() - header_ < static_cast<std::ptrdiff_t>(kHeaderPayloadSize)) return false;
  endFrame_ = LoadUnaligned<float>(header_ + 4);
  curveSections_ = LoadUnaligned<std::uint16_t>(header_ + 8);
  motionCount_ = LoadUnaligned<std::uint16_t>(header_ + 10);
  flags_ = header_[12];
  if (static_cast<std::size_t>(End() - header_) < kHeaderPayloadSize + 4 * std::size_t{motionCount_})
    return false;
  // The container counts motions in eight bits.
  if (motionCount_ > 0xFF) return false;
  for (std::uint16_t m = 0; m < motionCount_; ++m) {
    const std::uint32_t index = LoadUnaligned<std::uint32_t>(header_ + kHeaderPayloadSize + 4 * m);
    if (index >= sectionNames_.size()) return false;
    motionNames_.push_back(index);
  }
  accepted_ = true;
  return true;
}

const std::uint8_t* AnimationFile::Payload(std::size_t section) const {
  return data_ + sections_[section] + (version_ >= kWideSectionVersion ? 16 : 4);
}

std::vector<std::size_t> AnimationFile::MotionSections(std::uint32_t motion) const {
  std::vector<std::size_t> out;
  if (motionCount_ == 0) {
    for (std::size_t s = 0; s < sections_.size() && out.size() < curveSections_; ++s)
      if (std::strcmp(sectionNames_[sectionNameIndex_[s]], "Curve") == 0) out.push_back(s);
    return out;
  }
  if (motion >= motionNames_.size()) return out;
  const char* wanted = sectionNames_[motionNames_[motion]];
  for (std::size_t s = 0; s < sections_.size(); ++s)
    if (std::strcmp(sectionNames_[sectionNameIndex_[s]], wanted) == 0) out.push_back(s);
  return out;
}

std::uint8_t* AnimationFile::PackedBlock(std::uint32_t* size) const {
  if (packedPayload_ == nullptr || End() - packedPayload_ < static_cast<std::ptrdiff_t>(kPackedOffset))
    return nullptr;
  const std::uint32_t big = LoadUnaligned<std::uint32_t>(packedPayload_);
  const std::uint32_t bytes = __builtin_bswap32(big);
  auto address = reinterpret_cast<std::uintptr_t>(packedPayload_ + kPackedOffset);
  if (version_ < kWideSectionVersion) address &= ~std::uintptr_t{15};
  auto* block = reinterpret_cast<std::uint8_t*>(address);
  const std::uint8_t* stored = packedPayload_ + kPackedOffset;
  if (static_cast<std::size_t>(End() - stored) < bytes) return nullptr;
  if (size != nullptr) *size = bytes;
  return block;
}

bool AnimationFile::Walk(const std::function<void(const GroupVisit&)>& onGroup,
                         const std::function<void(const CurveVisit&)>& onCurve) const {
  if (!accepted_) return false;
  const bool secondName = (flags_ & kHeaderFlagSecondName) != 0;
  for (std::uint32_t m = 0; m < ContainerMotionCount(); ++m) {
    const std::vector<std::size_t> sections = MotionSections(m);
    for (std::size_t n = 0; n < sections.size(); ++n) {
      const std::uint8_t* group = Payload(sections[n]);
      ByteReader r(group, End());
      std::uint32_t id = 0, second = 0;
      std::uint16_t count = 0, flags = 0;
      if (!r.Read(&id) || (secondName && !r.Read(&second)) || !r.Read(&count) || !r.Read(&flags))
        return false;
      GroupVisit g{m,     n,    group, static_cast<int>(id), String(id), secondName ? String(second) : "",
                   count, flags};
      if (g.secondName == nullptr) g.secondName = "";
      onGroup(g);
      std::uint16_t unconsumed = flags;
      for (std::size_t c = 0; c < count; ++c) {
        const char* name = nullptr;
        int next = -1;
        for (int f = 0; f < kChannelCount && next < 0; ++f)
          if ((unconsumed & kChannelFlagOrder[f].bit) != 0) next = f;
        if (next >= 0) {
          unconsumed &= static_cast<std::uint16_t>(~kChannelFlagOrder[next].bit);
          name = ChannelName(kChannelFlagOrder[next].tableIndex);
        } else {
          std::uint32_t index = 0;
          if (!r.Read(&index)) return false;
          name = String(index);
          if (name == nullptr) return false;
        }
        std::uint8_t code = 0;
        if (!r.Read(&code)) return false;
        const std::size_t length = MeasureCurveRecord(code, r.Position(), End());
        if (length == 0) return false;
        onCurve(CurveVisit{m, n, c, name, code, r.Position(), length});
        r.Skip(length);
      }
    }
  }
  return true;
}

MotionCurveContainer* BuildContainer(const AnimationFile& file, std::size_t* curveCount,
                                     std::size_t* groupCount) {
  std::size_t curves = 0, groups = 0;
  // A checking pass first: the counts come from the records themselves,
  // never from the file's own (12-bit or trusted) count.
  if (!file.Walk([&](const AnimationFile::GroupVisit&) { ++groups; },
                 [&](const AnimationFile::CurveVisit&) { ++curves; }))
    return nullptr;
  if (curveCount != nullptr) *curveCount = curves;
  if (groupCount != nullptr) *groupCount = groups;
  auto* container = new MotionCurveContainer(file.EndFrame(), file.ContainerMotionCount(),
                                             (file.Flags() & kHeaderFlagAdditive) != 0);
  NodeEntry* current = nullptr;
  file.Walk(
      [&](const AnimationFile::GroupVisit& g) {
        NodeEntry entry;
        entry.group = g.group;
        entry.id = g.id;
        entry.name = g.name;
        entry.secondName = g.secondName;
        entry.channelFlags = g.flags;
        entry.list.curves.reserve(g.curveCount);
        container->AddNodeGroup(g.motion, std::move(entry));
        current = container->GetNode(g.motion, container->GetNodeCount(g.motion) - 1);
      },
      [&](const AnimationFile::CurveVisit& c) {
        current->list.curves.push_back(CreateCurve(c.code, c.name, c.cursor));
      });
  std::uint32_t size = 0;
  if (std::uint8_t* block = file.PackedBlock(&size)) container->SetPacked(block, size);
  return container;
}

void RebindContainer(const AnimationFile& file, MotionCurveContainer* container) {
  if (container == nullptr) return;
  NodeEntry* current = nullptr;
  file.Walk(
      [&](const AnimationFile::GroupVisit& g) {
        // Groups come in the same order as at build time.
        current = container->GetNode(g.motion, static_cast<std::uint32_t>(g.node));
        if (current == nullptr) return;
        current->group = g.group;
        current->name = g.name;
        current->secondName = g.secondName;
      },
      [&](const AnimationFile::CurveVisit& c) {
        if (current == nullptr || c.curve >= current->list.curves.size()) return;
        ICurve* curve = current->list.curves[c.curve];
        // Empty entries have nothing to re-point; the walk steps over their
        // record by its measured length.
        if (curve == nullptr) return;
        const std::uint8_t* cursor = c.cursor;
        curve->Rebind(c.name, &cursor);
      });
  std::uint32_t size = 0;
  std::uint8_t* block = file.PackedBlock(&size);
  container->SetPacked(block, block != nullptr ? size : 0);
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
