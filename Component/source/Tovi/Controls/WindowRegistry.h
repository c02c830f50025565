#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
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

  // One registry for the process: windows built by a background markup load
  // register from the loader's thread while the main thread's windows
  // register and search, so every operation takes the lock and readers get
  // copies.
  void Register(std::int32_t group, Window& window, float order, bool toFront);
  // Answers whether the window was registered there; an emptied group goes.
  bool Unregister(std::int32_t group, const Window& window);
  // The group's entries; none when the group does not exist.
  std::optional<std::vector<Entry>> Find(std::int32_t group) const;
  std::map<std::int32_t, std::vector<Entry>> GetGroups() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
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
