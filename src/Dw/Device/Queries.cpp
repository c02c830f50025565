#include "src/Dw/Device/Queries.h"

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/OcclusionQueryHolder.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

OcclusionQuery::OcclusionQuery() {
  Restore();
  RegisterSelf();
}

OcclusionQuery* OcclusionQuery::Create() {
  return new (kCategoryQuery) OcclusionQuery;
}

OcclusionQuery::~OcclusionQuery() {
  UnregisterSelf();
  Invalidate();
}

void OcclusionQuery::Restore() {
  if (holder_) DeviceObjectReleaser::Get().ReleaseOcclusionQueryHolder(holder_);
  holder_ = new OcclusionQueryHolder;
  if (IDirect3DDevice9* device = GRC::GetDevice())
    device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &holder_->query);
}

void OcclusionQuery::Invalidate() {
  if (!holder_) return;
  DeviceObjectReleaser::Get().ReleaseOcclusionQueryHolder(holder_);
  holder_ = nullptr;
}

void OcclusionQuery::Begin() {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!holder_ || !holder_->query || !cache) return;
  holder_->done->exchange(0);
  cache->IssueTrackedQuery(holder_, D3DISSUE_BEGIN);
}

void OcclusionQuery::End() {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!holder_ || !holder_->query || !cache) return;
  holder_->done->exchange(0);
  cache->IssueTrackedQuery(holder_, D3DISSUE_END);
}

bool OcclusionQuery::GetResult(std::uint32_t& count) {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!holder_ || !holder_->query || !cache) return false;
  cache->PollTrackedQuery(holder_);
  count = holder_->result->load();
  return holder_->done->load() != 0;
}

EventQuery::EventQuery() {
  Restore();
  RegisterSelf();
}

EventQuery* EventQuery::Create() {
  return new (kCategoryRenderInterface) EventQuery;
}

EventQuery::~EventQuery() {
  UnregisterSelf();
  Invalidate();
}

void EventQuery::Restore() {
  if (query_) return;
  if (IDirect3DDevice9* device = GRC::GetDevice()) device->CreateQuery(D3DQUERYTYPE_EVENT, &query_);
}

void EventQuery::Invalidate() {
  if (!query_) return;
  DeviceObjectReleaser::Get().ReleaseEventQuery(query_);
  query_ = nullptr;
}

void EventQuery::Issue() {
  if (RenderStateCache* cache = RenderStateCache::GetInstance(); cache && query_)
    cache->IssueQuery(query_, D3DISSUE_END);
}

bool EventQuery::Wait() {
  if (RenderStateCache* cache = RenderStateCache::GetInstance(); cache && query_) cache->WaitForQuery(query_);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
