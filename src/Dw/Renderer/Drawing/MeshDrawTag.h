#pragma once

// The draw tag of one mesh of one model instance. Drawing it is one complete
// draw call: program choice for the draw's lights, camera, transform,
// skinning, vertex-decompression and PRT constants, the material instance's
// and the model instance's constants, states and textures, the vertex
// streams and the indexed draw (once, or once per instance without hardware
// instancing). It also keeps what outlives a frame: the decompression scale
// and offset, the CPU morph buffer, the mime-key bindings, the per-mesh
// overrides the model instance sets by mask, and the instancing record.

#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/Core/DrawTag.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class IndexBuffer;
class VertexBuffer;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::Renderer {

class GeometryInstancing;
class MaterialInstanceNode;
class ModelInstanceNode;
class PRTDataBuffer;
class TagInstancing;
class MatrixCollector;

class MeshDrawTag : public DrawTag {
 public:
  static constexpr std::size_t kStreamSlots = 8;
  static constexpr std::uint8_t kFlagAlphaTest = 0x04;
  static constexpr std::uint8_t kFlagTransparencyAA = 0x08;
  static constexpr std::uint8_t kFlagDepthMask = 0x10;
  static constexpr std::uint8_t kFlagCulledAlone = 0x40;
  static constexpr std::uint8_t kSecondFlagDepthTest = 0x02;
  static constexpr float kShapeWeightFloor = 0.00001f;
  // Quantised positions: 32767 stands for 1.
  static constexpr float kQuantisedUnit = 32767.0f;
  static constexpr float kFallbackHalfSize = 32767.0f / 64.0f;
  static constexpr std::int32_t kQuantisedFormat = 4;

  MeshDrawTag();
  explicit MeshDrawTag(Mesh* mesh);
  ~MeshDrawTag() override;

  // DrawTag slots.
  void Draw(DrawContext& context) override;
  void DrawPrepass(DrawContext& context) override;
  void GetPosition(float out[4]) const override;
  std::int32_t GetLightListCount() const override;
  const void* GetLightLists() const override;
  const float* GetColor() const override { return color; }
  void SetColor(const float* value) override;
  bool GetMeshFlag() const override { return mesh != nullptr && mesh->flag1; }
  std::int32_t GetDepthKey(const Math::Matrix& matrix, float scale) const override;
  void SetMaskMode(bool on) override { maskMode = on; }
  void SetMaskColor(const float* value) override;

  void Initialize();
  void SetMesh(Mesh* value);
  void SetMaterialInstance(MaterialInstanceNode* value);
  void SetupVertexScaleOffset(ModelInstanceNode* owner, std::int32_t index);
  void SetBounds(const float minimum[4], const float maximum[4]);
  void SetMimeKey(std::uint32_t key);

  // Morph targets: weights accumulate into a copy of the mesh's first
  // vertex buffer until ResetShapes. False when nothing was applied.
  void ResetShapes();
  bool ApplyShape(std::size_t row, float weight);
  bool ApplyShapeByName(const char* name, float weight);
  // The shape record's name, null when the record does not hold one.
  const char* GetShapeName(std::size_t row) const;
  float GetShapeDefaultWeight(std::size_t row) const;

  bool SetGroupHidden(const char* name, bool hidden);
  bool IsGroupHidden(const char* name, bool* hidden) const;
  void RebuildGroupIndexBuffer();

  bool CreateInstancing(GeometryInstancing* source);
  void DestroyInstancing();
  // Takes ownership of `buffer`. With instancing the buffer goes to
  // instance `instanceIndex` of the record.
  void SetPrtBuffer(std::int32_t block, PRTDataBuffer* buffer, bool force, std::uint32_t instanceIndex = 0);

  void DrawDepth(DrawContext& context);
  const char* GetMeshName() const;

  // Pieces of a draw, in the order Draw runs them (public for the depth tag
  // and for tests of the register map).
  void UploadCameraConstants(const DrawContext& context) const;
  void UploadTransformConstants(const DrawContext& context) const;
  // False when the mesh's bones do not fit the palette (the draw is refused).
  bool UploadSkinConstants(const DrawContext& context) const;
  void SetVertexScaleOffsetConstants() const;
  void SetPrtParameters(DrawContext& context, PRTDataBuffer* buffer);
  void SetInstancingFlag() const;
  void DrawMesh(const DrawContext& context);
  void DrawInstanced(DrawContext& context);

  Mesh* mesh = nullptr;
  std::uint8_t reservedByte = 0;
  std::uint32_t reservedWords[3] = {0, 0, 0};
  std::int32_t debugPixelProgram = -1;
  bool maskMode = false;
  std::vector<std::uint8_t> hiddenGroups;
  float vertexScale[4] = {1, 1, 1, 1};
  float vertexOffset[4] = {0, 0, 0, 0};
  float maskColor[4] = {1, 1, 1, 1};
  float boundsMin[4] = {0, 0, 0, 1};
  float boundsMax[4] = {0, 0, 0, 1};
  float color[4] = {1, 1, 1, 1};
  MaterialInstanceNode* materialInstance = nullptr;
  VertexStreamSet streams;
  TagInstancing* instancing = nullptr;
  ModelInstanceNode* instance = nullptr;
  std::int32_t meshIndex = -1;
  float center[4] = {0, 0, 0, 1};
  bool enabled = true;
  bool visible = true;
  bool groupVisible = true;
  std::uint8_t materialSlot = 0;
  std::uint8_t secondSlot = 0;
  RenderInterface::IndexBuffer* indexBufferOverride = nullptr;
  RenderInterface::VertexBuffer* morphBuffer = nullptr;
  RenderInterface::VertexBuffer* streamBuffers[kStreamSlots] = {};
  bool depthWritten = false;
  float depthBiasOverride = -1.0f;
  float slopeScaleOverride = -1.0f;
  float baseAlphaOverride = -1.0f;
  float depthBiasScale = 1.0f;
  float slopeScaleScale = 1.0f;
  float baseAlphaScale = 1.0f;
  // Multiply the red, green and blue of the tag's colour while it draws
  // (the tool's character tint; 1.0 leaves the colour alone).
  float colorFactors[3] = {1.0f, 1.0f, 1.0f};
  PRTDataBuffer* prtBuffer = nullptr;
  std::int32_t prtBlock = -1;
  bool copyLights = false;

 private:
  void SelectShaders(DrawContext& context);
  // "ModelBBoxScale" / "ModelBBoxOffSet" of the current vertex program (older models).
  void SetNamedScaleOffset() const;
  static void MarkWorldNotIdentity();
  void BindShaders(const DrawContext& context) const;
  void BindStreams(VertexStreamSet& set, bool withSlotBuffers, const DrawContext& context);
  void IssueDraw(const DrawContext& context, std::uint32_t* indexCount);
  const MatrixCollector* SkinRecord() const;
  const std::uint8_t* ShapeRecord(std::size_t row, std::uint32_t* size) const;
};

// Primitives of one draw of c indices for the engine primitive code.
std::uint32_t PrimitivesOfIndices(int code, std::uint32_t c);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
