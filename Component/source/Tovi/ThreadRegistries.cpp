#include "Component/source/Tovi/ThreadRegistries.h"

#include <utility>

#include "Component/source/Tovi/SkinParts.h"

namespace Tovi {

namespace {

thread_local std::unique_ptr<ThreadRegistries> tRegistries;

}  // namespace

ThreadRegistries::~ThreadRegistries() {
  caches_.clear();
  styleResourcesCache_.reset();
  skinResourcesCache_.reset();
}

void ThreadRegistries::SetStyleResourcesCache(std::unique_ptr<ThreadResourceCache> cache) {
  styleResourcesCache_ = std::move(cache);
}

void ThreadRegistries::SetSkinResourcesCache(std::unique_ptr<ThreadResourceCache> cache) {
  skinResourcesCache_ = std::move(cache);
}

ThreadResourceCache* ThreadRegistries::FindCache(const void* key) const {
  const auto found = caches_.find(key);
  return found == caches_.end() ? nullptr : found->second.get();
}

ThreadResourceCache* ThreadRegistries::AddCache(const void* key, std::unique_ptr<ThreadResourceCache> cache) {
  auto found = caches_.find(key);
  if (found == caches_.end()) {
    found = caches_.emplace(key, std::move(cache)).first;
  }
  return found->second.get();
}

void ThreadRegistries::RemoveCache(const void* key) {
  const auto found = caches_.find(key);
  if (found != caches_.end()) {
    // Out of the map before it goes: its destructor may reach the registries.
    std::unique_ptr<ThreadResourceCache> cache = std::move(found->second);
    caches_.erase(found);
  }
}

ThreadRegistries* ThreadRegistries::Get() {
  return tRegistries.get();
}

const std::vector<std::uint8_t>& ThreadRegistries::AddFileData(std::string_view name,
                                                               std::vector<std::uint8_t> bytes) {
  auto found = files_.find(name);
  if (found == files_.end()) {
    found = files_.emplace(std::string(name), FileData{std::move(bytes), 0}).first;
  }
  ++found->second.uses;
  return found->second.bytes;
}

const std::vector<std::uint8_t>* ThreadRegistries::AcquireFileData(std::string_view name) {
  const auto found = files_.find(name);
  if (found == files_.end()) {
    return nullptr;
  }
  ++found->second.uses;
  return &found->second.bytes;
}

void ThreadRegistries::ReleaseFileData(std::string_view name) {
  const auto found = files_.find(name);
  if (found != files_.end() && --found->second.uses == 0) {
    files_.erase(found);
  }
}

std::uint32_t ThreadRegistries::GetFileDataUses(std::string_view name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? 0 : found->second.uses;
}

const StyleSet* ThreadRegistries::AddStyleSet(std::string_view name, std::shared_ptr<const StyleSet> set) {
  auto found = styleSets_.find(name);
  if (found == styleSets_.end()) {
    if (!set) {
      return nullptr;
    }
    found = styleSets_.emplace(std::string(name), std::move(set)).first;
  }
  return found->second.get();
}

const StyleSet* ThreadRegistries::FindStyleSet(std::string_view name) const {
  const auto found = styleSets_.find(name);
  return found == styleSets_.end() ? nullptr : found->second.get();
}

CachedSkinSet* ThreadRegistries::AddSkinSet(std::string_view name, std::unique_ptr<CachedSkinSet> set) {
  auto found = skinSets_.find(name);
  if (found == skinSets_.end()) {
    if (!set) {
      return nullptr;
    }
    found = skinSets_.emplace(std::string(name), std::move(set)).first;
  }
  return found->second.get();
}

CachedSkinSet* ThreadRegistries::FindSkinSet(std::string_view name) const {
  const auto found = skinSets_.find(name);
  return found == skinSets_.end() ? nullptr : found->second.get();
}

void InitializeThreadRegistries() {
  if (!tRegistries) {
    tRegistries = std::make_unique<ThreadRegistries>();
  }
}

void FinalizeThreadRegistries() {
  if (tRegistries) {
    // Style files release their skin files while both caches still exist;
    // the caches above may release style files.
    while (!tRegistries->caches_.empty()) {
      tRegistries->RemoveCache(tRegistries->caches_.begin()->first);
    }
    tRegistries->styleResourcesCache_.reset();
    tRegistries->skinResourcesCache_.reset();
  }
  tRegistries.reset();
}

}  // namespace Tovi
