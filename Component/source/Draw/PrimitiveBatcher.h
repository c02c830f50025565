#pragma once

// The 2D primitive batcher: one process-wide set of state (no object, no
// lock) through which the scene thread draws everything flat: window and menu
// quads, images, lines, glyphs, and sprites or text anchored in the scene.
// Primitives of one render type and texture collect in that type's vertex
// batch and are drawn with one call when the type, a texture or a state
// changes, when the batch is full or when the caller flushes. Every setter
// flushes first, so each primitive draws with the state current when it was
// added.

#include <cstdint>

#include "Component/source/Draw/VertexBatch.h"
#include "src/Math/Matrix.h"

namespace Component::Draw::PrimitiveBatcher {

enum RenderType : int {
  kLine = 0,
  kSprite = 1,
  kAnchoredSprite = 2,
  kMaskedSprite = 3,
  kGlyph = 4,
  kAnchoredGlyph = 5,
  kEdgedGlyph = 6,
  kAnchoredEdgedGlyph = 7,
  kNone = 8,
};

inline constexpr int kNoVertexProgram = 9;
inline constexpr int kNoPixelProgram = 8;

// ---- Set-up ----
// ResetState, the box drawer and the six batches; true.
bool Initialize();
void Shutdown();
bool CreatePrograms();
void DestroyPrograms();
// Binds the render interface's built-in programs 2 and resets the program cache.
void ResetPrograms();
void ResetProgramCache();
void ResetState();

// ---- State ----
// Draws the current type's batch; the type becomes none.
void Flush();
void SetRenderType(int type, bool force);
inline void SelectType(int type, bool force) {
  SetRenderType(type, force);
}
// Per-flush state of the current type: program constants, alpha test, culling,
// sampler addressing and program binding. Called by the batches.
void ApplyState();
void SetState(const YORB::Ulka::Engine::Math::Matrix& transform);
void SetFilter(int mode);
void SetDepthMode(int mode);
void SetBlendMode(int mode);
void SetLodBias(float bias);
void SetScissor(bool enable, int x0, int y0, int x1, int y1);
// Engine comparison index 0..7 (never .. always); reference 0..1.
void SetAlphaTest(int function, float reference);
// Engine indices 0..7: add, min, max, subtract, reverse subtract, add, subtract, reverse subtract.
void SetBlendOperation(int colour, int alpha);
void SetWorldMode(bool on);
bool IsWorldMode();
void SetWorldAnchor(const float* anchor);
void SetTextShadowColor(float r, float g, float b);
// The colour of the primitives drawn without one of their own (white after
// ResetState).
void SetColor(float r, float g, float b, float a);
const Colour& GetColor();
const Colour& GetTextShadowColor();
void SetAlternatePrograms(bool on);

// ---- Reading the state (tests and tools) ----
int GetRenderType();
int GetVertexProgram();
int GetPixelProgram();
const YORB::Ulka::Engine::Math::Matrix& GetDrawTransform();
// The batch behind a render type (4 and 6, 5 and 7 share); null for none.
VertexBatch* GetBatch(int type);
// The pixel-to-clip matrix for the current back buffer.
YORB::Ulka::Engine::Math::Matrix GetScreenProjection();

// ---- Drawing ----
// Each point {x, y, r, g, b, a}; nothing in world mode.
void DrawLine(const float* p0, const float* p1);
// The whole texture stretched over the rectangle.
void DrawTexture(const Rect& dest, const Colour& colour, const TextureObject* texture);
// Source in texels (unchanged without a texture).
void DrawRect(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture);
// The same in the current colour (SetColor).
void DrawTexture(const Rect& dest, const TextureObject* texture);
void DrawRect(const Rect& dest, const Rect& source, const TextureObject* texture);
// Corner colours top-left, top-right, bottom-left, bottom-right.
void DrawGradient(const Rect& dest, const Colour* colours, int diagonal);
// offset (two floats) is wrapped into the source size and written back.
void DrawRectOffset(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture,
                    float* offset);
void DrawTiledRect(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture);
void DrawTiledRectOffset(const Rect& dest, const Rect& source, const Colour& colour,
                         const TextureObject* texture, float* offset);
void DrawMaskedRect(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture,
                    const TextureObject* mask, const Rect& maskSource);
// Flag bit 1: draw with the shadow (edge) colour and texture.
void DrawGlyph(const Rect& dest, const Rect& source, const Colour& colour, const Colour& channelMask,
               const TextureObject* texture, const TextureObject* shadowTexture, std::uint32_t flags,
               float shear);
void DrawAlignedImage(float x, float y, const Colour& colour, const TextureObject* texture,
                      std::uint32_t alignment);
void DrawImageAtPoint(const YORB::Ulka::Engine::Math::Vector& point, const Colour& colour,
                      const TextureObject* texture, std::uint32_t alignment);
// The scene length of one pixel at the depth of a view-space point.
float PixelSizeAt(const YORB::Ulka::Engine::Math::Vector& point);

// o mod t for o >= 0, o + (floor(|o| / t) + 1) t for o < 0; per component.
void WrapOffset(float* offset, float width, float height);

}  // namespace Component::Draw::PrimitiveBatcher
