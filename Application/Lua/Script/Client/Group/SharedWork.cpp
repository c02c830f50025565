#include "Application/Lua/Script/Client/Group/SharedWork.h"

#include <cstring>

#include "Application/Lua/Script/Client/Group/Entry.h"
#include "Application/Lua/Script/Client/Group/GroupManagerInterface.h"

namespace Application::Lua::Script::Client::Group {

namespace {
constexpr std::int16_t kGlobalScope = -1;
}  // namespace

void WorkLayout::Add(std::uint32_t start, std::uint32_t size) {
  // A start registered twice keeps its first range but still takes room.
  ranges.emplace(start, Range{size, static_cast<std::uint32_t>(total)});
  total += static_cast<std::int32_t>(size);
}

bool WorkLayout::Contains(std::uint32_t address) const {
  auto it = ranges.upper_bound(address);
  if (it == ranges.begin()) return false;
  --it;
  return address - it->first < it->second.size;
}

std::uint32_t WorkLayout::OffsetOf(std::uint32_t address) const {
  auto it = ranges.upper_bound(address);
  if (it == ranges.begin()) return address;
  --it;
  return it->second.offset + (address - it->first);
}

bool MemberWork::IsAllocated() const {
  for (const auto& buffer : buffers) {
    if (!buffer.empty()) return true;
  }
  return false;
}

void SharedWork::SetLayoutCount(WorkKind kind, std::uint32_t count) {
  layouts_[Slot(kind)].resize(count);
}

void SharedWork::AddRange(WorkKind kind, std::uint32_t position, std::uint32_t start, std::uint32_t size) {
  auto& layouts = layouts_[Slot(kind)];
  if (position >= layouts.size()) return;
  layouts[position].Add(start, size);
}

bool SharedWork::IsShared(WorkKind kind, const std::int16_t* type, std::uint32_t offset) const {
  if (type == nullptr || *type < 0) return false;
  const auto& layouts = layouts_[Slot(kind)];
  const auto position = static_cast<std::size_t>(*type);
  return position < layouts.size() && layouts[position].Contains(offset);
}

MemberWork* SharedWork::BlockOf(std::int16_t position) {
  if (position < 0) return nullptr;
  Entry* entry = manager_.FindEntry(id_);
  if (entry == nullptr) return nullptr;
  MemberWork* block = entry->GetMemberWork(static_cast<std::size_t>(position));
  if (block == nullptr) return nullptr;
  if (block->IsAllocated() && initialized_) return block;
  for (std::size_t kind = 0; kind < kWorkKinds; ++kind) {
    const auto& layouts = layouts_[kind];
    const std::size_t total = layouts.empty() ? 0 : static_cast<std::size_t>(layouts[0].total);
    auto& buffer = block->buffers[kind];
    if (kind == Slot(WorkKind::kSave)) {
      if (buffer.size() < total) buffer.resize(total);
    } else {
      buffer.resize(total);
    }
  }
  return block;
}

std::uint8_t* SharedWork::Locate(WorkKind kind, std::int16_t position, std::uint32_t offset,
                                 std::uint16_t size) {
  MemberWork* block = BlockOf(position);
  if (block == nullptr) return nullptr;
  const auto& layouts = layouts_[Slot(kind)];
  const auto slot = static_cast<std::size_t>(position);
  const WorkLayout* layout =
      slot < layouts.size() ? &layouts[slot] : (layouts.empty() ? nullptr : &layouts[0]);
  const std::uint32_t at = layout != nullptr ? layout->OffsetOf(offset) : offset;
  auto& buffer = block->buffers[Slot(kind)];
  // An access past the block's end would be a caller's fault; it is dropped.
  if (static_cast<std::size_t>(at) + size > buffer.size()) return nullptr;
  return buffer.data() + at;
}

void SharedWork::Read(WorkKind kind, void* dest, const std::int16_t* type, std::uint32_t offset,
                      std::uint16_t size) {
  if (type == nullptr || *type == kGlobalScope) return;
  if (const std::uint8_t* bytes = Locate(kind, *type, offset, size); bytes != nullptr && size > 0) {
    std::memcpy(dest, bytes, size);
  }
}

void SharedWork::Write(WorkKind kind, const std::int16_t* type, std::uint32_t offset, const void* src,
                       std::uint16_t size) {
  if (type == nullptr || *type == kGlobalScope) return;
  if (std::uint8_t* bytes = Locate(kind, *type, offset, size); bytes != nullptr && size > 0) {
    std::memcpy(bytes, src, size);
  }
}

}  // namespace Application::Lua::Script::Client::Group
