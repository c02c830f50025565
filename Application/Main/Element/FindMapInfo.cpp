#include "Application/Main/Element/FindMapInfo.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Application/Main/Element/MapLayoutElement.h"

namespace Application::Main::Element {

namespace {

// Query ids are process-wide; the first query gets 1.
std::atomic<std::uint32_t> g_lastQueryId{0};

}  // namespace

FindMapInfo::FindMapInfo(std::uint32_t id, const float (&position)[4]) : id_(id) {
  std::copy(std::begin(position), std::end(position), query_);
}

void FindMapInfo::Answer(const FindMapInfoRecord& record) {
  attribute2_ = record.attribute2;
  attribute3_ = record.attribute3;
  result_ = record.result;
  attribute_ = record.attribute;
  name_.assign(record.name, ::strnlen(record.name, FindMapInfoRecord::kNameSize));
  std::copy(std::begin(record.position), std::end(record.position), found_);
  answered_ = true;
}

FindMapInfoListener::FindMapInfoListener() : element_(MapLayoutElement::GetInstance()) {
  if (element_ != nullptr) element_->AddMapInfoListener(this);
}

FindMapInfoListener::~FindMapInfoListener() {
  DeleteAll();
  if (element_ != nullptr)
    while (element_->RemoveMapInfoListener(this)) {
    }
}

std::uint32_t FindMapInfoListener::Query(const float (&position)[4]) {
  const std::uint32_t id = ++g_lastQueryId;
  queries_.push_back(std::make_unique<FindMapInfo>(id, position));
  FindMapInfoRecord request;
  std::copy(std::begin(position), std::end(position), request.position);
  request.queryId = id;
  request.result = FindMapInfoRecord::kResultAsked;
  if (element_ != nullptr) element_->Send(MapLayoutElement::kFindMapInfo, &request, sizeof request);
  return id;
}

std::uint32_t FindMapInfoListener::Query(float x, float y, float z) {
  const float position[4] = {x, y, z, 1.0f};
  return Query(position);
}

FindMapInfo* FindMapInfoListener::Find(std::uint32_t id) const {
  for (const auto& query : queries_)
    if (query->GetId() == id) return query.get();
  return nullptr;
}

FindMapInfo* FindMapInfoListener::FindByFoundPosition(float x, float y, float z) const {
  for (const auto& query : queries_) {
    const float* found = query->GetFoundPosition();
    if (found[0] == x && found[1] == y && found[2] == z) return query.get();
  }
  return nullptr;
}

bool FindMapInfoListener::AllAnswered() const {
  return std::all_of(queries_.begin(), queries_.end(), [](const auto& query) { return query->IsAnswered(); });
}

bool FindMapInfoListener::Remove(std::uint32_t id) {
  const auto found = std::find_if(queries_.begin(), queries_.end(),
                                  [id](const auto& query) { return query->GetId() == id; });
  if (found == queries_.end()) return false;
  queries_.erase(found);
  return true;
}

void FindMapInfoListener::DeleteAll() {
  queries_.clear();
}

void FindMapInfoListener::Deliver(const FindMapInfoRecord& record) {
  FindMapInfo* query = Find(record.queryId);
  if (query == nullptr) return;
  query->Answer(record);
  OnFound(*query);
}

}  // namespace Application::Main::Element
