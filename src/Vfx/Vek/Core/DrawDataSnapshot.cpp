#include "src/Vfx/Vek/Core/DrawDataSnapshot.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace YORB::Ulka::Engine::Vfx::Vek::Unit {

namespace {

constexpr std::size_t kAlignment = 16;
constexpr std::size_t Round16(std::size_t v) {
  return (v + kAlignment - 1) / kAlignment * kAlignment;
}
// The first record lies on a 16-byte boundary at least this far into a
// block (room for the block's own bookkeeping in the original layout).
constexpr std::size_t kBlockLead = 32;

bool Keeps(const ISnapshotUnit::Control& c) {
  return c.module != nullptr && c.module->drawDataDestructor != nullptr;
}

}  // namespace

// The record headers are the real sizes of these structs on this platform,
// used alike by the size computation, the block build and the copy.
const std::size_t DrawDestructor::kHeaderSize = Round16(sizeof(DrawDestructor));
const std::size_t UnitDrawDestructor::kHeaderSize = Round16(sizeof(UnitDrawDestructor));

std::uint32_t DrawDestructor::RecordSize(std::uint32_t drawDataSize) {
  return static_cast<std::uint32_t>(Round16(kHeaderSize + drawDataSize));
}

void DrawDestructor::Run() {
  if ((flags & kDone) != 0) return;
  if (module != nullptr && module->drawDataDestructor != nullptr) module->drawDataDestructor(Data());
  flags |= kDone;
}

std::uint32_t UnitDrawDestructor::RecordSize(const ISnapshotUnit& unit) {
  std::size_t size = kHeaderSize;
  for (std::size_t i = 0; i < unit.GetControlCount(); ++i) {
    const ISnapshotUnit::Control c = unit.GetControl(i);
    if (Keeps(c)) size += DrawDestructor::RecordSize(c.module->drawDataSize);
  }
  return static_cast<std::uint32_t>(size);
}

namespace {
std::size_t TreeSize(const ISnapshotUnit& unit) {
  if (!unit.IsDrawable()) return 0;
  std::size_t size = UnitDrawDestructor::RecordSize(unit);
  for (std::size_t i = 0; i < unit.GetChildCount(); ++i) size += TreeSize(*unit.GetChild(i));
  return size;
}
}  // namespace

std::size_t SnapshotSize(const std::vector<const ISnapshotUnit*>& roots) {
  std::size_t size = kBlockLead;
  for (const ISnapshotUnit* root : roots) size += TreeSize(*root);
  return size;
}

DrawDestructorBlock::DrawDestructorBlock(const std::vector<const ISnapshotUnit*>& roots, void* block,
                                         std::size_t capacity)
    : block_(static_cast<std::uint8_t*>(block)), capacity_(capacity) {
  if (block_ == nullptr) return;
  // Start at the first 16-byte boundary at least kBlockLead bytes in.
  const auto base = reinterpret_cast<std::uintptr_t>(block_);
  used_ = Round16(base + kBlockLead) - base;
  if (used_ > capacity_) return;
  for (const ISnapshotUnit* root : roots)
    if (!Place(*root)) return;
  complete_ = true;
}

bool DrawDestructorBlock::Place(const ISnapshotUnit& unit) {
  if (!unit.IsDrawable()) return true;  // its children go with it
  const std::uint32_t size = UnitDrawDestructor::RecordSize(unit);
  if (capacity_ - used_ < size) return false;
  auto* record = new (block_ + used_) UnitDrawDestructor;
  record->flags = 0;
  record->size = size;
  record->unit = &unit;
  DrawDestructor* control = record->FirstControl();
  for (std::size_t i = 0; i < unit.GetControlCount(); ++i) {
    const ISnapshotUnit::Control c = unit.GetControl(i);
    if (!Keeps(c)) continue;
    auto* d = new (control) DrawDestructor;
    d->size = DrawDestructor::RecordSize(c.module->drawDataSize);
    d->control = c.node;
    d->module = c.module;
    std::memset(d->Data(), 0, d->size - DrawDestructor::kHeaderSize);
    if (c.data != nullptr) std::memcpy(d->Data(), c.data, c.module->drawDataSize);
    ++record->controlCount;
    control = record->NextControl(d);
  }
  units_.push_back(record);
  used_ += size;
  for (std::size_t i = 0; i < unit.GetChildCount(); ++i)
    if (!Place(*unit.GetChild(i))) return false;
  return true;
}

void DrawDestructorList::FreeAligned::operator()(std::uint8_t* p) const {
  std::free(p);
}

DrawDestructorList::DrawDestructorList(const DrawDestructorBlock& block) {
  if (!block.IsComplete()) return;
  for (UnitDrawDestructor* unit : block.Units()) {
    auto* copy = static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, Round16(unit->size)));
    if (copy == nullptr) {
      units_.clear();
      return;
    }
    std::memcpy(copy, unit, unit->size);
    units_.emplace_back(copy);
    auto* record = reinterpret_cast<UnitDrawDestructor*>(copy);
    record->flags |= DrawDestructor::kOwnAllocation;
  }
  complete_ = true;
}

DrawDestructorList::~DrawDestructorList() {
  MarkDone();
  Clear();
}

void DrawDestructorList::MarkDone() {
  if (done_) return;
  // The final release: every kept draw data goes to its module's destructor
  // once (only marking the records leaked what the modules held).
  for (std::size_t i = 0; i < units_.size(); ++i) {
    UnitDrawDestructor* unit = GetUnit(i);
    DrawDestructor* control = unit->FirstControl();
    for (std::uint32_t k = 0; k < unit->controlCount; ++k) {
      control->Run();
      control = unit->NextControl(control);
    }
    unit->flags |= DrawDestructor::kDone;
  }
  done_ = true;
}

void DrawDestructorList::Clear() {
  units_.clear();
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Unit
