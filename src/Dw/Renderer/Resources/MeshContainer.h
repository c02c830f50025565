#pragma once

// The GPU side of a model file: a MeshContainer per "MDL" folder holding
// Meshes, each with its vertex streams (StreamDescription per stream, all in
// a VertexStreamSet with one vertex declaration), its vertex and index
// buffers and its own copies of the bone envelopes, polygon groups and
// shapes. The records copied out of the file stay in their big-endian form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::Renderer {

inline constexpr const char* kCategoryRenderer = "Ulka.Engine.Dw.Renderer";
inline constexpr const char* kCategoryStreamInfo = "Ulka.Engine.Dw.Renderer.StreamInfo";

struct Box {
  float minimum[4] = {0, 0, 0, 0};
  float maximum[4] = {0, 0, 0, 0};
};

// One vertex element handed to a mesh's streams.
struct StreamInfo {
  std::uint32_t stream = 0;
  std::uint32_t offset = 0;
  std::uint32_t stride = 0;
  std::uint32_t count = 0;
  std::uint32_t type = 0;
  std::uint16_t usage = 0;
  std::uint16_t usageIndex = 0;
  RenderInterface::VertexBuffer* buffer = nullptr;  // not owned
  std::uint32_t slot = 0;
};

// The elements of one vertex stream and, once built, their declaration.
class StreamDescription : public DwMemoryObject {
 public:
  StreamDescription() = default;
  ~StreamDescription() override;
  StreamDescription(const StreamDescription&) = delete;
  StreamDescription& operator=(const StreamDescription&) = delete;

  static constexpr std::uint32_t kInstancingOn = 1u << 0;

  std::vector<StreamInfo> elements;
  // Bit 0: the description is an instance stream (its elements carry their
  // own buffer, read once per instance).
  std::uint32_t instancing = 0;
  std::uint32_t instanceStreamIndex = 0;
  std::uint32_t instanceCount = 0;
  std::uint32_t instanceVertexCount = 0;

  bool HasUsage(std::uint16_t usage) const;
  bool Equals(const StreamDescription& other) const;
  // Records every element's stream in the drawing layer's stream table:
  // buffer = slotBuffers[element's slot] when an array is given (slots past
  // `slotCount` clear the entry), else the element's own; a null buffer
  // clears the stream's entry.
  void BindStreams(RenderInterface::VertexBuffer* const* slotBuffers, std::uint32_t slotCount = 0) const;
  // Replaces the declaration with one made of the elements (stably sorted by stream).
  void BuildDeclaration();
  RenderInterface::VertexDeclaration* GetDeclaration() const { return declaration_; }

 private:
  RenderInterface::VertexDeclaration* declaration_ = nullptr;
};

// Stream flags given with a stream to VertexStreamSet::AddStream.
inline constexpr std::uint32_t kStreamHoldsPositions = 1u << 0;
inline constexpr std::uint32_t kStreamNoPosition = 1u << 1;
inline constexpr std::uint32_t kStreamPrtData = 1u << 2;

class VertexStreamSet {
 public:
  VertexStreamSet() = default;
  ~VertexStreamSet() { Release(); }
  VertexStreamSet(const VertexStreamSet&) = delete;
  VertexStreamSet& operator=(const VertexStreamSet&) = delete;

  void Clear();
  // Takes the description (owned unless `shared`); null empties the set.
  void AddStream(StreamDescription* description, RenderInterface::VertexBuffer* buffer, bool shared);
  void AddSharedStream(StreamDescription* description) { AddStream(description, nullptr, true); }
  // Drops the instance streams (descriptions with instancing bit 0) when the
  // set holds one; otherwise nothing changes.
  void RemoveInstanceStream();
  bool HasInstanceStream() const { return instancingBit != 0; }
  // One declaration over every element of every stream, stably sorted by stream.
  void RebuildDeclaration();
  void Release();
  // Binds the streams and the declaration: instance streams with their own
  // buffers, the others with the buffer of their slot in `slotBuffers`
  // (their own buffers when null). With an instance stream, every device
  // stream gets its frequency: the instance stream once per instance, the
  // others instanceCount times over the indexed data. The drawing layer's
  // stream table is emptied first, so that no stream of an earlier draw
  // (whose buffer may be gone) is bound again.
  void Apply(RenderInterface::VertexBuffer* const* slotBuffers, std::uint32_t slotCount = 0) const;
  // The stride of element `element` of stream `stream`; 0 outside the set.
  std::uint32_t GetElementStride(std::uint32_t stream, std::uint32_t element) const;

  std::uint8_t stripFlag = 0;
  std::uint16_t vertexCount = 0;
  std::uint16_t secondValue = 0;
  std::int32_t positionStream = -1;
  std::uint8_t instancingBit = 0;
  // Copied from the instance stream's description when one is added.
  std::uint32_t instanceStream = 0;
  std::uint32_t instanceCount = 0;
  std::uint32_t instanceVertexCount = 0;
  std::vector<RenderInterface::VertexBuffer*> buffers;  // not owned: the mesh owns its buffers
  std::vector<StreamDescription*> streamInfos;
  std::vector<bool> ownedMask;
  std::vector<std::uint32_t> streamFlags;
  RenderInterface::VertexDeclaration* declaration = nullptr;
  // Elements that did not fit the render interface's declaration limit.
  std::uint32_t droppedElements = 0;
};

class Mesh : public DwMemoryObject {
 public:
  Mesh();
  ~Mesh() override;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Moves the record pointers of kinds the mesh does not own by `distance`.
  void OnMoved(std::ptrdiff_t distance);
  // 5 strip / 4 list, or 1 / 3 in wireframe.
  int GetPrimitiveType(bool wireframe) const;
  bool HasHiddenGroups(const std::uint8_t* flags) const;
  // An index buffer without the flagged groups' triangles; null for strips,
  // 32-bit indices or an unreadable buffer.
  RenderInterface::IndexBuffer* CreateGroupIndexBuffer(const std::uint8_t* flags) const;
  void CollectGroupNames(std::vector<std::string>& names) const;

  // A copied record and its byte size.
  struct Record {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
  };

  Box box;
  SceneGraph::Resource::ResourceUid materialId;
  SceneGraph::Resource::ResourceUid prtId;
  std::uint32_t materialType = 0;
  std::uint32_t prtType = 0;
  std::string name;
  VertexStreamSet streams;
  bool quantised = false;
  std::int32_t quantisedType = 1;
  std::vector<RenderInterface::VertexBuffer*> vertexBuffers;  // owned
  RenderInterface::IndexBuffer* indexBuffer = nullptr;        // owned
  std::uint16_t meshId = 0;
  bool ownsEnvelopes = false;
  bool ownsGroups = false;
  bool ownsShapes = false;
  std::vector<Record> envelopes;
  std::vector<Record> groups;
  std::vector<Record> shapes;
  std::int32_t headValue = 0;
  std::vector<RenderInterface::VertexBuffer*> instanceBuffers;  // owned mime keys
  std::int32_t instanceStream = -1;
  bool flag2 = false;
  bool prt = false;
  bool flag1 = false;
  std::uint32_t vertexFeatures = 0;
  std::uint32_t pixelFeatures = 0;

  // The counter of mesh ids (tests set it to see the wrap).
  static void SetIdCounter(std::uint32_t value);
};

class MeshContainer : public DwMemoryObject {
 public:
  MeshContainer() = default;
  ~MeshContainer() override;
  MeshContainer(const MeshContainer&) = delete;
  MeshContainer& operator=(const MeshContainer&) = delete;

  // Relays a move of the model image to every mesh.
  void OnMoved(std::ptrdiff_t distance);

  std::string name;
  std::vector<Mesh*> meshes;  // owned
  Box box;
  Box modelBounds;
  Box compressionBox;
  std::uint32_t version = 0;
  bool version9OrLater = false;
  bool version10 = false;
  std::uint32_t version2 = 0;
  bool modelFlag = false;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
