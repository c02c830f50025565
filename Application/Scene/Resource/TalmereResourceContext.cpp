#include "Application/Scene/Resource/TalmereResourceContext.h"

#include "Component/source/Resource/FileEvent.h"
#include "Component/source/Resource/ResourceModule.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/SystemHeapSpace.h"
#include "yorb/File/DataPath.h"

namespace Application::Scene {

namespace {

constexpr const char* kFallbackSpaceName = "ManagedSpace";
constexpr std::uint32_t kWholeFile = 0;
constexpr std::uint32_t kFromStart = 0;
constexpr bool kNormalQueue = false;
constexpr bool kForceNewRequest = true;

}  // namespace

TalmereResourceContext::TalmereResourceContext()
    : fallback_(YORB::Ulka::Engine::Memory::Alternative::SystemHeapSpace::Create(kFallbackSpaceName)) {}

TalmereResourceContext::TalmereResourceContext(TalmereResourceSceneGraph* graph,
                                               Component::Resource::ResourceModule* module)
    : TalmereResourceContext() {
  graph_ = graph;
  module_ = module;
}

TalmereResourceContext::~TalmereResourceContext() {
  if (fallback_ != nullptr) YORB::Ulka::Engine::Memory::Alternative::SystemHeapSpace::Destroy(fallback_);
  fallback_ = nullptr;
}

void TalmereResourceContext::SetBufferSpaces(ISpace* main, ISpace* video) {
  main_ = main;
  video_ = video;
}

TalmereResourceContext::ISpace* TalmereResourceContext::GetMainSpace() {
  if (main_ != nullptr) return main_;
  if (ISpace* managed = YORB::Ulka::Engine::Memory::GetManagedSpace()) return managed;
  return fallback_;
}

TalmereResourceContext::ISpace* TalmereResourceContext::GetVideoSpace() {
  return video_ != nullptr ? video_ : GetMainSpace();
}

bool TalmereResourceContext::FitsPathBuffer(const Yorb::Misc::Utf8String& path) {
  const std::size_t length =
      std::size_t{Yorb::File::GetDataRoot().GetByteLength()} + std::size_t{path.GetByteLength()};
  return length < kPathBufferSize;
}

Component::Resource::Resource* TalmereResourceContext::RequestByPath(
    const Yorb::Misc::Utf8String& path, Component::Resource::ResourceEvent* event, std::int32_t user,
    Component::Resource::FileEvent* fileEvent, std::int32_t fileUser) {
  if (module_ == nullptr || !FitsPathBuffer(path)) return nullptr;
  return module_->ReadByPath(path, kWholeFile, kFromStart, kNormalQueue, event, user, fileEvent, fileUser,
                             kForceNewRequest);
}

Component::Resource::Resource* TalmereResourceContext::RequestById(std::uint32_t fileId,
                                                                   Component::Resource::ResourceEvent* event,
                                                                   std::int32_t user,
                                                                   Component::Resource::FileEvent* fileEvent,
                                                                   std::int32_t fileUser) {
  if (module_ == nullptr) return nullptr;
  return module_->ReadById(fileId, kWholeFile, kFromStart, kNormalQueue, event, user, fileEvent, fileUser,
                           kForceNewRequest);
}

Component::Resource::Resource* TalmereResourceContext::RequestFile(std::uint32_t fileId) {
  if (module_ == nullptr) return nullptr;
  return module_->ReadById(fileId, kWholeFile, kFromStart, kNormalQueue, nullptr, 0);
}

}  // namespace Application::Scene
