#include "Application/Scene/Actor/Map/RegionInfoListener.h"

#include <cstdio>

#include "Application/Scene/Actor/Map/MapFormats.h"
#include "Application/Scene/Actor/Map/ResourceLoader.h"

namespace Application::Scene::Actor::Map::Resource {

std::string FileKeyText(std::uint32_t fileKey) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", fileKey);
  return text;
}

RegionInfoListener::RegionInfoListener(ResourceLoader& loader, IMapLoadLog* log)
    : loader_(loader), log_(log) {}

void RegionInfoListener::Fail(const std::string& reason) {
  state_ = State::kFailed;
  failure_ = "region table " + FileKeyText(kRegionTableFileKey) + ": " + reason;
  if (log_ != nullptr) log_->Report(failure_);
}

RegionInfoListener::State RegionInfoListener::Poll() {
  if (state_ != State::kWaiting) return state_;
  ResourceLoaderInterface* request = loader_.Find(kRegionTableFileKey);
  if (request == nullptr) {
    loader_.Request(kRegionTableFileKey, nullptr, false);
    return state_;
  }
  std::int32_t status = 0;
  if (!loader_.IsLoaded(kRegionTableFileKey, &status, false)) {
    if (!ResourceLoader::IsLoadPending(status)) {
      loader_.Release(kRegionTableFileKey, false, true);
      Fail("the file could not be read (state " + std::to_string(status) + ")");
    }
    return state_;
  }
  request->started = true;
  IMapFileSource& files = loader_.Files();
  const RegionTableResult result =
      ParseRegionTable(files.GetData(request->handle), files.GetSize(request->handle), table_);
  request->started = false;
  loader_.Release(kRegionTableFileKey, false, true);
  if (result != RegionTableResult::kOk) {
    Fail(RegionTableResultText(result));
    return state_;
  }
  state_ = State::kFilled;
  return state_;
}

const RegionInfo* RegionInfoListener::FindRegion(std::uint32_t regionId) const {
  if (regionId == 0) return nullptr;
  const auto it = table_.find(regionId);
  return it == table_.end() ? nullptr : it->second.get();
}

const std::string* RegionInfoListener::LayoutNameOfFileKeyAnyRegion(std::uint32_t fileKey,
                                                                    std::uint32_t regionId) const {
  if (const RegionInfo* region = FindRegion(regionId)) {
    if (const std::string* name = region->LayoutNameOfFileKey(fileKey)) return name;
  }
  for (const auto& [id, region] : table_) {
    if (const std::string* name = region->LayoutNameOfFileKey(fileKey)) return name;
  }
  return nullptr;
}

const std::string* RegionInfoListener::LayoutNameOfIdAnyRegion(std::uint32_t layoutId) const {
  for (const auto& [id, region] : table_) {
    if (const std::string* name = region->LayoutNameOfId(layoutId)) return name;
  }
  return nullptr;
}

std::string LayoutNameOfId(std::uint32_t fileId, const RegionInfoListener* listener, std::uint32_t regionId,
                           const std::string& pathOfId) {
  if (fileId == 0) return "null";
  if (listener != nullptr && listener->GetState() == RegionInfoListener::State::kFilled) {
    if (const std::string* name = listener->LayoutNameOfFileKeyAnyRegion(fileId, regionId)) return *name;
  }
  std::string name = pathOfId;
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (const auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

std::string LayoutPathOfId(const std::string& pathOfId) {
  const auto at = pathOfId.find("map/");
  return at == std::string::npos ? pathOfId : pathOfId.substr(at + 4);
}

}  // namespace Application::Scene::Actor::Map::Resource
