#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "Component/source/Tovi/ThreadContextSlot.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class DependencyObject;
class FrameworkElement;
struct DependencyProperty;
}  // namespace Tovi

namespace Tovi::Templates {

class Timeline;

// What a timeline animates: the element (with its name when it was
// resolved) and the property name.
struct StoryboardTargetRecord {
  Yorb::Misc::Utf8String targetName;
  Yorb::Misc::Utf8String targetProperty;
  FrameworkElement* target = nullptr;
};

class StoryboardTargetTable;

// A timeline's copy of its resolved target, valid while the thread's table
// has not changed since (same generation: generations are unique in the
// process, so no other table, nor this one after a change, matches). It
// spares the animations a table look-up on every update. What an update
// reads, in 24 bytes: an animation's run state shares its line. The
// property's name is kept by the timeline apart from it.
struct StoryboardTargetCache {
  std::uint64_t generation = 0;
  // Null when nothing is cached; kept only for a target with a property
  // name, so an update needs no other test.
  FrameworkElement* target = nullptr;
  // The property's record on the target, found by name when the cache is
  // filled, so a write skips the name search; null for an attached (dotted)
  // name or one the target lacks, which are written by name.
  const DependencyProperty* record = nullptr;
};

// The animation targets of the thread's timelines, kept in the thread's
// toolkit context. It holds no references: records point at timelines and
// elements without keeping them alive; a timeline forgets its record when it
// dies and an element's records go when the element is torn down.
class StoryboardTargetTable final : public ThreadContextSlot {
 public:
  // The calling thread's table, made on first use; null for `Find` when
  // the thread has none.
  static StoryboardTargetTable& ForThread();
  static StoryboardTargetTable* Find();

  // The record's element; else the element that the timeline's
  // "Storyboard.TargetName" finds from the timeline (then stored).
  static FrameworkElement* GetTarget(Timeline& timeline);
  // GetTarget and GetTargetProperty together, through the timeline's cache;
  // the property is null when there is no target.
  static FrameworkElement* Resolve(Timeline& timeline, const Yorb::Misc::Utf8String*& property);
  // The target when it has a property name to animate (null otherwise),
  // through the cache: the update's check, reading only the cache's line.
  static FrameworkElement* ResolveWritable(Timeline& timeline);
  // Writes `text` at the local level to the target of a timeline whose
  // cache Resolve or ResolveWritable just filled with a target.
  static bool WriteTarget(Timeline& timeline, const Yorb::Misc::Utf8String& text);
  // Empty when the timeline has no record.
  static const Yorb::Misc::Utf8String& GetTargetProperty(const Timeline& timeline);
  static void SetTarget(const Timeline& timeline, FrameworkElement* element);
  static void SetTargetProperty(const Timeline& timeline, const Yorb::Misc::Utf8String& property);
  static void Forget(const Timeline& timeline);
  static void ForgetElement(const FrameworkElement& element);
  // The element a name finds from an object (parents searched), when it is
  // a framework element.
  static FrameworkElement* ResolveName(DependencyObject& from, std::string_view name);

  const StoryboardTargetRecord* FindRecord(const Timeline& timeline) const;
  std::size_t Size() const { return records_.size(); }

  void MergeFrom(ThreadContextSlot& other) override;
  void ForgetElement(const UIElement& element) override;

 private:
  StoryboardTargetRecord& RecordOf(const Timeline& timeline) {
    Changed();
    return records_[&timeline];
  }
  // Every change of a record makes the timelines' caches stale.
  void Changed() { generation_ = NextGeneration(); }
  // Generations are unique in the process, not per table: a cache kept from
  // a table that is gone never matches a later table at the same address.
  static std::uint64_t NextGeneration();

  std::unordered_map<const Timeline*, StoryboardTargetRecord> records_;
  std::uint64_t generation_ = NextGeneration();
};

}  // namespace Tovi::Templates
