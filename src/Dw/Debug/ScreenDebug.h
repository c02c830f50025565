#pragma once

// Screen-space debug drawing: lines, arrows and rectangles in viewport pixels
// (x right, y down from the viewport's top-left corner), and quads covering
// the whole viewport, plain or textured, as the full-screen pass of the post
// effects. Screen-space mode saves the three transforms and the depth-enable
// state once (no nesting) and draws with identity transforms, so vertex
// positions are clip coordinates. Scene thread only, inside a frame.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class BaseTexture;

namespace GRC {

// out = (W, H, 0, 1) of the last viewport set.
void GetViewportSize(Math::Vector& out);
void PixelToClip(Math::Vector& out, float x, float y, float z);
// False when the point is behind the camera.
bool WorldToPixel(const Math::Vector& point, int& x, int& y);
void BeginScreenSpace();
void EndScreenSpace();
void DrawLine2D(int x0, int y0, int x1, int y1, const float* colour, float width);
void DrawArrow2D(int x0, int y0, int x1, int y1, const float* colour, float size);
// filled 1: a filled rectangle; any other value: the outline.
void DrawRect2D(int x0, int y0, int x1, int y1, const float* colour, std::uint8_t filled);
void DrawScreenQuadAt(const float* colour, float depth);
void DrawScreenQuadColor(const float* colour);
void DrawScreenQuadWhite();
void DrawScreenQuad();
void DrawTextureScreenQuad(BaseTexture* texture);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
