#include "src/Dw/Renderer/Materials/ShaderDriver/LightShaderDrivers.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Lighting/DrawTagLightLists.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

namespace {

using Math::Vector;

constexpr float kDirectionalMinimumDistance = 0.001f;
// Added to a fog far distance equal to the near one (it rounds away in
// single precision, as the programs expect).
constexpr double kFogSeparation = 1.1754943508222875e-38;

Vector Zero() {
  return Vector{0.0f, 0.0f, 0.0f, 0.0f};
}

Vector Scaled(const Vector& v, float s) {
  return Vector{v.x * s, v.y * s, v.z * s, v.w * s};
}

Vector Times(const Vector& a, const Vector& b) {
  return Vector{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

Vector Plus(const Vector& a, const Vector& b) {
  return Vector{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

bool IsAmbient(const LightNode& light) {
  return light.GetType() == LightType::AMBIENT;
}

void Store(float (&out)[4], const Vector& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  out[3] = v.w;
}

// The directional tints of the split layout: the first directional light by
// colour B (alpha 0), the second by colour C.
Vector TintDirectional(Vector c, int index, const DrawContext& context) {
  c.w = 0.0f;
  if (index == 0)
    return Vector{c.x * context.colourB.x, c.y * context.colourB.y, c.z * context.colourB.z, 0.0f};
  if (index == 1) return Times(c, context.colourC);
  return c;
}

void FindUnified(const RenderInterface::ShaderConstantTable* table, UnifiedLightHandles* h) {
  for (int i = 0; i < kLightsPerDraw; ++i) {
    h->colour[i] = FindIndexed(table, "lightColors[%d]", i);
    h->direction[i] = FindIndexed(table, "lightDirections[%d]", i);
    h->position[i] = FindIndexed(table, "lightPositions[%d]", i);
    h->parameters[i] = FindIndexed(table, "lightParams[%d]", i);
  }
}

// The four slots of the unified layout, the records when asked for, then
// the eight light bits.
template <class Program>
void UploadUnified(const Program& program, const UnifiedLightHandles& h, const LightNode* const* lights,
                   int count, bool pixelStage, LightRecord* records, bool writeRecords,
                   void (*upload)(const Program&, Handle, const Vector&),
                   void (*bools)(std::uint32_t, const std::int32_t*, std::uint32_t)) {
  std::int32_t bits[2 * kLightsPerDraw] = {};
  for (int i = 0; i < kLightsPerDraw; ++i) {
    if (i >= count) {
      upload(program, h.colour[i], Zero());
      continue;
    }
    const EncodedLight e = EncodeLight(*lights[i], pixelStage);
    bits[2 * i] = e.bit0;
    bits[2 * i + 1] = e.bit1;
    if (h.colour[i] != kNoHandle) {
      upload(program, h.colour[i], e.colour);
      upload(program, h.direction[i], e.direction);
      upload(program, h.position[i], e.position);
      upload(program, h.parameters[i], e.parameters);
    }
    if (writeRecords) {
      LightRecord& r = records[i];
      r.type = e.type;
      r.typeAgain = e.type;
      Store(r.colour, e.colour);
      Store(r.direction, e.direction);
      Store(r.position, e.position);
      Store(r.parameters, e.parameters);
      r.active = h.colour[i] != kNoHandle ? 1 : 0;
    }
  }
  bools(kLightBitsBool, bits, 2 * kLightsPerDraw);
}

void VertexUpload(const VertexShader& program, Handle handle, const Vector& v) {
  UploadVertex(program, handle, v);
}

void PixelUpload(const PixelShader& program, Handle handle, const Vector& v) {
  UploadPixel(program, handle, v);
}

}  // namespace

EncodedLight EncodeLight(const LightNode& light, bool pixelStage) {
  EncodedLight e;
  e.type = static_cast<std::int32_t>(light.GetType());
  e.colour = Scaled(light.GetColor(), light.GetIntensity());
  e.position = light.GetPosition();
  switch (light.GetType()) {
    case LightType::SPOT: {
      e.direction = light.GetDirection(true);
      e.direction.w = 1.0f;
      const float cone = light.GetConeAngle();
      const float penumbra = light.GetPenumbraAngle();
      e.parameters = Vector{std::cos((cone + 2.0f * penumbra) / 2.0f), std::cos(cone / 2.0f),
                            light.GetDecayRate(), light.GetMinimumDistance()};
      e.bit0 = pixelStage ? 1 : 0;
      e.bit1 = 1;
      break;
    }
    case LightType::POINT:
      e.direction = Vector{0.0f, 0.0f, 1.0f, 1.0f};
      e.parameters = Vector{-1.0f, -1.0f, light.GetDecayRate(), light.GetMinimumDistance()};
      e.bit0 = 0;
      e.bit1 = 1;
      break;
    default:
      e.direction = light.GetDirection(true);
      e.direction.w = 0.0f;
      e.parameters = Vector{-1.0f, -1.0f, 0.0f, kDirectionalMinimumDistance};
      e.position = Zero();
      e.colour.w = 0.0f;
      e.bit0 = 1;
      e.bit1 = 0;
      break;
  }
  return e;
}

// ---- Vertex ----

bool VertexLightShaderDriver::Initialize(VertexShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  fog_ = Find(table, "fogParam");
  ambientColour_ = Find(table, "ambientLightColor");
  lightCount_ = Find(table, "lightCount");
  bit0_ = Find(table, "light0bit0");
  unified_ = lightCount_ != kNoHandle || bit0_ != kNoHandle;
  if (unified_) {
    FindUnified(table, &slots_);
  } else {
    for (int i = 0; i < kLightsPerDraw; ++i) {
      dirColour_[i] = FindIndexed(table, "DirLightColors[%d]", i);
      dirDirection_[i] = FindIndexed(table, "DirLightDirections[%d]", i);
      pointPosition_[i] = FindIndexed(table, "PointLightPositions[%d]", i);
      pointColour_[i] = FindIndexed(table, "PointLightColors[%d]", i);
      pointParameters_[i] = FindIndexed(table, "PointLightParams[%d]", i);
    }
  }
  return fog_ != kNoHandle || ambientColour_ != kNoHandle;
}

void VertexLightShaderDriver::Select(const DrawContext& context, const VertexShader& program) {
  count_ = 0;
  const LightSlots* slots = context.lightSlots;
  if (program.vertexLighting == 0 || slots == nullptr) return;
  const int used = slots->count < LightSlots::kSlots ? slots->count : LightSlots::kSlots;
  for (int s = 0; s < used && count_ < kLightsPerDraw; ++s) {
    const LightNode* light = slots->slots[s].light;
    if (light == nullptr || IsAmbient(*light)) continue;
    if (context.vertexLightsOnly != 0 || slots->slotKind[s] == LightSlots::kPerVertex)
      lights_[count_++] = light;
  }
}

void VertexLightShaderDriver::Apply(DrawContext& context, VertexShader& program) {
  const bool records = context.lightRecordFlag != 0;
  if (records) context.vertexLightRecordCount = 0;

  if (fog_ != kNoHandle && (context.fogReceive != 0 || context.fogFlagB != 0)) {
    const float x = context.fogNear + context.fogNearOffset;
    float y = context.fogFar + context.fogFarOffset;
    if (std::fabs(x - y) < FLT_MIN) y = static_cast<float>(static_cast<double>(y) + kFogSeparation);
    float z = context.fogDensity;
    if (std::fabs(z) < FLT_MIN) z = FLT_MIN;
    UploadVertex(program, fog_, Vector{x, y, z, context.fogFourth});
  }

  Select(context, program);
  const std::int32_t lit = count_ > 0 ? 1 : 0;
  UploadVertexBools(kVertexLightingBool, &lit, 1);
  if (records) context.vertexLightRecordCount = count_;
  ambient_ = context.lightSlots != nullptr ? context.lightSlots->ambient : Zero();

  if (unified_) {
    UploadUnified<VertexShader>(program, slots_, lights_, count_, false, context.vertexLightRecords, records,
                                &VertexUpload, &UploadVertexBools);
    UploadVertex(program, ambientColour_, ambient_);
    UploadVertex(program, lightCount_, Vector{static_cast<float>(count_), 0.0f, 0.0f, 0.0f});
    return;
  }

  int i = 0;
  int j = 0;
  for (int n = 0; n < count_; ++n) {
    const EncodedLight e = EncodeLight(*lights_[n], false);
    const LightType type = lights_[n]->GetType();
    if (type == LightType::DIRECTIONAL) {
      if (i < kLightsPerDraw && dirColour_[i] != kNoHandle) {
        UploadVertex(program, dirColour_[i], TintDirectional(e.colour, i, context));
        UploadVertex(program, dirDirection_[i], e.direction);
        ++i;
      }
    } else if (type == LightType::POINT) {
      if (j < kLightsPerDraw && pointColour_[j] != kNoHandle) {
        UploadVertex(program, pointColour_[j], e.colour);
        UploadVertex(program, pointPosition_[j], e.position);
        UploadVertex(program, pointParameters_[j], e.parameters);
        ++j;
      }
    }
  }
  for (; i < kLightsPerDraw; ++i) UploadVertex(program, dirColour_[i], Zero());
  for (; j < kLightsPerDraw; ++j) UploadVertex(program, pointColour_[j], Zero());
  UploadVertex(program, ambientColour_, ambient_);
}

// ---- Pixel ----

bool PixelLightShaderDriver::Initialize(PixelShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  latitude_ = Find(table, "latitudeParam");
  fogColour_ = Find(table, "fogColor");
  ambientColour_ = Find(table, "ambientLightColor");
  lightCount_ = Find(table, "lightCount");
  static constexpr const char* kBits[2 * kLightsPerDraw] = {"light0bit0", "light0bit1", "light1bit0",
                                                            "light1bit1", "light2bit0", "light2bit1",
                                                            "light3bit0", "light3bit1"};
  for (int b = 0; b < 2 * kLightsPerDraw; ++b) bits_[b] = Find(table, kBits[b]);
  shadowFlag_ = Find(table, "EnableShadowFlag");
  slots_ = UnifiedLightHandles{};
  unified_ = lightCount_ != kNoHandle || bits_[0] != kNoHandle;
  if (unified_) {
    FindUnified(table, &slots_);
  } else {
    for (int i = 0; i < kLightsPerDraw; ++i) {
      dirColour_[i] = FindIndexed(table, "DirLightColors[%d]", i);
      dirDirection_[i] = FindIndexed(table, "DirLightDirections[%d]", i);
      pointPosition_[i] = FindIndexed(table, "PointLightPositions[%d]", i);
      pointColour_[i] = FindIndexed(table, "PointLightColors[%d]", i);
      pointParameters_[i] = FindIndexed(table, "PointLightParams[%d]", i);
      spotDirection_[i] = FindIndexed(table, "SpotLightDirections[%d]", i);
      spotPosition_[i] = FindIndexed(table, "SpotLightPositions[%d]", i);
      spotColour_[i] = FindIndexed(table, "SpotLightColors[%d]", i);
      spotParameters_[i] = FindIndexed(table, "SpotLightParams[%d]", i);
    }
  }
  modulate_ = Find(table, "modulateColor");
  glare_ = Find(table, "glareLdrScale");
  extraAlpha_ = Find(table, "exAlphaParam");
  return latitude_ != kNoHandle;
}

void PixelLightShaderDriver::Select(const DrawContext& context) {
  count_ = 0;
  Vector acc = ambient_;
  int ambientCount = 0;
  bool tagAmbient = false;

  if (context.currentTag != nullptr) {
    const TagLightList* lists = GetTagLightLists(*context.currentTag);
    const std::int32_t listCount = lists != nullptr ? context.currentTag->GetLightListCount() : 0;
    for (std::int32_t l = 0; l < listCount && count_ < kLightsPerDraw; ++l) {
      for (const LightNode* light : lists[l]) {
        if (count_ >= kLightsPerDraw) break;
        if (light == nullptr) continue;
        if (IsAmbient(*light)) {
          acc = Scaled(light->GetColor(), light->GetIntensity());
          ++ambientCount;
          tagAmbient = true;
        } else {
          lights_[count_++] = light;
        }
      }
    }
  }

  const int fromTags = count_;
  const LightSlots* slots = context.lightSlots;
  if (slots != nullptr) {
    const int used = slots->count < LightSlots::kSlots ? slots->count : LightSlots::kSlots;
    for (int s = 0; s < used && count_ < kLightsPerDraw; ++s) {
      const LightNode* light = slots->slots[s].light;
      if (light == nullptr) continue;
      if (IsAmbient(*light)) {
        acc = Plus(acc, Scaled(light->GetColor(), light->GetIntensity()));
        ++ambientCount;
      } else if (slots->slotKind[s] == LightSlots::kPerPixel) {
        lights_[count_++] = light;
      }
    }
  }
  // The slot lights by ascending priority; the tag's lights keep their order.
  for (int a = fromTags; a < count_; ++a) {
    for (int b = a + 1; b < count_; ++b) {
      if (lights_[b]->GetPriority() < lights_[a]->GetPriority()) std::swap(lights_[a], lights_[b]);
    }
  }

  ambient_ = slots != nullptr ? slots->ambient : Zero();
  if (tagAmbient)
    ambient_ = Scaled(Plus(ambient_, Scaled(acc, 1.0f / static_cast<float>(ambientCount))), 0.5f);
}

void PixelLightShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  const bool records = context.lightRecordFlag != 0;
  if (records) context.pixelLightRecordCount = 0;

  const float span = context.latitudeEnd - context.latitudeStart;
  latitudeValue_ = Vector{1.0f / span, -context.latitudeStart / span, context.latitudeBase, 1.0f};
  const bool fogged = context.fogReceive != 0 || context.fogFlagB != 0;
  if (fogged) fogColourValue_ = context.GetFogColour();
  modulateValue_ = Times(context.colourA, context.color);
  glareValue_ = context.glareLdrScale;

  UploadPixel(program, latitude_, latitudeValue_);
  if (fogged) UploadPixel(program, fogColour_, fogColourValue_);
  UploadPixel(program, modulate_, modulateValue_);
  UploadPixel(program, glare_, Vector{1.0f / glareValue_, 0.0f, 0.0f, 0.0f});
  UploadPixel(program, extraAlpha_, context.extraAlpha);
  if (context.vertexLightsOnly != 0) return;

  Select(context);
  if (records) context.pixelLightRecordCount = count_;

  if (unified_) {
    UploadUnified<PixelShader>(program, slots_, lights_, count_, true, context.pixelLightRecords, records,
                               &PixelUpload, &UploadPixelBools);
    context.pixelAmbient = ambient_;
    UploadPixel(program, ambientColour_, ambient_);
    UploadPixel(program, lightCount_, Vector{static_cast<float>(count_), 0.0f, 0.0f, 0.0f});
    return;
  }

  Vector shadowFlags{1.0f, 1.0f, 1.0f, 1.0f};
  int i = 0;
  int j = 0;
  int k = 0;
  for (int n = 0; n < count_; ++n) {
    const EncodedLight e = EncodeLight(*lights_[n], true);
    const LightType type = lights_[n]->GetType();
    if (type == LightType::SPOT) {
      if (k < kLightsPerDraw && spotColour_[k] != kNoHandle) {
        UploadPixel(program, spotDirection_[k], e.direction);
        UploadPixel(program, spotColour_[k], e.colour);
        UploadPixel(program, spotPosition_[k], e.position);
        UploadPixel(program, spotParameters_[k], e.parameters);
        ++k;
        if (n == 0) shadowFlags.z = 0.0f;
      }
    } else if (type == LightType::POINT) {
      if (j < kLightsPerDraw && pointColour_[j] != kNoHandle) {
        UploadPixel(program, pointColour_[j], e.colour);
        UploadPixel(program, pointPosition_[j], e.position);
        UploadPixel(program, pointParameters_[j], e.parameters);
        ++j;
        if (n == 0) shadowFlags.y = 0.0f;
      }
    } else if (i < kLightsPerDraw && (dirColour_[i] != kNoHandle || dirDirection_[i] != kNoHandle)) {
      Vector d = e.direction;
      d.w = 0.0f;
      UploadPixel(program, dirColour_[i], TintDirectional(e.colour, i, context));
      UploadPixel(program, dirDirection_[i], d);
      ++i;
      if (n == 0) shadowFlags.x = 0.0f;
    }
  }
  for (; i < kLightsPerDraw; ++i) UploadPixel(program, dirColour_[i], Zero());
  for (; j < kLightsPerDraw; ++j) UploadPixel(program, pointColour_[j], Zero());
  for (; k < kLightsPerDraw; ++k) UploadPixel(program, spotColour_[k], Zero());
  UploadPixel(program, ambientColour_, ambient_);
  UploadPixel(program, shadowFlag_, shadowFlags);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
