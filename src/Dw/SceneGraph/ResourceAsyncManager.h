#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "src/Dw/SceneGraph/DwSceneGraphMemoryObject.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

namespace Resource {
class ResourceNode;
}

// Spreads the binding of resource nodes over frames. Nodes created while a
// binding group is current are queued on that group's chain; Update binds
// queued nodes, group by group in ascending id order, until the time budget
// is spent. Without a current group a node is bound on the spot.
//
// One manager per process (the framework's draw manager creates it); all
// calls come from the scene thread. Chains hold raw node pointers: the
// owner of a node keeps a reference until its group is complete or removed.
class ResourceAsyncManager : public DwSceneGraphMemoryObject {
 public:
  using Clock = std::function<std::uint64_t()>;
  static constexpr int kTimerDepth = 8;
  static constexpr int kDefaultBudgetMicroseconds = 2000;
  static constexpr std::size_t kGroupNameSize = 16;
  // A node bound on the spot gets at most this long (and this many calls)
  // before WaitUntilBound gives up on it.
  static constexpr std::uint64_t kWaitLimitMicroseconds = 10'000'000;
  static constexpr std::uint32_t kWaitCallLimit = 1'000'000;

  struct ResourceChain;
  struct Group {
    char name[kGroupNameSize] = {};
    bool complete = false;
    bool closed = false;
    bool failed = false;
    Resource::ResourceNode* root = nullptr;
    ResourceChain* chain = nullptr;
  };

  // Registers itself as the process-wide manager. The clock answers
  // microseconds (the performance counter unless a test gives another).
  explicit ResourceAsyncManager(Clock clock = {});
  ~ResourceAsyncManager() override;
  ResourceAsyncManager(const ResourceAsyncManager&) = delete;
  ResourceAsyncManager& operator=(const ResourceAsyncManager&) = delete;

  static ResourceAsyncManager* GetInstance();

  // Node side. AddToChain queues the node on the current group; false when
  // no group is current (nothing queued).
  bool AddToChain(Resource::ResourceNode* node);
  // True without a manager or without a current group that exists.
  static bool IsIdle();
  // Calls Bind until it answers true; gives up (false) when the node reports
  // failure or the wait limit passes.
  static bool WaitUntilBound(Resource::ResourceNode* node);

  // Group side.
  int CreateGroup(const char* name);
  void SetCurrentGroup(int id) { currentGroup_ = id; }
  int GetCurrentGroup() const { return currentGroup_; }
  void CloseGroup();
  void SetGroupRoot(int id, Resource::ResourceNode* root);
  Resource::ResourceNode* GetGroupRoot(int id) const;
  bool HasGroup(int id) const { return groups_.count(id) != 0; }
  bool IsGroupClosed() const;
  bool IsGroupComplete(int id) const;
  bool IsGroupFailed(int id) const;
  const Group* FindGroupByRoot(const Resource::ResourceNode* root) const;
  bool IsRootComplete(const Resource::ResourceNode* root) const;
  void RemoveGroup(int id);
  std::size_t GetChainLength(int id) const;

  // Timing.
  void PushTimer();
  void PopTimer();
  bool HasTimeLeft() const;
  void SetBudget(int microseconds) { budget_ = microseconds; }
  int GetBudget() const { return budget_; }
  std::uint32_t GetTimeUsed() const { return timeUsed_; }
  bool IsBlocking() const { return blocking_; }

  void Update();

 private:
  static void DeleteChain(ResourceChain* head);
  std::uint64_t Now() const;

  Clock clock_;
  std::uint64_t timers_[kTimerDepth] = {};
  int timerDepth_ = 0;
  std::uint32_t timeUsed_ = 0;
  int currentGroup_ = 0;
  int budget_ = kDefaultBudgetMicroseconds;
  bool blocking_ = false;
  std::map<int, Group> groups_;
};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
