#pragma once

// The scene's actors by id and in creation order, and the container that
// holds them with the cut manager actor. Actors are not owned here: whoever
// creates an actor adds it and removes it before deleting it.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Application::Scene::Actor {

class TalmereActor;
class CutManagerActor;

class TalmereActorContainerMap {
 public:
  // False for a null actor or an id that is present (nothing changes then).
  bool Add(TalmereActor* actor);
  // False when no actor has the id.
  bool Remove(std::uint32_t id);
  // Null when no actor has the id.
  TalmereActor* FindActor(std::uint32_t id) const;
  // The first actor in creation order whose name is exactly the text (case
  // counts); null for none or a null text.
  TalmereActor* FindActorByName(const char* name) const;
  std::size_t GetCount() const { return order_.size(); }
  TalmereActor* GetActor(std::size_t index) const { return index < order_.size() ? order_[index] : nullptr; }

 private:
  std::unordered_map<std::uint32_t, TalmereActor*> ids_;
  std::vector<TalmereActor*> order_;
};

class TalmereActorContainer {
 public:
  TalmereActorContainerMap& GetActorMap() { return actors_; }
  const TalmereActorContainerMap& GetActorMap() const { return actors_; }
  // Not owned; null while the world has none.
  CutManagerActor* GetCutManagerActor() const { return cutManager_; }
  void SetCutManagerActor(CutManagerActor* actor) { cutManager_ = actor; }

 private:
  TalmereActorContainerMap actors_;
  CutManagerActor* cutManager_ = nullptr;
};

}  // namespace Application::Scene::Actor
