#pragma once

// The bridge between the framework's kind registries and the cut
// scheduler's. The framework registers creators of its own form
// (size, cursor, context, data) by name; the scheduler builds with creators
// of its form (data, type, block, size). A framework creator made here for
// one cut class takes, as its context, what the scheduler's creator needs
// besides the record: the clip's type (or the actor's kind and resource
// reference) and the scheduler's block. A catalog of such pairs answers the
// framework by class name, and turns a filled framework registry back into
// the scheduler's factory, creator for creator.

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ClipContainer.h"
#include "src/Fw/Services/SchedulerManager.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// The context a framework clip creator made here is called with.
struct FrameworkClipContext {
  const ClipType* type = nullptr;
  BumpBlock* block = nullptr;
};

// The context a framework actor creator made here is called with.
struct FrameworkActorContext {
  ResourceReference* reference = nullptr;
  const ActorType* kind = nullptr;
  BumpBlock* block = nullptr;
};

// Keeps the framework's cursor on the block's next free byte.
inline void FollowBlock(YORB::Ulka::Engine::Fw::Framework::Scheduler::CreationCursor* cursor,
                        const BumpBlock& block) {
  if (cursor != nullptr && !block.IsCounting()) cursor->next = block.GetBase() + block.GetUsed();
}

// The framework creator of clip kind T: with a size pointer it stores
// sizeof(T) and makes nothing; otherwise it places T in the context's block
// (null without a context or block, or when the block is full) and moves the
// cursor to the block's next free byte.
template <class T>
void* FrameworkClipCreator(std::size_t* size,
                           YORB::Ulka::Engine::Fw::Framework::Scheduler::CreationCursor* cursor,
                           void* context, const void* clipData) {
  const auto* data = static_cast<const std::uint8_t*>(clipData);
  auto* build = static_cast<FrameworkClipContext*>(context);
  if (size != nullptr) return CreateClip<T>(data, nullptr, nullptr, size);
  if (build == nullptr || build->block == nullptr) return nullptr;
  ClipBase* clip = CreateClip<T>(data, build->type, build->block, nullptr);
  FollowBlock(cursor, *build->block);
  return clip;
}

// The framework creator of actor kind T (the actor index is not needed).
template <class T>
void* FrameworkActorCreator(std::size_t* size,
                            YORB::Ulka::Engine::Fw::Framework::Scheduler::CreationCursor* cursor,
                            void* context, const void* actorData, std::int32_t) {
  const auto* data = static_cast<const std::uint8_t*>(actorData);
  auto* build = static_cast<FrameworkActorContext*>(context);
  if (size != nullptr) return CreateActor<T>(data, nullptr, nullptr, nullptr, size);
  if (build == nullptr || build->block == nullptr) return nullptr;
  IScheduleActor* actor = CreateActor<T>(data, build->reference, build->kind, build->block, nullptr);
  FollowBlock(cursor, *build->block);
  return actor;
}

// One cut class in both forms, under its full class name ("Cut::Plugins::X").
struct ClipClassEntry {
  const char* className;
  ClipCreator cutCreator;
  YORB::Ulka::Engine::Fw::Framework::Scheduler::ClipCreator frameworkCreator;
};
struct ActorClassEntry {
  const char* className;
  ActorCreator cutCreator;
  YORB::Ulka::Engine::Fw::Framework::Scheduler::ActorCreator frameworkCreator;
};

template <class T>
constexpr ClipClassEntry ClipClass(const char* className) {
  return {className, &CreateClip<T>, &FrameworkClipCreator<T>};
}
template <class T>
constexpr ActorClassEntry ActorClass(const char* className) {
  return {className, &CreateActor<T>, &FrameworkActorCreator<T>};
}

// The framework's catalog of cut classes over tables of entries (not owned;
// they must outlive the catalog).
class CutClassCatalog : public YORB::Ulka::Engine::Fw::Framework::Scheduler::ICutClassCatalog {
 public:
  CutClassCatalog(const ClipClassEntry* clips, std::size_t clipCount, const ActorClassEntry* actors,
                  std::size_t actorCount)
      : clips_(clips), clipCount_(clipCount), actors_(actors), actorCount_(actorCount) {}

  YORB::Ulka::Engine::Fw::Framework::Scheduler::ActorCreator FindActorCreator(const char* className) override;
  YORB::Ulka::Engine::Fw::Framework::Scheduler::ClipCreator FindClipCreator(const char* className) override;

  // The scheduler's creator behind a framework creator of this catalog; null
  // for one the catalog did not make.
  ClipCreator ToCutCreator(YORB::Ulka::Engine::Fw::Framework::Scheduler::ClipCreator creator) const;
  ActorCreator ToCutCreator(YORB::Ulka::Engine::Fw::Framework::Scheduler::ActorCreator creator) const;

  // Puts every name of the framework registry whose creator this catalog
  // made into the scheduler's factory with the matching creator, replacing
  // an entry of the same name. Returns the number of names put; the others
  // (creators of another origin) are left out.
  std::size_t ImportClipKinds(const YORB::Ulka::Engine::Fw::Framework::Scheduler::ClipKindRegistry& from,
                              ClipFactory& to) const;
  std::size_t ImportActorKinds(const YORB::Ulka::Engine::Fw::Framework::Scheduler::ActorKindRegistry& from,
                               ActorFactory& to) const;

 private:
  const ClipClassEntry* clips_;
  std::size_t clipCount_;
  const ActorClassEntry* actors_;
  std::size_t actorCount_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
