#include "platform/D3D9/GlFixedFunction.h"

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

namespace {

constexpr int kTexCoordSets = 8;

const char* SamplerType(int kind) {
  return kind == 1 ? "samplerCube" : kind == 2 ? "sampler3D" : "sampler2D";
}

// One stage argument as GLSL: the source, then alpha replication and
// complement as the modifier bits ask.
std::string Argument(std::uint32_t arg, std::string* unsupported) {
  std::string base;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      base = "corvane_Color0";
      break;
    case D3DTA_CURRENT:
      base = "current";
      break;
    case D3DTA_TEXTURE:
      base = "t";
      break;
    case D3DTA_TFACTOR:
      base = "ff_Factor";
      break;
    case D3DTA_SPECULAR:
      base = "corvane_Color1";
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

// The operation on two arguments, restricted to the given components.
std::string Operation(std::uint32_t op, const std::string& a1, const std::string& a2, const char* part,
                      std::string* unsupported) {
  const std::string x = "(" + a1 + ")" + part, y = "(" + a2 + ")" + part;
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
      return "mix(" + y + ", " + x + ", t.a)";
    case D3DTOP_BLENDFACTORALPHA:
      return "mix(" + y + ", " + x + ", ff_Factor.a)";
    case D3DTOP_BLENDCURRENTALPHA:
      return "mix(" + y + ", " + x + ", current.a)";
    default:
      *unsupported = "texture stage operation " + std::to_string(op);
      return x;
  }
}

}  // namespace

std::string FixedVertexKey::Name() const {
  return std::string("ffvs") + (pretransformed ? "t" : "p") + (color0 ? "d" : "-") + (color1 ? "s" : "-");
}

std::string FixedPixelKey::Name() const {
  std::string name = "ffps";
  for (const FixedStage& s : stages)
    for (std::uint32_t v : {s.colorOp, s.colorArg1, s.colorArg2, s.alphaOp, s.alphaArg1, s.alphaArg2,
                            s.texCoord, static_cast<std::uint32_t>(s.textureKind + 1)})
      name += "." + std::to_string(v);
  return name;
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
  text +=
      "out vec4 corvane_TexCoord[10];\n"
      "out vec4 corvane_Color0;\n"
      "out vec4 corvane_Color1;\n"
      "out float corvane_Fog;\n"
      "uniform vec4 corvane_PositionFixup;\n"
      "uniform mat4 ff_Transform;\n"
      "uniform vec4 ff_Viewport;\n"
      "uniform vec2 ff_DepthRange;\n"
      "void main()\n{\n";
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
  text +=
      "\tcorvane_TexCoord[8] = vec4(0.0);\n"
      "\tcorvane_TexCoord[9] = vec4(0.0);\n"
      "\tcorvane_Fog = 0.0;\n"
      "\tgl_Position.xy += corvane_PositionFixup.xy * gl_Position.w;\n"
      "\tgl_Position.y = -gl_Position.y;\n"
      "\tgl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n"
      "}\n";
  out.glsl = text;
  out.inputs.push_back(
      {key.pretransformed ? D3DDECLUSAGE_POSITIONT : D3DDECLUSAGE_POSITION, 0, "ff_Position"});
  out.inputs.push_back({D3DDECLUSAGE_COLOR, 0, "ff_Color0"});
  out.inputs.push_back({D3DDECLUSAGE_COLOR, 1, "ff_Color1"});
  for (int i = 0; i < kTexCoordSets; ++i)
    out.inputs.push_back({D3DDECLUSAGE_TEXCOORD, i, "ff_TexCoord" + std::to_string(i)});
  out.ok = true;
  return out;
}

TranslatedShader MakeFixedPixelProgram(const FixedPixelKey& key, std::string* unsupported) {
  TranslatedShader out;
  out.vertex = false;
  out.prefix = "ff";
  std::string text =
      "#version 330 core\n"
      "in vec4 corvane_TexCoord[10];\n"
      "in vec4 corvane_Color0;\n"
      "in vec4 corvane_Color1;\n"
      "in float corvane_Fog;\n"
      "layout(location = 0) out vec4 corvane_FragData[4];\n"
      "uniform vec2 corvane_AlphaTest;\n"
      "uniform float corvane_SrgbWrite;\n"
      "uniform vec4 ff_Factor;\n";
  for (std::size_t s = 0; s < key.stages.size(); ++s) {
    const FixedStage& stage = key.stages[s];
    if (stage.textureKind < 0) continue;
    const std::string name = "ff_Sampler" + std::to_string(s);
    text += std::string("uniform ") + SamplerType(stage.textureKind) + " " + name + ";\n";
    out.samplers.push_back({static_cast<int>(s), stage.textureKind, name});
  }
  text += kGlPixelEpilogue;
  text +=
      "void main()\n{\n"
      "\tvec4 current = corvane_Color0;\n"
      "\tvec4 t = vec4(1.0);\n"
      "\tvec4 next;\n";
  for (std::size_t s = 0; s < key.stages.size(); ++s) {
    const FixedStage& stage = key.stages[s];
    const std::string coord = "corvane_TexCoord[" + std::to_string(stage.texCoord % kTexCoordSets) + "]";
    if (stage.textureKind < 0)
      text += "\tt = vec4(1.0);\n";  // a stage without a texture reads white
    else
      text += "\tt = texture(ff_Sampler" + std::to_string(s) + ", " + coord +
              (stage.textureKind == 0 ? ".xy" : ".xyz") + ");\n";
    const std::string c1 = Argument(stage.colorArg1, unsupported),
                      c2 = Argument(stage.colorArg2, unsupported);
    text += "\tnext.rgb = " + Operation(stage.colorOp, c1, c2, ".rgb", unsupported) + ";\n";
    if (stage.alphaOp == D3DTOP_DISABLE) {
      text += "\tnext.a = current.a;\n";
    } else {
      const std::string a1 = Argument(stage.alphaArg1, unsupported),
                        a2 = Argument(stage.alphaArg2, unsupported);
      text += "\tnext.a = " + Operation(stage.alphaOp, a1, a2, ".a", unsupported) + ";\n";
    }
    text += "\tcurrent = clamp(next, 0.0, 1.0);\n";
  }
  text +=
      "\tfor (int i = 0; i < 4; ++i) corvane_FragData[i] = current;\n"
      "\tcorvane_Finish();\n"
      "}\n";
  out.glsl = text;
  out.ok = true;
  return out;
}

}  // namespace Platform::D3D9
