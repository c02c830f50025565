#include "platform/D3D9/GlFixedFunction.h"

#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/GlApi.h"
#include "platform/D3D9/GlUniformCache.h"

namespace Platform::D3D9 {

namespace {

constexpr int kTexCoordSets = 8;

const char* SamplerType(int kind) {
  return kind == 1 ? "samplerCube" : kind == 2 ? "sampler3D" : "sampler2D";
}

// Whether an argument reads the stage's texture.
bool ReadsTexture(std::uint32_t arg) {
  return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

// Whether the operation reads a texture that is not bound: through one of
// the arguments it uses, or through the texture alpha it blends by. Such an
// operation passes the current value on instead.
bool ReadsMissingTexture(std::uint32_t op, std::uint32_t arg0, std::uint32_t arg1, std::uint32_t arg2) {
  if (op == D3DTOP_DISABLE) return false;
  if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM) return true;
  if (ReadsTexture(arg1) && op != D3DTOP_SELECTARG2) return true;
  if (ReadsTexture(arg2) && op != D3DTOP_SELECTARG1) return true;
  return ReadsTexture(arg0) && (op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP);
}

// One stage argument as GLSL: the source, then alpha replication and
// complement as the modifier bits ask (the two commute).
std::string Argument(std::uint32_t arg, std::size_t stage, std::string* unsupported) {
  const std::string s = std::to_string(stage);
  std::string base;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      base = "corvane_Color0";
      break;
    case D3DTA_CURRENT:
      base = "current";
      break;
    case D3DTA_TEXTURE:
      base = "tex" + s;
      break;
    case D3DTA_TFACTOR:
      base = "ff_Factor";
      break;
    case D3DTA_SPECULAR:
      base = "corvane_Color1";
      break;
    case D3DTA_TEMP:
      base = "temp";
      break;
    case D3DTA_CONSTANT:
      base = "ff_StageConstant[" + s + "]";
      break;
    default:
      *unsupported = "texture stage argument " + std::to_string(arg & D3DTA_SELECTMASK);
      base = "vec4(1.0)";
      break;
  }
  if (arg & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
  if (arg & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
  return base;
}

// The operation on the arguments a0 (third), a1 and a2 of the stage,
// restricted to the given components (".rgb" or ".a").
std::string Operation(std::uint32_t op, std::size_t stage, std::size_t nextTexture, const char* part,
                      std::string* unsupported) {
  const std::string p = part;
  const bool color = p == ".rgb";
  const std::string x = "a1" + p, y = "a2" + p, z = "a0" + p;
  const std::string tex = "tex" + std::to_string(stage);
  switch (op) {
    case D3DTOP_SELECTARG1:
      return x;
    case D3DTOP_SELECTARG2:
      return y;
    case D3DTOP_MODULATE:
      return x + " * " + y;
    case D3DTOP_MODULATE2X:
      return x + " * " + y + " * 2.0";
    case D3DTOP_MODULATE4X:
      return x + " * " + y + " * 4.0";
    case D3DTOP_ADD:
      return x + " + " + y;
    case D3DTOP_ADDSIGNED:
      return x + " + " + y + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
      return "(" + x + " + " + y + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT:
      return x + " - " + y;
    case D3DTOP_ADDSMOOTH:
      return x + " + " + y + " - " + x + " * " + y;
    case D3DTOP_BLENDDIFFUSEALPHA:
      return "mix(" + y + ", " + x + ", corvane_Color0.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
      return "mix(" + y + ", " + x + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
      return "mix(" + y + ", " + x + ", ff_Factor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
      return x + " + " + y + " * (1.0 - " + tex + ".a)";
    case D3DTOP_BLENDCURRENTALPHA:
      return "mix(" + y + ", " + x + ", current.a)";
    case D3DTOP_PREMODULATE:
      // This stage's first argument times the next stage's texture.
      return x + " * tex" + std::to_string(nextTexture) + p;
    case D3DTOP_DOTPRODUCT3: {
      const std::string dot = "4.0 * dot(a1.rgb - vec3(0.5), a2.rgb - vec3(0.5))";
      return color ? "vec3(" + dot + ")" : dot;
    }
    case D3DTOP_MULTIPLYADD:
      return z + " + " + x + " * " + y;
    case D3DTOP_LERP:
      return z + " * " + x + " + (1.0 - " + z + ") * " + y;
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
      if (color) return "a1.rgb + a1.a * a2.rgb";
      break;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
      if (color) return "a1.rgb * a2.rgb + vec3(a1.a)";
      break;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
      if (color) return "(1.0 - a1.a) * a2.rgb + a1.rgb";
      break;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
      if (color) return "(vec3(1.0) - a1.rgb) * a2.rgb + vec3(a1.a)";
      break;
    default:
      break;
  }
  *unsupported = std::string(color ? "texture stage colour operation " : "texture stage alpha operation ") +
                 std::to_string(op);
  return x;
}

}  // namespace

std::string FixedVertexKey::Name() const {
  return std::string("ffvs") + (pretransformed ? "t" : "p") + (color0 ? "d" : "-") + (color1 ? "s" : "-") +
         (pointSize ? "z" : "-");
}

std::string FixedPixelKey::Name() const {
  std::string name = specular ? "ffpss" : "ffps";
  for (const FixedStage& s : stages)
    for (std::uint32_t v :
         {s.colorOp, s.colorArg0, s.colorArg1, s.colorArg2, s.alphaOp, s.alphaArg0, s.alphaArg1, s.alphaArg2,
          s.resultArg, s.texCoord, static_cast<std::uint32_t>(s.textureKind + 1)})
      name += "." + std::to_string(v);
  return name;
}

FixedStage StageFromStates(const DWORD* states) {
  FixedStage stage;
  stage.colorOp = states[D3DTSS_COLOROP];
  stage.colorArg0 = states[D3DTSS_COLORARG0];
  stage.colorArg1 = states[D3DTSS_COLORARG1];
  stage.colorArg2 = states[D3DTSS_COLORARG2];
  stage.alphaOp = states[D3DTSS_ALPHAOP];
  stage.alphaArg0 = states[D3DTSS_ALPHAARG0];
  stage.alphaArg1 = states[D3DTSS_ALPHAARG1];
  stage.alphaArg2 = states[D3DTSS_ALPHAARG2];
  stage.resultArg = states[D3DTSS_RESULTARG];
  stage.texCoord = states[D3DTSS_TEXCOORDINDEX] & 0xFFFF;
  return stage;
}

TranslatedShader MakeFixedVertexProgram(const FixedVertexKey& key) {
  TranslatedShader out;
  out.vertex = true;
  out.prefix = "ff";
  std::string text =
      "#version 330 core\n"
      "in vec4 ff_Position;\n"
      "in vec4 ff_Color0;\n"
      "in vec4 ff_Color1;\n";
  for (int i = 0; i < kTexCoordSets; ++i) text += "in vec4 ff_TexCoord" + std::to_string(i) + ";\n";
  if (key.pointSize) text += "in float ff_PointSize;\n";
  text += kGlVertexOutputs;
  text +=
      "out vec4 corvane_TexCoord[10];\n"
      "out vec4 corvane_Color0;\n"
      "out vec4 corvane_Color1;\n"
      "out float corvane_Fog;\n"
      "uniform vec4 ff_PointScale;\n"
      "uniform mat4 ff_Transform;\n"
      "uniform mat4 ff_WorldView;\n"
      "uniform vec4 ff_FogVertex;\n"
      "uniform float ff_FogRange;\n"
      "uniform vec4 ff_Viewport;\n"
      "uniform vec2 ff_DepthRange;\n";
  text += kGlFogFactor;
  text += "void main()\n{\n";
  if (key.pretransformed) {
    // Screen positions back to clip space through the viewport, with w from
    // the reciprocal so that interpolation stays perspective-correct.
    text +=
        "\tfloat w = ff_Position.w != 0.0 ? 1.0 / ff_Position.w : 1.0;\n"
        "\tvec2 ndc = vec2((ff_Position.x - ff_Viewport.x) / ff_Viewport.z * 2.0 - 1.0,\n"
        "\t                1.0 - (ff_Position.y - ff_Viewport.y) / ff_Viewport.w * 2.0);\n"
        "\tfloat range = ff_DepthRange.y - ff_DepthRange.x;\n"
        "\tfloat z = range != 0.0 ? (ff_Position.z - ff_DepthRange.x) / range : ff_Position.z;\n"
        "\tgl_Position = vec4(ndc, z, 1.0) * w;\n";
  } else {
    text += "\tgl_Position = ff_Transform * ff_Position;\n";
  }
  text += key.color0 ? "\tcorvane_Color0 = ff_Color0;\n" : "\tcorvane_Color0 = vec4(1.0);\n";
  text += key.color1 ? "\tcorvane_Color1 = ff_Color1;\n" : "\tcorvane_Color1 = vec4(0.0);\n";
  for (int i = 0; i < kTexCoordSets; ++i)
    text += "\tcorvane_TexCoord[" + std::to_string(i) + "] = ff_TexCoord" + std::to_string(i) + ";\n";
  // Vertex fog: the factor of the eye-space depth (or distance, with range
  // fog) by the vertex fog mode. Pre-transformed vertices, and vertex fog
  // mode none, carry their fog factor in the specular alpha.
  if (key.pretransformed) {
    text += "\tcorvane_Fog = corvane_Color1.a;\n";
  } else {
    text +=
        "\tif (ff_FogVertex.x != 0.0) {\n"
        "\t\tvec4 eye = ff_WorldView * ff_Position;\n"
        "\t\tfloat d = ff_FogRange != 0.0 ? length(eye.xyz) : abs(eye.z);\n"
        "\t\tcorvane_Fog = corvane_FogFactor(ff_FogVertex.x, d, ff_FogVertex.yzw);\n"
        "\t} else {\n"
        "\t\tcorvane_Fog = corvane_Color1.a;\n"
        "\t}\n";
  }
  text +=
      "\tcorvane_TexCoord[8] = vec4(0.0);\n"
      "\tcorvane_TexCoord[9] = vec4(0.0);\n";
  // Point size: the vertex's own or D3DRS_POINTSIZE; with point scaling (not
  // for pre-transformed vertices) scaled by the viewport's height and the
  // eye distance: height * size * sqrt(1 / (A + B d + C d^2)).
  text += std::string("\tfloat pointSize = ") + (key.pointSize ? "ff_PointSize" : "corvane_Points.x") + ";\n";
  if (!key.pretransformed)
    text +=
        "\tif (ff_PointScale.w != 0.0) {\n"
        "\t\tfloat d = length((ff_WorldView * ff_Position).xyz);\n"
        "\t\tfloat q = ff_PointScale.x + ff_PointScale.y * d + ff_PointScale.z * d * d;\n"
        "\t\tpointSize = q > 0.0 ? ff_Viewport.w * pointSize * sqrt(1.0 / q) : corvane_Points.z;\n"
        "\t}\n";
  text += VertexClose("pointSize");
  out.glsl = text;
  out.inputs.push_back(
      {key.pretransformed ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION, 0, "ff_Position"});
  out.inputs.push_back({D3DDECLUSAGE_COLOR, 0, "ff_Color0"});
  out.inputs.push_back({D3DDECLUSAGE_COLOR, 1, "ff_Color1"});
  for (int i = 0; i < kTexCoordSets; ++i)
    out.inputs.push_back({D3DDECLUSAGE_TEXCOORD, i, "ff_TexCoord" + std::to_string(i)});
  if (key.pointSize) out.inputs.push_back({D3DDECLUSAGE_PSIZE, 0, "ff_PointSize"});
  out.ok = true;
  return out;
}

TranslatedShader MakeFixedPixelProgram(const FixedPixelKey& key, std::string* unsupported) {
  TranslatedShader out;
  out.vertex = false;
  out.prefix = "ff";
  std::string text =
      "#version 330 core\n"
      "layout(location = 0) out vec4 corvane_FragData[4];\n"
      "uniform vec2 corvane_AlphaTest;\n"
      "uniform float corvane_SrgbWrite;\n"
      "uniform vec4 ff_Factor;\n"
      "uniform vec4 ff_StageConstant[" +
      std::to_string(kFixedStages) + "];\n";
  text += kGlPixelInputs;
  for (std::size_t s = 0; s < key.stages.size(); ++s) {
    const FixedStage& stage = key.stages[s];
    if (stage.textureKind < 0) continue;
    const std::string name = "ff_Sampler" + std::to_string(s);
    text += std::string("uniform ") + SamplerType(stage.textureKind) + " " + name + ";\n";
    out.samplers.push_back({static_cast<int>(s), stage.textureKind, name});
  }
  text += kGlFogFactor;
  text += kGlPixelEpilogue;
  text +=
      "void main()\n{\n"
      "\tcorvane_Begin();\n"
      "\tvec4 current = corvane_Color0;\n"
      "\tvec4 temp = vec4(0.0);\n"
      "\tvec4 result, a0, a1, a2;\n";
  // Every stage's texture is read first: a premodulating stage reads the
  // next stage's. A stage without a texture reads white.
  for (std::size_t s = 0; s <= key.stages.size(); ++s) {
    const std::string name = "tex" + std::to_string(s);
    if (s == key.stages.size() || key.stages[s].textureKind < 0) {
      text += "\tvec4 " + name + " = vec4(1.0);\n";
      continue;
    }
    const FixedStage& stage = key.stages[s];
    const std::string coord = "corvane_TexCoord[" + std::to_string(stage.texCoord % kTexCoordSets) + "]";
    text += "\tvec4 " + name + " = texture(ff_Sampler" + std::to_string(s) + ", " + coord +
            (stage.textureKind == 0 ? ".xy" : ".xyz") + ");\n";
  }
  for (std::size_t s = 0; s < key.stages.size(); ++s) {
    FixedStage stage = key.stages[s];
    if (stage.textureKind < 0) {
      if (ReadsMissingTexture(stage.colorOp, stage.colorArg0, stage.colorArg1, stage.colorArg2)) {
        stage.colorOp = D3DTOP_SELECTARG1;
        stage.colorArg1 = D3DTA_CURRENT;
      }
      if (ReadsMissingTexture(stage.alphaOp, stage.alphaArg0, stage.alphaArg1, stage.alphaArg2)) {
        stage.alphaOp = D3DTOP_SELECTARG1;
        stage.alphaArg1 = D3DTA_CURRENT;
      }
    }
    const std::size_t next = s + 1;
    text += "\ta0 = " + Argument(stage.colorArg0, s, unsupported) + ";\n";
    text += "\ta1 = " + Argument(stage.colorArg1, s, unsupported) + ";\n";
    text += "\ta2 = " + Argument(stage.colorArg2, s, unsupported) + ";\n";
    text += "\tresult.rgb = " + Operation(stage.colorOp, s, next, ".rgb", unsupported) + ";\n";
    if (stage.colorOp == D3DTOP_DOTPRODUCT3) {
      // The dot product goes to all four channels, alpha included.
      text += "\tresult.a = result.r;\n";
    } else if (stage.alphaOp == D3DTOP_DISABLE) {
      text += "\tresult.a = current.a;\n";
    } else {
      text += "\ta0 = " + Argument(stage.alphaArg0, s, unsupported) + ";\n";
      text += "\ta1 = " + Argument(stage.alphaArg1, s, unsupported) + ";\n";
      text += "\ta2 = " + Argument(stage.alphaArg2, s, unsupported) + ";\n";
      text += "\tresult.a = " + Operation(stage.alphaOp, s, next, ".a", unsupported) + ";\n";
    }
    text += stage.resultArg == D3DTA_TEMP ? "\ttemp = clamp(result, 0.0, 1.0);\n"
                                          : "\tcurrent = clamp(result, 0.0, 1.0);\n";
  }
  if (key.specular) text += "\tcurrent.rgb = clamp(current.rgb + corvane_Color1.rgb, 0.0, 1.0);\n";
  text +=
      "\tfor (int i = 0; i < 4; ++i) corvane_FragData[i] = current;\n"
      "\tcorvane_Finish();\n"
      "}\n";
  out.glsl = text;
  out.ok = true;
  return out;
}

namespace {

float StateFloat(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void ColorToFloats(DWORD color, float out[4]) {
  out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(color & 0xFF) / 255.0f;
  out[3] = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
}

}  // namespace

FogSource ChooseFogSource(const DWORD* renderStates, const D3DMATRIX& projection, int pixelShaderMajor) {
  // Pixel shaders of model 3 fog themselves.
  if (!renderStates[D3DRS_FOGENABLE] || pixelShaderMajor >= 3) return FogSource::kNone;
  const DWORD table = renderStates[D3DRS_FOGTABLEMODE];
  if (table == D3DFOG_NONE || table > D3DFOG_LINEAR) return FogSource::kVertex;
  // Table fog reads the eye distance w when the projection puts it in w
  // (perspective), the depth z when it leaves w at 1 (orthographic,
  // identity).
  const bool leavesW = projection.m[0][3] == 0.0f && projection.m[1][3] == 0.0f &&
                       projection.m[2][3] == 0.0f && projection.m[3][3] == 1.0f;
  return leavesW ? FogSource::kTableZ : FogSource::kTableW;
}

void FixedUniforms::Locate(unsigned program) {
  const GLuint name = program;
  worldView_ = glGetUniformLocation(name, "ff_WorldView");
  fogVertex_ = glGetUniformLocation(name, "ff_FogVertex");
  fogRange_ = glGetUniformLocation(name, "ff_FogRange");
  fogMode_ = glGetUniformLocation(name, kGlFogMode);
  fogParams_ = glGetUniformLocation(name, kGlFogParams);
  fogColor_ = glGetUniformLocation(name, kGlFogColor);
  stageConstants_ = glGetUniformLocation(name, "ff_StageConstant");
  pointScale_ = glGetUniformLocation(name, "ff_PointScale");
}

void FixedUniforms::Apply(const FixedDrawState& state, GlUniformCache& given) const {
  const DWORD* rs = state.renderStates;
  const float start = StateFloat(rs[D3DRS_FOGSTART]), end = StateFloat(rs[D3DRS_FOGEND]),
              density = StateFloat(rs[D3DRS_FOGDENSITY]);
  const FogSource source = ChooseFogSource(rs, state.transforms[2], state.pixelShaderMajor);
  if (worldView_ >= 0) {
    // Row vectors: world, then view. The row-major product read column by
    // column is the matrix GL multiplies column vectors by.
    D3DMATRIX wv{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += state.transforms[0].m[i][k] * state.transforms[1].m[k][j];
        wv.m[i][j] = sum;
      }
    given.Matrix4(worldView_, &wv.m[0][0]);
  }
  if (fogVertex_ >= 0) {
    const DWORD mode = rs[D3DRS_FOGVERTEXMODE];
    const bool computed = source == FogSource::kVertex && mode >= D3DFOG_EXP && mode <= D3DFOG_LINEAR;
    given.Vector4(fogVertex_, computed ? static_cast<float>(mode) : 0.0f, start, end, density);
  }
  if (fogRange_ >= 0) given.Scalar(fogRange_, rs[D3DRS_RANGEFOGENABLE] ? 1.0f : 0.0f);
  if (fogMode_ >= 0)
    given.Vector4(fogMode_, static_cast<float>(source), static_cast<float>(rs[D3DRS_FOGTABLEMODE]), 0.0f,
                  0.0f);
  if (fogParams_ >= 0) given.Vector4(fogParams_, start, end, density, 0.0f);
  if (fogColor_ >= 0) {
    float color[4];
    ColorToFloats(rs[D3DRS_FOGCOLOR], color);
    given.Floats4(fogColor_, 1, color);
  }
  if (pointScale_ >= 0)
    given.Vector4(pointScale_, StateFloat(rs[D3DRS_POINTSCALE_A]), StateFloat(rs[D3DRS_POINTSCALE_B]),
                  StateFloat(rs[D3DRS_POINTSCALE_C]), rs[D3DRS_POINTSCALEENABLE] ? 1.0f : 0.0f);
  if (stageConstants_ >= 0) {
    float constants[kFixedStages][4];
    for (int s = 0; s < kFixedStages; ++s) ColorToFloats(state.stageConstants[s], constants[s]);
    given.Floats4(stageConstants_, kFixedStages, &constants[0][0]);
  }
}

void AddFixedFunctionCaps(D3DCAPS9* caps) {
  DWORD ops = 0;
  for (DWORD op = D3DTOP_DISABLE; op <= D3DTOP_LERP; ++op)
    if (op != D3DTOP_BUMPENVMAP && op != D3DTOP_BUMPENVMAPLUMINANCE)
      ops |= TextureOpCap(static_cast<D3DTEXTUREOP>(op));
  caps->TextureOpCaps = ops;
  caps->PrimitiveMiscCaps |= D3DPMISCCAPS_TSSARGTEMP | D3DPMISCCAPS_PERSTAGECONSTANT;
  caps->RasterCaps |= D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE |
                      D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_ZFOG;
  caps->MaxTextureBlendStages = kFixedStages;
  caps->MaxSimultaneousTextures = kFixedStages;
}

}  // namespace Platform::D3D9
