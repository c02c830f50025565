#pragma once

// The occlusion pass: a ring of 256 query nodes, each with a hardware
// occlusion query, and the list of handles waiting to be drawn. Once a frame,
// after the background layer is drawn, the pass collects finished results in
// node order and draws every pending handle's boundary inside a query. When
// all 256 nodes are in flight the pass waits for the oldest; the wait is
// bounded (a flush, then the node is given up with a message) so that a lost
// device cannot hang the scene thread. No allocation per query. Scene thread
// only.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>

#include "Application/Scene/Query/QueryRenderer.h"

namespace Application::Scene::Query {

class QueryHandle;
class OcclusionQueryHandle;

// A pool node; state 0 idle, 1 issued, 2 cancelled.
class QueryNode {
 public:
  enum State : std::int32_t { kIdle = 0, kIssued = 1, kCancelled = 2 };
  virtual ~QueryNode() = default;
  virtual void Create(IQueryRenderer& renderer) = 0;
  virtual void Release() = 0;
  virtual void Issue(IQueryRenderer& renderer) = 0;
  // True when the node is finished with (result delivered or cancelled).
  virtual bool Poll() = 0;

  State GetState() const { return state_; }
  OcclusionQueryHandle* GetHandle() const { return handle_; }
  void Assign(OcclusionQueryHandle* handle) { handle_ = handle; }
  // The handle goes away: the node forgets it and finishes without a result.
  void Cancel() {
    state_ = kCancelled;
    handle_ = nullptr;
  }
  // No answer came: the node is free again and its handle keeps -1.
  void GiveUp() {
    state_ = kIdle;
    handle_ = nullptr;
  }

 protected:
  State state_ = kIdle;
  OcclusionQueryHandle* handle_ = nullptr;
};

class OcclusionQueryNode : public QueryNode {
 public:
  void Create(IQueryRenderer& renderer) override;
  void Release() override;
  void Issue(IQueryRenderer& renderer) override;
  bool Poll() override;

 private:
  std::unique_ptr<IOcclusionQueryObject> query_;
};

class OcclusionQuerySystem {
 public:
  static constexpr int kPoolSize = 256;
  // Polls of the oldest node before the device is flushed; the node is
  // given up once it has been polled kPollsBeforeGivingUp times and
  // kWaitLimit has passed since the wait began (a loaded machine's software
  // driver can need more polls than a count alone allows, a lost device
  // never answers).
  static constexpr int kPollsBeforeFlush = 64;
  static constexpr int kPollsBeforeGivingUp = 4096;
  static constexpr std::chrono::milliseconds kWaitLimit{500};
  // Engine blend codes of the pass (source alpha, inverse source alpha).
  static constexpr std::uint32_t kBlendSource = 6;
  static constexpr std::uint32_t kBlendDestination = 7;
  static constexpr int kProgram = 0;

  explicit OcclusionQuerySystem(IQueryRenderer& renderer);
  ~OcclusionQuerySystem();
  OcclusionQuerySystem(const OcclusionQuerySystem&) = delete;
  OcclusionQuerySystem& operator=(const OcclusionQuerySystem&) = delete;

  // Scene-thread start: every node makes its query object.
  void Start();
  // Scene-thread end: the query objects go and the pending list is emptied.
  void Shutdown();
  // The draw hook of the background layer.
  void Pass();

  void Request(QueryHandle& handle);
  void Cancel(QueryHandle& handle);

  std::size_t GetPendingCount() const { return pending_.size(); }
  int GetGivenUpCount() const { return givenUp_; }
  const QueryNode& GetNode(int index) const { return nodes_[static_cast<std::size_t>(index)]; }

 private:
  void Collect();
  QueryNode& NextNode();

  IQueryRenderer& renderer_;
  std::array<OcclusionQueryNode, kPoolSize> nodes_;
  int last_ = -1;
  int oldest_ = 0;
  std::deque<OcclusionQueryHandle*> pending_;
  int givenUp_ = 0;
};

}  // namespace Application::Scene::Query
