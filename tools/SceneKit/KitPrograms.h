#pragma once

// The scene kit's model programs (vs_3_0 / ps_3_0 byte code made with the
// project's shader writer). They read what the renderer gives every model
// program: the fixed vertex-register map (world-view-projection in c8-c11,
// the world's inverse transposed in c4-c7, one row per register, row
// vectors) and the vertex elements the kit's streams declare (position,
// normal and one texture coordinate set, as the render interface names
// their usages). The pixel programs light the colour texel with a fixed sun
// and ambient share, or with the ambient colour and the first directional
// light the renderer's light driver hands the draw, fogged by the draw
// environment's fog, or (the sky) show it as it is.

#include <cstdint>
#include <vector>

namespace SceneKit {

// The vertex elements of the kit's model streams as the model file declares
// them: byte offset, component type (1 float), component count and usage.
// Usages are the render interface's semantic codes (0 POSITION, 3 the model
// files' normal, which it declares as COLOR0, 8 TEXCOORD0): the vertex
// program reads exactly these.
struct KitVertexElement {
  std::uint32_t offset;
  std::uint32_t type;
  std::uint32_t count;
  std::uint16_t usage;
};
inline constexpr std::uint32_t kKitVertexStride = 32;
inline constexpr KitVertexElement kKitVertexElements[] = {{0, 1, 3, 0}, {12, 1, 3, 3}, {24, 1, 2, 8}};

// Skinned streams add eight blend weights, one per bone of the mesh's bone
// list (its envelopes): four as BLENDWEIGHT (usage 1) and four as TEXCOORD1
// (usage 9). The skinned program reads the bones' matrices from the
// renderer's palette (three registers a bone from c21, the joint's world
// times its inverse bind, transposed) by fixed register, so a mesh names at
// most eight bones and needs no blend indices.
inline constexpr std::uint32_t kKitSkinBones = 8;
inline constexpr std::uint32_t kKitSkinnedVertexStride = 64;
inline constexpr KitVertexElement kKitSkinnedVertexElements[] = {
    {0, 1, 3, 0}, {12, 1, 3, 3}, {24, 1, 2, 8}, {32, 1, 4, 1}, {48, 1, 4, 9}};

// Sampler registers of the pixel programs.
inline constexpr std::uint16_t kKitColourSampler = 0;
inline constexpr std::uint16_t kKitNormalSampler = 1;

// The sun the fixed-sun programs use (towards the light, unit length) and
// the share of the texel lit by ambient light and by the sun.
inline constexpr float kKitSunDirection[3] = {0.40824829f, 0.81649658f, 0.40824829f};
inline constexpr float kKitAmbient = 0.45f;
inline constexpr float kKitSunShare = 0.65f;

// Named constants the renderer's light driver fills by name (the split
// layout: directional lights in their own arrays), at registers past the
// fixed register map. Vertex: "fogParam" (near, far, density, spare).
// Pixel: "ambientLightColor", "DirLightColors" / "DirLightDirections" (the
// first of kKitLightSlots is used; the driver zeroes the colours of unused
// ones), "fogColor" (colour, alpha the share of it at full fog).
inline constexpr std::uint32_t kKitFogParamRegister = 240;
inline constexpr std::uint32_t kKitAmbientRegister = 16;
inline constexpr std::uint32_t kKitLightSlots = 2;
inline constexpr std::uint32_t kKitLightColourRegister = 17;
inline constexpr std::uint32_t kKitLightDirectionRegister = kKitLightColourRegister + kKitLightSlots;
inline constexpr std::uint32_t kKitFogColourRegister = kKitLightDirectionRegister + kKitLightSlots;
// Whether the driver's light direction is the way the light travels (so the
// programs light along its negation) rather than the way towards it.
inline constexpr bool kKitLightDirectionIsTravel = true;

// The point and spot lights the light driver hands a draw lit per pixel
// (the colours of unused ones zeroed). The driver has room for four of each,
// but the program's local-light choice gives a model or character at most
// the two nearest, so the programs read two of each (every extra light costs
// every pixel some twenty instructions whether lit or not). Each array at
// registers of its own past the ones above: "PointLightColors" (colour x
// intensity), "PointLightPositions" (world), "PointLightParams" (-1, -1,
// decay rate, minimum distance); "SpotLightColors", "SpotLightPositions",
// "SpotLightDirections" (the way the light travels, unit length) and
// "SpotLightParams" (cosine of half the outer cone (cone + 2 x penumbra),
// cosine of half the cone, decay rate, minimum distance). A light reaches
// a point at distance d by colour / max(d, minimum distance)^decay rate;
// how far a light reaches (its radius) decides on the renderer's side
// whether the draw gets it at all.
inline constexpr std::uint32_t kKitPointLights = 2;
inline constexpr std::uint32_t kKitPointLightColourRegister = 100;
inline constexpr std::uint32_t kKitPointLightPositionRegister =
    kKitPointLightColourRegister + kKitPointLights;
inline constexpr std::uint32_t kKitPointLightParamsRegister =
    kKitPointLightPositionRegister + kKitPointLights;
inline constexpr std::uint32_t kKitSpotLights = 2;
inline constexpr std::uint32_t kKitSpotLightColourRegister = kKitPointLightParamsRegister + kKitPointLights;
inline constexpr std::uint32_t kKitSpotLightPositionRegister = kKitSpotLightColourRegister + kKitSpotLights;
inline constexpr std::uint32_t kKitSpotLightDirectionRegister =
    kKitSpotLightPositionRegister + kKitSpotLights;
inline constexpr std::uint32_t kKitSpotLightParamsRegister = kKitSpotLightDirectionRegister + kKitSpotLights;
// The sun's shadow maps the renderer's shadow driver binds and describes for
// the lit programs that draw by the draw's lights: the split maps at sampler
// stages from kKitShadowFirstSampler (one or two splits), "shadowSplitRange"
// (x: the view depth where the second split starts), "shadowFadeParam" (x the
// view depth where the shadow starts to fade, y the fade's length, z 1 when
// the draw receives shadows, w the shadow's strength) and each split's
// world-to-clip rows of the light as "shadowProjMatrix<row>[<split>]" (one
// register a row and split). The map's depth is compared with the point's
// less kKitShadowDepthBias (in the scene trapezoid's depth of 1000 units,
// 0.0002 is 0.2 units: below the character's height, above the ground's
// self-shadowing).
inline constexpr std::uint32_t kKitShadowFirstSampler = 10;
inline constexpr std::uint32_t kKitShadowSplits = 2;
inline constexpr std::uint32_t kKitShadowSplitRangeRegister = 40;
inline constexpr std::uint32_t kKitShadowFadeRegister = 41;
inline constexpr std::uint32_t kKitShadowProjectionRegister = 42;
inline constexpr float kKitShadowDepthBias = 0.0002f;

enum class KitPixelKind { kLit, kLitWithNormalMap, kUnlit };
// What lights the lit kinds: the fixed sun, or the draw's own lights and
// fog (what the sample packages use: their weathers' light and fog).
enum class KitLighting { kFixedSun, kDrawLights };

// o0 = position . WorldViewProjection, o1 = texture coordinates,
// o2.xyz = normal . (World^-1)^T (not normalised), o3.x = the fog share
// clamp((o0.w - near) / (far - near), 0, 1) (o0.w is the view depth),
// o3.y = o0.w, o4 = position . World (the world position), o5 = the texture
// coordinates twice (xyxy). The semantics are the renderer's: its shadow-depth
// programs, which replace the pixel program in the depth passes, read the world
// position from TEXCOORD1 and the uv pair from TEXCOORD4; the normal goes as
// TEXCOORD3 and the fog share and view depth as TEXCOORD2.
std::vector<std::uint32_t> KitVertexProgram();
// The same outputs from the skinned position and normal: p' = sum of
// weight_i x (p . bone_i) over the eight bones, the normal likewise through
// the bones' rotations, then blended with the rest pose by the renderer's
// skinning switch (c20.x: 1 while the mesh's bones are uploaded, 0 when it
// draws unskinned), so a skinned mesh drawn without a palette shows its rest
// pose.
std::vector<std::uint32_t> KitSkinnedVertexProgram();
// kFixedSun: oC0 = texel x min(ambient + sun x max(n . L, 0), 1).
// kDrawLights: lit = texel x min(ambient + colour x max(n . L, 0) x shadow +
// the point and spot lights' sum, 1) per channel, shadow = 1 - strength x
// occluded x (1 - fade) (1 when the draw receives no shadow) from the shadow
// map of the split the view depth falls in (see the shadow constants above;
// the sun's only), each point light adding colour x max(n . L, 0) /
// max(d, minimum distance)^decay (L towards it from the world position,
// TEXCOORD3), a spot light that times its cone share
// clamp((cos - outer cosine) / (inner cosine - outer cosine), 0, 1) (a cone
// without penumbra ends sharply),
// oC0.rgb = lit + (fog colour - lit) x fog share x fog alpha, oC0.a the
// texel's (kLit, kLitWithNormalMap, which declares the normal map's sampler
// too), or the texel itself (kUnlit: the sky, never lit nor fogged).
// kSunShadow adds the shadow factor to the kDrawLights programs; kNoShadow
// leaves it out (shadow = 1). The packages' lit programs ask for the sun's
// shadow.
enum class KitShadow { kNoShadow, kSunShadow };
std::vector<std::uint32_t> KitPixelProgram(KitPixelKind kind, KitLighting lighting = KitLighting::kFixedSun,
                                           KitShadow shadow = KitShadow::kNoShadow);

}  // namespace SceneKit
