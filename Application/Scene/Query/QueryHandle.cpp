#include "Application/Scene/Query/QueryHandle.h"

#include "Application/Scene/Query/OcclusionQuerySystem.h"

namespace Application::Scene::Query {

QueryHandle::QueryHandle(OcclusionQuerySystem& system) : system_(system) {}

QueryHandle::~QueryHandle() {
  system_.Cancel(*this);
}

void QueryHandle::Request() {
  result_ = kNoResult;
  system_.Request(*this);
}

OcclusionQueryHandle::OcclusionQueryHandle(OcclusionQuerySystem& system) : QueryHandle(system) {}

void OcclusionQueryHandle::ReceiveResult(std::uint32_t pixels) {
  SetResult(static_cast<std::int32_t>(pixels));
}

}  // namespace Application::Scene::Query
