#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/IValueClip.h"
#include "src/Cut/Scheduler/RegistClassFactory.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class Block;
class BlockContainer;
class CutSceneResourceData;

using ClipFactory = RegistClassFactory<ClipCreator>;

// Clips by position; entries of unknown classes are empty. The all-clips
// container owns its clips (they get their destructors with it); the
// running order only points at them.
class ClipContainer : public Common::CutSceneObject, public IValueClipLookup {
 public:
  ClipContainer(ClipBase** items, std::uint32_t capacity, bool ownsClips)
      : items_(items, capacity), ownsClips_(ownsClips) {}
  ~ClipContainer() override;

  ClipBase* Get(std::int64_t index) const { return items_.Get(index); }
  std::uint32_t GetCount() const { return items_.GetCount(); }
  std::uint32_t GetCapacity() const { return items_.GetCapacity(); }
  // -1 when absent (or for null).
  std::int32_t IndexOf(const IClip* clip) const;
  // The index it got; -1 when full.
  std::int32_t Push(ClipBase* clip);
  // The entry becomes empty; the count stays.
  void Remove(std::int64_t index);
  void Clear() { items_.Clear(); }
  // Every clip's state becomes 0, or with `keepOnce` every clip that is not
  // a once-clip.
  void ResetStates(bool keepOnce);
  // Orders the clips by start time; clips that start together keep their
  // order. Empty entries go last.
  void SortByStart();
  bool OwnsClips() const { return ownsClips_; }
  void SetOwnsClips(bool owns) { ownsClips_ = owns; }

  const IValueClip* GetValueClip(std::int32_t index) const override { return Get(index); }

 private:
  PlacedArray<ClipBase> items_;
  bool ownsClips_;
};

// One byte per clip of every block, set when the clip is entered; up to
// four live in the record itself.
class EnteredMarks : public Common::CutSceneObject {
 public:
  static constexpr std::size_t kInline = 4;
  // The bytes the marks of `clips` clips take in a block.
  static std::size_t GetSize(std::size_t clips);
  static EnteredMarks* Create(std::size_t clips, BumpBlock& block);

  bool Get(std::int64_t index) const;
  void Set(std::int64_t index);
  void ClearAll();
  std::size_t GetCount() const { return count_; }

 private:
  EnteredMarks(std::uint8_t* marks, std::size_t count) : marks_(marks), count_(count) {}
  std::uint8_t* Marks() { return marks_ != nullptr ? marks_ : inline_; }
  const std::uint8_t* Marks() const { return marks_ != nullptr ? marks_ : inline_; }

  std::uint8_t* marks_;
  std::size_t count_;
  std::uint8_t inline_[kInline] = {};
};

// Sizes and builds the clip containers of a cut from its blocks.
class ClipContainerFactory : public Common::CutSceneObject {
 public:
  ClipContainerFactory(const ClipFactory* registry, const CutSceneResourceData* data)
      : registry_(registry), data_(data) {}

  // The sum of the creators' sizes for every clip record of every block.
  std::size_t GetClipsSize() const;
  // One container with one array entry per clip record of every block.
  std::size_t GetContainerSize() const;
  std::uint32_t GetTotalClipCount() const;
  // The all-clips container; null when the block has no room for it.
  ClipContainer* CreateClips(BumpBlock& block) const;
  static ClipContainer* CreateContainer(std::uint32_t capacity, BumpBlock& block);
  // The block's clips from the all-clips container, by start time (record
  // order among equal starts): the clip pass enters them in this order and
  // stops at the first one not yet due.
  static void FillRunningOrder(ClipContainer& order, const Block& block, const ClipContainer& all);
  // Clip i follows record i of the (moved) data.
  void RepointClips(ClipContainer& all) const;

 private:
  template <class Visit>
  void Walk(Visit&& visit) const;

  const ClipFactory* registry_;
  const CutSceneResourceData* data_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
