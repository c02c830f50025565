#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class ActorFactory;
class CutSceneResourceData;

// The actors of a cut, in record order; entries of unknown kinds are empty.
class ActorContainer : public Common::CutSceneObject {
 public:
  ActorContainer(IScheduleActor** items, std::uint32_t capacity) : items_(items, capacity) {}
  // Every actor gets its destructor (their storage is the scheduler's block).
  ~ActorContainer() override;

  IScheduleActor* GetActor(std::int64_t index) const { return items_.Get(index); }
  std::uint32_t GetActorCount() const { return items_.GetCount(); }
  bool Push(IScheduleActor* actor) { return items_.Push(actor); }
  // The first actor with a game identifier equal to id.
  IScheduleActor* FindByGameId(std::uint32_t id) const;

 private:
  PlacedArray<IScheduleActor> items_;
};

// The actors of one kind index in record order, passing over empty entries.
class ActorIterator : public Common::CutSceneObject {
 public:
  ActorIterator(std::int32_t kind, const ActorContainer* container);
  bool IsValid() const;
  IScheduleActor* Get() const;
  void Next();

 private:
  void Seek();

  std::int32_t kind_;
  std::uint32_t index_ = 0;
  const ActorContainer* container_;
};

// Sizes and builds the actor container from the cut's actor records.
class ActorContainerFactory : public Common::CutSceneObject {
 public:
  ActorContainerFactory(const ActorFactory* factory, const CutSceneResourceData* data)
      : factory_(factory), data_(data) {}

  // The container, its array and every actor's reported size.
  std::size_t GetSize() const;
  // Null when the block has no room for the container.
  ActorContainer* Create(ResourceReference* reference, BumpBlock& block) const;
  // Actor i follows record i of the (moved) data.
  void Repoint(ActorContainer& container) const;

 private:
  template <class Visit>
  void Walk(Visit&& visit) const;

  const ActorFactory* factory_;
  const CutSceneResourceData* data_;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
