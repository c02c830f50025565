#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// How the quads are blended into the frame.
enum class BillboardBlend : std::uint32_t { Additive = 0, Alpha = 1 };

// The billboard module's parameter block as effect files hold it (native
// order, 16 bytes): atlas columns and rows (1 .. 64), stretch (0: squares,
// above 0: stretched along the screen velocity), blend (0 additive, 1 alpha),
// optionally followed by the texture (4 more bytes): an index among the
// effect's texture references, -1 none (a 16-byte block draws untextured).
inline constexpr std::int32_t kBillboardNoTexture = -1;

struct BillboardBlock {
  std::uint32_t atlasColumns = 1;
  std::uint32_t atlasRows = 1;
  float stretch = 0.0f;
  std::uint32_t blend = 0;
};
static_assert(sizeof(BillboardBlock) == 16);

// What the draw side reads (the module's output): the vertices of the last
// draw preparation, four a particle (corners as BuildBillboardVertices lays
// them out), and the blend.
struct BillboardOutput {
  const BillboardVertex* vertices = nullptr;
  std::uint32_t count = 0;
  BillboardBlend blend = BillboardBlend::Additive;
  std::int32_t texture = kBillboardNoTexture;
};

struct BillboardStore;

// Who draws the quads: the renderer side implements it and the runtime
// points the module's reference entry at it. `GetView` is the camera the
// quads are to face (null: keep the last one set).
class IBillboardRenderer {
 public:
  virtual ~IBillboardRenderer() = default;
  virtual const Math::Matrix* GetView() const = 0;
  virtual void DrawBillboards(const BillboardOutput& output) = 0;
};

// Camera-facing quads of a particle emitter's particles. Link 0 is the
// emitter (its ParticleView); value slot 0 tints the particles' colours
// (1 float: every channel, 3: red, green, blue, 4: with alpha), value slot 1
// scales their sizes (its first float). Draw preparation builds the
// vertices with the camera set by command kBillboardSetView. The draw faces
// the renderer's camera, builds the vertices again and hands them to the
// renderer (reference entry `renderer`; nothing is drawn without one).
struct BillboardData {
  BillboardOutput output;
  const ParticleView* particles = nullptr;  // link 0
  ValueSlot tint;
  ValueSlot scale;
  BillboardSettings settings;
  BillboardBlend blend = BillboardBlend::Additive;
  std::int32_t texture = kBillboardNoTexture;
  BillboardAxes axes{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  BillboardStore* store = nullptr;
  IBillboardRenderer* renderer = nullptr;  // reference entry
};

enum BillboardCode : std::int32_t {
  kBillboardGet = 1,      // word 0: the BillboardOutput's address
  kBillboardSetView = 2,  // word 0: a view matrix (world to view); null ignored
};

// Reads a parameter block into `data` (all or nothing: bad settings, an
// unknown blend, a texture index below -1 or a size other than 16 or 20
// refuse it).
bool ReadBillboardBlock(BillboardData& data, const std::uint8_t* block, std::uint32_t size);
const ControlModuleDescriptor& BillboardDescriptor();

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
