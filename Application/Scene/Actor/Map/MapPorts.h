#pragma once

// What the map's loading needs from the rest of the program, as small
// interfaces: the resource module (files by id), the resource scene graph
// (nodes under the background roots), a tick source, and a log that hears
// each load failure once. The program wires the real modules in; the tests
// use doubles.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Application::Scene::Actor::Map::Resource {

class ResourceNodeManager;
class ResourceLoader;

// A resource node of the scene graph as the loader sees it.
class IMapResourceNode {
 public:
  virtual ~IMapResourceNode() = default;
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // The low 30 bits of the node's count word.
  virtual std::uint32_t GetRefCount() const = 0;
  virtual std::uint32_t GetTypeCode() const = 0;
  // A reference table ("brt"): the resources it names that it does not
  // carry itself, as {name, type code}; nothing for other nodes.
  virtual void CollectReferences(std::vector<std::pair<std::string, std::uint32_t>>& out) const { (void)out; }
  // The name the node is found by from now on (an effect's resources are
  // looked up by node name); nothing for a node without a name of its own.
  virtual void SetName(const char* name) { (void)name; }
};

// Roots of the resource scene graph that hold the background's nodes, in the
// order a full flush empties them.
enum class MapRoot : std::uint8_t {
  kBgCommon,
  kBgPlate,
  kBgObj,
  kBgMiga,
  kBgPhysics,
  kBgTexture,
  kBgEffect,
  kBgPrt,
  kBgSound,
  kBgScheduler,
  kLayoutTool,
  kCount
};

class IMapResourceGraph {
 public:
  virtual ~IMapResourceGraph() = default;
  // A child of the root with this name (first 15 characters) and type, or null.
  virtual IMapResourceNode* FindChild(MapRoot root, const char* name, std::uint32_t typeCode) = 0;
  // Builds a node from data in memory under the root; null when the data
  // does not make one. The node holds one reference for the caller.
  virtual IMapResourceNode* BuildFromMemory(MapRoot root, const char* name, std::uint32_t typeCode,
                                            const std::uint8_t* data, std::uint32_t size) = 0;
  // Drops the graph's hold of the node (the node goes with its last reference).
  virtual void ReleaseNode(IMapResourceNode* node) = 0;
  // Releases every child of the root.
  virtual void PurgeRoot(MapRoot root) = 0;
  // Takes a reference table's resources into the graph; false when the
  // table's references must be loaded as the block's own resources.
  virtual bool AcceptReferenceTable(IMapResourceNode& table) {
    (void)table;
    return true;
  }
};

// States of a file request in the resource module that the loader tells apart.
inline constexpr std::int32_t kFileStateUnknown = -1;
inline constexpr std::int32_t kFileStateReady = 7;
inline constexpr std::int32_t kFileStateAwaitingRegistration = 8;

// The resource module as the loader uses it: files by id only, never by a
// path taken from data.
class IMapFileSource {
 public:
  using Handle = std::uint32_t;
  static constexpr Handle kNoHandle = 0;

  virtual ~IMapFileSource() = default;
  // Starts reading the file; the event (may be null) reads it or receives
  // the module's buffers. kNoHandle when the module refuses.
  virtual Handle Start(std::uint32_t fileKey, ResourceNodeManager* event) = 0;
  virtual std::int32_t GetState(Handle handle) const = 0;
  virtual void Register(Handle handle) = 0;
  // The module's own buffer of a request without event (the region table).
  virtual const std::uint8_t* GetData(Handle handle) const = 0;
  virtual std::uint32_t GetSize(Handle handle) const = 0;
  virtual void Release(Handle handle, bool discard) = 0;
};

// Milliseconds; injectable so that budgets can be tested.
class ITickSource {
 public:
  virtual ~ITickSource() = default;
  virtual std::uint32_t NowMilliseconds() const = 0;
};

// Where load failures are reported; every failure is reported once.
class IMapLoadLog {
 public:
  virtual ~IMapLoadLog() = default;
  virtual void Report(const std::string& message) = 0;
};

}  // namespace Application::Scene::Actor::Map::Resource
