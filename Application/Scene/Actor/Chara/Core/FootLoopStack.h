#pragma once

// Keyed sets of looped sounds attached to a character's feet (cut clips and
// scheduled effects push them); only the sets of the current key play. A
// foreground set hides every background set; removing it brings back the
// last background set.

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

struct FootLoopItem {
  std::uint8_t sound = 0;
  std::uint8_t foot = 0;  // sound-foot index 0-8
};

struct FootLoopEntry {
  std::uint32_t key = 0;
  std::vector<FootLoopItem> items;
  bool playing = false;
  std::uint32_t value = 0;  // 31 bits kept with the entry
};

class FootLoopStack {
 public:
  using StartLoop = std::function<void(std::uint8_t sound, std::uint8_t foot)>;
  using EndLoop = std::function<void(std::uint8_t sound)>;

  explicit FootLoopStack(CharaActor* owner = nullptr) : owner_(owner) {}
  FootLoopStack(StartLoop start, EndLoop end) : start_(std::move(start)), end_(std::move(end)) {}
  FootLoopStack(const FootLoopStack&) = delete;
  FootLoopStack& operator=(const FootLoopStack&) = delete;
  void SetLoopHandlers(StartLoop start, EndLoop end) {
    start_ = std::move(start);
    end_ = std::move(end);
  }

  void PushSet(const FootLoopEntry& entry, bool background);
  void UpdateSet(const FootLoopEntry& entry);
  void ClearSet(std::uint32_t key);
  void RemoveSet(std::uint32_t key);
  void Reset();
  void Clear() {
    TraceCharaCall(owner_, "FootLoopStack.Clear");
    Reset();
  }

  std::uint32_t GetCurrentKey() const { return current_; }

 private:
  void StartCurrent();
  void ReleaseCurrent();

  CharaActor* owner_ = nullptr;
  StartLoop start_;
  EndLoop end_;
  std::list<FootLoopEntry> lists_[2];  // 0 background, 1 foreground
  std::uint32_t current_ = 0;
};

}  // namespace Application::Scene::Actor::Chara::Core
