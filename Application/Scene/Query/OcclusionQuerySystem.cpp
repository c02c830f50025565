#include "Application/Scene/Query/OcclusionQuerySystem.h"

#include <algorithm>
#include <chrono>

#include "Application/Scene/Query/OcclusionBoundary.h"
#include "Application/Scene/Query/QueryHandle.h"
#include "platform/Kernel/Debug.h"

namespace Application::Scene::Query {

void OcclusionQueryNode::Create(IQueryRenderer& renderer) {
  query_ = renderer.CreateQuery();
}

void OcclusionQueryNode::Release() {
  query_.reset();
  state_ = kIdle;
  handle_ = nullptr;
}

void OcclusionQueryNode::Issue(IQueryRenderer& renderer) {
  if (state_ == kCancelled) return;
  const OcclusionBoundary* boundary = handle_ ? handle_->GetBoundary() : nullptr;
  if (query_) query_->Begin();
  if (boundary) boundary->Draw(renderer);
  if (query_) query_->End();
  state_ = kIssued;
}

bool OcclusionQueryNode::Poll() {
  if (state_ == kIdle) return false;
  if (state_ == kCancelled) {
    state_ = kIdle;
    return true;
  }
  std::uint32_t pixels = 0;
  // Without a query object there is nothing to wait for: no pixels.
  if (query_ && !query_->Poll(pixels)) return false;
  if (handle_) handle_->ReceiveResult(pixels);
  state_ = kIdle;
  return true;
}

OcclusionQuerySystem::OcclusionQuerySystem(IQueryRenderer& renderer) : renderer_(renderer) {}

OcclusionQuerySystem::~OcclusionQuerySystem() {
  Shutdown();
}

void OcclusionQuerySystem::Start() {
  last_ = -1;
  oldest_ = 0;
  for (OcclusionQueryNode& node : nodes_) node.Create(renderer_);
}

void OcclusionQuerySystem::Shutdown() {
  for (OcclusionQueryNode& node : nodes_) node.Release();
  pending_.clear();
}

void OcclusionQuerySystem::Request(QueryHandle& handle) {
  pending_.push_back(static_cast<OcclusionQueryHandle*>(&handle));
}

void OcclusionQuerySystem::Cancel(QueryHandle& handle) {
  for (OcclusionQueryNode& node : nodes_)
    if (node.GetHandle() == &handle) node.Cancel();
  pending_.erase(std::remove(pending_.begin(), pending_.end(), &handle), pending_.end());
}

void OcclusionQuerySystem::Collect() {
  while (nodes_[static_cast<std::size_t>(oldest_)].Poll()) {
    nodes_[static_cast<std::size_t>(oldest_)].Assign(nullptr);
    oldest_ = (oldest_ + 1) % kPoolSize;
  }
}

QueryNode& OcclusionQuerySystem::NextNode() {
  const int index = (last_ + 1) % kPoolSize;
  QueryNode& node = nodes_[static_cast<std::size_t>(index)];
  // Results come in node order: the pass waits for the device to answer the
  // oldest query, but not for ever. A cancelled node is collected first, so
  // that the handle given to it is drawn rather than dropped.
  const auto waitStart = std::chrono::steady_clock::now();
  for (int polls = 0; node.GetState() != QueryNode::kIdle; ++polls) {
    if (polls == kPollsBeforeFlush) renderer_.Flush();
    if (polls >= kPollsBeforeGivingUp && std::chrono::steady_clock::now() - waitStart >= kWaitLimit) {
      Platform::OutputDebugStringA(
          "OcclusionQuerySystem: the device did not answer a query; its node is given up\n");
      // Every node from the oldest up to this one is in flight: give them up in order.
      while (true) {
        QueryNode& oldest = nodes_[static_cast<std::size_t>(oldest_)];
        if (oldest.GetState() == QueryNode::kIssued) ++givenUp_;
        oldest.GiveUp();
        const bool reached = oldest_ == index;
        oldest_ = (oldest_ + 1) % kPoolSize;
        if (reached) break;
      }
      break;
    }
    Collect();
  }
  last_ = index;
  return node;
}

void OcclusionQuerySystem::Pass() {
  using namespace RenderState;
  renderer_.SetRenderState(kZEnable, 1);
  renderer_.SetRenderState(kZFunc, kCompareLessEqual);
  renderer_.SetRenderState(kZWriteEnable, 0);
  renderer_.SetRenderState(kStencilEnable, 0);
  renderer_.SetRenderState(kAlphaTestEnable, 0);
  renderer_.SetRenderState(kCullMode, kCullNone);
  renderer_.SetRenderState(kAlphaBlendEnable, 1);
  renderer_.SetBlendFactors(kBlendSource, kBlendDestination);
  renderer_.SetDefaultPrograms(kProgram);
  Collect();
  while (!pending_.empty()) {
    OcclusionQueryHandle* handle = pending_.front();
    pending_.pop_front();
    QueryNode& node = NextNode();
    node.Assign(handle);
    node.Issue(renderer_);
  }
  renderer_.MarkRenderStateDirty();
}

}  // namespace Application::Scene::Query
