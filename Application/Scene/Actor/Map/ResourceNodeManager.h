#pragma once

// The file event of one map request. For layout files it reads the file
// itself in two parts (the resource list, then the layout image); afterwards
// it holds the buffers and the resource node built from them until a flush
// of the loader deletes it.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Map/MapPorts.h"

namespace Application::Scene::Actor::Map::Resource {

// The opened file as the split read sees it.
class IMapFileReader {
 public:
  virtual ~IMapFileReader() = default;
  virtual std::uint64_t Size() const = 0;
  virtual bool SeekToStart() = 0;
  // Bytes actually read.
  virtual std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) = 0;
};

// An owned block of memory.
struct MapBuffer {
  std::unique_ptr<std::uint8_t[]> data;
  std::uint32_t size = 0;
  bool Empty() const { return data == nullptr; }
  void Free() {
    data.reset();
    size = 0;
  }
};

// Up to ten attempts, yielding between them so that other threads can free
// memory; empty after ten failures.
MapBuffer AllocateWithRetry(std::uint32_t size);

class ResourceNodeManager {
 public:
  static constexpr std::size_t kNameSize = 16;

  ResourceNodeManager(bool ownRead, MapRoot parent, IMapResourceGraph* graph);
  virtual ~ResourceNodeManager();
  ResourceNodeManager(const ResourceNodeManager&) = delete;
  ResourceNodeManager& operator=(const ResourceNodeManager&) = delete;

  // Called on the file thread: a manager without own read lets the module
  // read (handled false, answer true); a layout file is read in two parts.
  // Touches only this manager's buffers.
  virtual bool OnRead(IMapFileReader& file, bool* handled);
  // The module's payloads when it reads the file itself.
  virtual std::uint8_t* AllocateMainBuffer(std::uint32_t size);
  virtual std::uint8_t* AllocateVideoBuffer(std::uint32_t size);
  virtual void FreeBuffers();

  bool ReadSplitLayoutFile(IMapFileReader& file);

  void FreeMainBuffer() { main_.Free(); }
  void FreeVideoBuffer() { video_.Free(); }
  void FreeImageBuffer() { image_.Free(); }

  // Records the node built from this request's data.
  void RecordBuiltNode(IMapResourceNode* node, const char* name, std::uint32_t typeCode, bool ownsReference);

  bool IsOwnRead() const { return ownRead_; }
  MapRoot GetParent() const { return parent_; }
  IMapResourceNode* GetNode() const { return node_; }
  const char* GetName() const { return name_.data(); }
  std::uint32_t GetTypeCode() const { return typeCode_; }
  bool OwnsNodeReference() const { return ownsReference_; }
  const MapBuffer& GetMainBuffer() const { return main_; }
  const MapBuffer& GetVideoBuffer() const { return video_; }
  const MapBuffer& GetImageBuffer() const { return image_; }
  // Deletion order of effect resources (0 to 6).
  std::uint8_t DeletionClass() const;

 private:
  bool ownRead_;
  MapRoot parent_;
  IMapResourceGraph* graph_;
  IMapResourceNode* node_ = nullptr;
  std::array<char, kNameSize> name_{};
  std::uint32_t typeCode_ = 0;
  bool ownsReference_ = false;
  MapBuffer main_;
  MapBuffer video_;
  MapBuffer image_;
};

// Deletion class of a type code given by its characters from the most
// significant byte down ("vins" 0 ... "vtex" 5, anything else 6).
std::uint8_t DeletionClassOf(std::uint32_t typeCode);

}  // namespace Application::Scene::Actor::Map::Resource
