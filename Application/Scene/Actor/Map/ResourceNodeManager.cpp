#include "Application/Scene/Actor/Map/ResourceNodeManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "Application/Scene/Actor/Map/MapFormats.h"

namespace Application::Scene::Actor::Map::Resource {

namespace {

constexpr int kAllocationAttempts = 10;

bool HasLayoutMagic(const std::uint8_t* header) {
  return std::memcmp(header, kLayoutMagic, kLayoutMagicSize) == 0 &&
         std::memcmp(header + kVersionOffset, kDataVersion, kVersionSize) == 0;
}

}  // namespace

MapBuffer AllocateWithRetry(std::uint32_t size) {
  MapBuffer buffer;
  for (int attempt = 0; attempt < kAllocationAttempts; ++attempt) {
    buffer.data.reset(new (std::nothrow) std::uint8_t[size]);
    if (buffer.data != nullptr) {
      buffer.size = size;
      return buffer;
    }
    std::this_thread::yield();
  }
  return buffer;
}

std::uint8_t DeletionClassOf(std::uint32_t typeCode) {
  static constexpr std::uint32_t kOrder[] = {0x76696E73u, 0x6C656166u, 0x76656666u,
                                             0x76616E6Du, 0x766D646Cu, 0x76746578u};
  for (std::uint8_t i = 0; i < std::size(kOrder); ++i) {
    if (kOrder[i] == typeCode) return i;
  }
  return static_cast<std::uint8_t>(std::size(kOrder));
}

ResourceNodeManager::ResourceNodeManager(bool ownRead, MapRoot parent, IMapResourceGraph* graph)
    : ownRead_(ownRead), parent_(parent), graph_(graph) {}

ResourceNodeManager::~ResourceNodeManager() {
  if (node_ != nullptr && graph_ != nullptr) graph_->ReleaseNode(node_);
  node_ = nullptr;
}

bool ResourceNodeManager::OnRead(IMapFileReader& file, bool* handled) {
  if (!ownRead_) {
    if (handled != nullptr) *handled = false;
    return true;
  }
  if (handled != nullptr) *handled = true;
  return ReadSplitLayoutFile(file);
}

std::uint8_t* ResourceNodeManager::AllocateMainBuffer(std::uint32_t size) {
  main_ = AllocateWithRetry(size);
  return main_.data.get();
}

std::uint8_t* ResourceNodeManager::AllocateVideoBuffer(std::uint32_t size) {
  video_ = AllocateWithRetry(size);
  return video_.data.get();
}

void ResourceNodeManager::FreeBuffers() {
  main_.Free();
  video_.Free();
}

bool ResourceNodeManager::ReadSplitLayoutFile(IMapFileReader& file) {
  std::uint8_t header[kHeaderSize];
  if (file.Read(header, sizeof(header)) != sizeof(header)) return false;
  // A file of another format fails here rather than arriving as a request
  // without buffers.
  if (!HasLayoutMagic(header)) return false;
  const std::uint32_t firstSize = ReadU32(header + kTotalSizeOffset);
  const std::uint64_t fileSize = file.Size();
  // The first part must hold its own header and lie inside the file; a size
  // word beyond the file is refused before anything is allocated.
  if (firstSize < kHeaderSize || firstSize > fileSize) return false;
  const std::uint64_t rest = fileSize - firstSize;
  if (rest > UINT32_MAX) return false;

  main_ = AllocateWithRetry(firstSize);
  if (main_.Empty()) return false;
  if (!file.SeekToStart() || file.Read(main_.data.get(), firstSize) != firstSize) {
    main_.Free();
    return false;
  }
  if (rest == 0) return true;
  image_ = AllocateWithRetry(static_cast<std::uint32_t>(rest));
  if (image_.Empty()) {
    main_.Free();
    return false;
  }
  if (file.Read(image_.data.get(), static_cast<std::uint32_t>(rest)) != rest) {
    main_.Free();
    image_.Free();
    return false;
  }
  return true;
}

void ResourceNodeManager::RecordBuiltNode(IMapResourceNode* node, const char* name, std::uint32_t typeCode,
                                          bool ownsReference) {
  node_ = node;
  name_.fill('\0');
  // Cut to the record's size, always ending in a zero (the record was
  // zeroed above).
  if (name != nullptr) std::memcpy(name_.data(), name, strnlen(name, kNameSize - 1));
  typeCode_ = typeCode;
  ownsReference_ = ownsReference;
}

std::uint8_t ResourceNodeManager::DeletionClass() const {
  return DeletionClassOf(typeCode_);
}

}  // namespace Application::Scene::Actor::Map::Resource
