#include "src/Dw/SceneGraph/ResourceAsyncManager.h"

#include <cstring>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "yorb/Misc/Clock.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

struct ResourceAsyncManager::ResourceChain {
  Resource::ResourceNode* node;
  ResourceChain* next;
};

namespace {
ResourceAsyncManager* gInstance = nullptr;
}

ResourceAsyncManager::ResourceAsyncManager(Clock clock) : clock_(std::move(clock)) {
  gInstance = this;
}

ResourceAsyncManager::~ResourceAsyncManager() {
  for (auto& [id, group] : groups_) DeleteChain(group.chain);
  groups_.clear();
  if (gInstance == this) gInstance = nullptr;
}

ResourceAsyncManager* ResourceAsyncManager::GetInstance() {
  return gInstance;
}

std::uint64_t ResourceAsyncManager::Now() const {
  return clock_ ? clock_() : Yorb::Misc::GetMicrosecondsQpc();
}

void ResourceAsyncManager::DeleteChain(ResourceChain* head) {
  // Links are unhooked one at a time: no recursion however long the chain.
  while (head != nullptr) {
    ResourceChain* next = head->next;
    head->next = nullptr;
    delete head;
    head = next;
  }
}

bool ResourceAsyncManager::AddToChain(Resource::ResourceNode* node) {
  auto found = groups_.find(currentGroup_);
  if (node == nullptr || currentGroup_ == 0 || found == groups_.end()) return false;
  found->second.chain = new ResourceChain{node, found->second.chain};
  return true;
}

bool ResourceAsyncManager::IsIdle() {
  return gInstance == nullptr || gInstance->currentGroup_ == 0 ||
         !gInstance->HasGroup(gInstance->currentGroup_);
}

bool ResourceAsyncManager::WaitUntilBound(Resource::ResourceNode* node) {
  if (node == nullptr) return false;
  ResourceAsyncManager* manager = gInstance;
  const bool wasBlocking = manager != nullptr && manager->blocking_;
  if (manager != nullptr) manager->blocking_ = true;
  const auto now = [manager] {
    return manager != nullptr ? manager->Now() : Yorb::Misc::GetMicrosecondsQpc();
  };
  const std::uint64_t start = now();
  bool bound = false;
  for (std::uint32_t calls = 0; calls < kWaitCallLimit; ++calls) {
    if (node->Bind()) {
      bound = true;
      break;
    }
    if (node->HasFailed() || now() - start > kWaitLimitMicroseconds) break;
  }
  if (manager != nullptr && gInstance == manager) manager->blocking_ = wasBlocking;
  return bound && !node->HasFailed();
}

int ResourceAsyncManager::CreateGroup(const char* name) {
  const int id = groups_.empty() ? 1 : groups_.rbegin()->first + 1;
  Group& group = groups_[id];
  if (name != nullptr) std::memcpy(group.name, name, strnlen(name, kGroupNameSize));
  return id;
}

void ResourceAsyncManager::CloseGroup() {
  auto found = groups_.find(currentGroup_);
  if (found != groups_.end()) found->second.closed = true;
}

void ResourceAsyncManager::SetGroupRoot(int id, Resource::ResourceNode* root) {
  auto found = groups_.find(id);
  if (found != groups_.end()) found->second.root = root;
}

Resource::ResourceNode* ResourceAsyncManager::GetGroupRoot(int id) const {
  auto found = groups_.find(id);
  return found != groups_.end() && found->second.complete ? found->second.root : nullptr;
}

bool ResourceAsyncManager::IsGroupClosed() const {
  auto found = groups_.find(currentGroup_);
  return found != groups_.end() && found->second.closed;
}

bool ResourceAsyncManager::IsGroupComplete(int id) const {
  auto found = groups_.find(id);
  return found == groups_.end() || found->second.complete;
}

bool ResourceAsyncManager::IsGroupFailed(int id) const {
  auto found = groups_.find(id);
  return found != groups_.end() && found->second.failed;
}

const ResourceAsyncManager::Group* ResourceAsyncManager::FindGroupByRoot(
    const Resource::ResourceNode* root) const {
  for (const auto& [id, group] : groups_) {
    if (group.root == root) return &group;
  }
  return nullptr;
}

bool ResourceAsyncManager::IsRootComplete(const Resource::ResourceNode* root) const {
  const Group* group = FindGroupByRoot(root);
  return group == nullptr || group->complete;
}

void ResourceAsyncManager::RemoveGroup(int id) {
  auto found = groups_.find(id);
  if (found == groups_.end()) return;
  DeleteChain(found->second.chain);
  groups_.erase(found);
}

std::size_t ResourceAsyncManager::GetChainLength(int id) const {
  auto found = groups_.find(id);
  std::size_t length = 0;
  if (found == groups_.end()) return 0;
  for (const ResourceChain* link = found->second.chain; link != nullptr; link = link->next) ++length;
  return length;
}

void ResourceAsyncManager::PushTimer() {
  if (blocking_ || timerDepth_ >= kTimerDepth) return;
  timers_[timerDepth_++] = Now();
}

void ResourceAsyncManager::PopTimer() {
  if (blocking_ || timerDepth_ == 0) return;
  const std::uint64_t now = Now();
  const std::uint64_t start = timers_[--timerDepth_];
  const std::uint64_t elapsed = now > start ? now - start : 0;
  timeUsed_ += static_cast<std::uint32_t>(elapsed);
  // Outer timers must not count the inner interval a second time.
  for (int i = 0; i < timerDepth_; ++i) timers_[i] += elapsed;
}

bool ResourceAsyncManager::HasTimeLeft() const {
  if (blocking_ || budget_ < 0) return true;
  return timeUsed_ <= static_cast<std::uint32_t>(budget_) * 8 / 10;
}

void ResourceAsyncManager::Update() {
  blocking_ = false;
  timeUsed_ = 0;
  for (auto it = groups_.begin(); it != groups_.end();) {
    Group& group = it->second;
    bool failure = false;
    ResourceChain** field = &group.chain;
    while (*field != nullptr) {
      ResourceChain* link = *field;
      PushTimer();
      const bool bound = link->node->Bind();
      PopTimer();
      if (bound) {
        if (link->node->HasFailed()) {
          group.failed = true;
          failure = true;
        }
        *field = link->next;
        link->next = nullptr;
        delete link;
      } else {
        field = &link->next;
      }
      if (!HasTimeLeft() || failure) break;
    }
    if (group.chain == nullptr && group.closed) group.complete = true;
    const bool timeLeft = HasTimeLeft();
    if (failure) {
      // A failed group leaves the map at once, and its record with it.
      DeleteChain(group.chain);
      it = groups_.erase(it);
    } else {
      ++it;
    }
    if (!timeLeft) break;
  }
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
