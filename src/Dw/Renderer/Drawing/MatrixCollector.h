#pragma once

// Binds the bones of one skinned mesh to the joints of a skeleton, once, and
// uploads their skinning matrices to the model programs' bone palette at
// draw time. The palette starts at vertex register 21, three registers a
// bone, and must end below the projection at register 165: a mesh with more
// bones than the palette holds is refused (it uploads nothing and reports
// itself unusable) instead of overwriting the projection.

#include <cstdint>
#include <vector>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {
class Skeleton;
struct JointMatrixBlock;
}  // namespace YORB::Ulka::Engine::Dw::SceneGraph

namespace YORB::Ulka::Engine::Dw::Renderer {

class Mesh;

// The fixed vertex-register map shared by every model program.
namespace VertexRegister {
inline constexpr std::uint32_t kWorld = 0;
inline constexpr std::uint32_t kWorldInverseTransposed = 4;
inline constexpr std::uint32_t kWorldViewProjection = 8;
inline constexpr std::uint32_t kWorldView = 12;
inline constexpr std::uint32_t kInverseViewTransposed = 16;
inline constexpr std::uint32_t kSkinning = 20;
inline constexpr std::uint32_t kBonePalette = 21;
inline constexpr std::uint32_t kRegistersPerBone = 3;
inline constexpr std::uint32_t kProjection = 165;
inline constexpr std::uint32_t kVertexScale = 169;
inline constexpr std::uint32_t kVertexOffset = 170;
inline constexpr std::uint32_t kPrtBlend = 171;
inline constexpr std::uint32_t kPrtMaterial = 172;
inline constexpr std::uint32_t kMaxBones = (kProjection - kBonePalette) / kRegistersPerBone;  // 48
}  // namespace VertexRegister

// Vertex boolean registers of the model programs.
namespace VertexBool {
inline constexpr std::uint32_t kSkinning = 0;
inline constexpr std::uint32_t kInstancing = 1;
inline constexpr std::uint32_t kReserved = 2;
}  // namespace VertexBool

// Register 20.x := 1 or 0 and boolean 0 := enabled.
void SetSkinningEnabled(bool enabled);

class MatrixCollector {
 public:
  MatrixCollector() = default;
  virtual ~MatrixCollector();
  MatrixCollector(const MatrixCollector&) = delete;
  MatrixCollector& operator=(const MatrixCollector&) = delete;

  // Looks every bone of the mesh up by name in the skeleton (may be null:
  // then no bone finds its joint). Arrays come from the fixed pool while it
  // is active and are then not freed here.
  void Initialize(const Mesh& mesh, const SceneGraph::Skeleton* skeleton);
  // Skinning on, then every bound bone's 3x4 matrix from register 21 + 3i.
  // False (nothing uploaded) for a mesh whose bones do not fit the palette.
  bool Upload() const;
  bool FitsPalette() const { return boneCount_ <= static_cast<std::int32_t>(VertexRegister::kMaxBones); }

  void ResizeMatrices() { matrices_.resize(static_cast<std::size_t>(boneCount_)); }
  void ClearMatrices() { matrices_.clear(); }

  std::int32_t GetBoneCount() const { return boneCount_; }
  std::int16_t GetBoneJoint(std::int32_t bone) const;
  const SceneGraph::JointMatrixBlock* GetBoneBlock(std::int32_t bone) const;
  const SceneGraph::JointMatrixBlock* GetRootMatrix() const { return root_; }
  bool OwnsArrays() const { return ownsArrays_; }
  std::size_t GetMatrixCount() const { return matrices_.size(); }

 private:
  void FreeArrays();

  const SceneGraph::JointMatrixBlock* root_ = nullptr;
  bool ownsArrays_ = true;
  std::int32_t boneCount_ = 0;
  const SceneGraph::JointMatrixBlock** boneBlocks_ = nullptr;
  std::int16_t* boneJoints_ = nullptr;
  std::vector<Math::Matrix> matrices_;
  const SceneGraph::Skeleton* skeleton_ = nullptr;
};

// The bone names of a mesh: record i of its envelopes starts with a
// big-endian 16-bit offset to the zero-terminated name. Null for a record
// whose name does not lie inside it.
const char* GetBoneName(const Mesh& mesh, std::size_t bone);

}  // namespace YORB::Ulka::Engine::Dw::Renderer
