#pragma once

// The per-tag record of hardware instancing: the mesh's own streams plus one
// instance stream over the drawable's GeometryInstancing buffer (three rows
// of four floats per instance), and one PRT buffer per instance for the path
// that draws instance by instance. The record owns its PRT buffers.

#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/Resources/MeshContainer.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class GeometryInstancing;
class PRTDataBuffer;

class TagInstancing {
 public:
  static constexpr std::uint32_t kRowStride = 48;
  static constexpr std::uint32_t kFloatType = 1;
  static constexpr std::uint32_t kRowComponents = 4;
  static constexpr std::uint16_t kRowUsages[3] = {7, 14, 15};

  TagInstancing();
  ~TagInstancing();
  TagInstancing(const TagInstancing&) = delete;
  TagInstancing& operator=(const TagInstancing&) = delete;

  // Ready for one hardware-instanced draw when the mesh asks for it (its
  // second head flag); otherwise the mesh is drawn instance by instance.
  void Build(GeometryInstancing* source, Mesh* mesh);
  VertexStreamSet& GetStreams() { return streams_; }
  const StreamDescription& GetInstanceDescription() const { return instanceDescription_; }
  // Null without source, before any buffer, or for an index past the slots.
  PRTDataBuffer* GetPrtBuffer(std::uint32_t index) const;
  // Takes ownership of `buffer` in every case: a buffer that is not stored
  // (no source, index past the instances, same block as the held one without
  // `force`) is destroyed. The first stored buffer ends hardware instancing.
  void SetPrtBuffer(std::uint32_t index, PRTDataBuffer* buffer, Mesh* mesh, bool force);
  void ClearSource() { source_ = nullptr; }

  bool IsReady() const { return ready_; }
  GeometryInstancing* GetSource() const { return source_; }
  std::size_t GetPrtSlotCount() const { return prtBuffers_.size(); }

 private:
  GeometryInstancing* source_ = nullptr;
  bool ready_ = false;
  StreamDescription instanceDescription_;
  VertexStreamSet streams_;
  std::vector<PRTDataBuffer*> prtBuffers_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
