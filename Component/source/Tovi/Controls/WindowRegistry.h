#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Tovi::Controls {

class Window;

// The modal groups: for each group number, its windows ordered by their
// ToviModalOrder, lowest first. Searches start at the back, so the back of a
// group is its front: a window registered "to the front" goes behind every
// window of an equal order, otherwise ahead of them.
class ModalGroups {
 public:
  struct Entry {
    float order;
    Window* window;
  };

  static ModalGroups& Get();

  void Register(std::int32_t group, Window& window, float order, bool toFront);
  // Answers whether the window was registered there; an emptied group goes.
  bool Unregister(std::int32_t group, const Window& window);
  // Null when the group does not exist.
  const std::vector<Entry>* Find(std::int32_t group) const;
  const std::map<std::int32_t, std::vector<Entry>>& GetGroups() const { return groups_; }
  void Clear() { groups_.clear(); }

 private:
  std::map<std::int32_t, std::vector<Entry>> groups_;
};

// The windows whose Left or Top changed since the last frame, each once, in
// the order of their first change.
class LocationQueue {
 public:
  static LocationQueue& Get();

  // False when the window waits already.
  bool Add(Window& window);
  void Remove(const Window& window);
  // The front window taken out, or null.
  Window* TakeFront();
  bool Contains(const Window& window) const;
  std::size_t GetCount() const { return windows_.size(); }
  void Clear() { windows_.clear(); }

 private:
  std::vector<Window*> windows_;
};

}  // namespace Tovi::Controls
