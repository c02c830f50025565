#include "platform/D3D9/GlShaderTranslator.h"

#include <mojoshader.h>

#include <memory>
#include <string>

namespace Platform::D3D9 {

namespace {

struct ParseDataDeleter {
  void operator()(const MOJOSHADER_parseData* data) const { MOJOSHADER_freeParseData(data); }
};

// GLSL 1.20 built-ins and functions that the core profile names differently.
constexpr const char* kCommonPrelude =
    "#version 330 core\n"
    "#define texture2D texture\n"
    "#define texture2DLod textureLod\n"
    "#define texture2DProj textureProj\n"
    "#define texture2DGrad textureGrad\n"
    "#define textureCube texture\n"
    "#define textureCubeLod textureLod\n"
    "#define textureCubeGrad textureGrad\n"
    "#define texture3D texture\n"
    "#define texture3DLod textureLod\n"
    "#define texture3DProj textureProj\n";

constexpr const char* kVertexPrelude =
    "#define attribute in\n"
    "#define varying out\n"
    "out vec4 corvane_TexCoord[10];\n"
    "out vec4 corvane_Color0;\n"
    "out vec4 corvane_Color1;\n"
    "out float corvane_Fog;\n"
    "#define gl_TexCoord corvane_TexCoord\n"
    "#define gl_FrontColor corvane_Color0\n"
    "#define gl_FrontSecondaryColor corvane_Color1\n"
    "#define gl_FogFragCoord corvane_Fog\n";

constexpr const char* kVertexMainOpen =
    "\nvoid main()\n{\n"
    "\tcorvane_TexCoord[0] = vec4(0.0); corvane_Color0 = vec4(1.0); corvane_Color1 = vec4(0.0);\n"
    "\tcorvane_Fog = 0.0;\n"
    "\tcorvane_shader_main();\n";
// Below shader model 3 the colour outputs are clamped to [0, 1] before they
// are interpolated.
constexpr const char* kVertexColorClamp =
    "\tcorvane_Color0 = clamp(corvane_Color0, 0.0, 1.0);\n"
    "\tcorvane_Color1 = clamp(corvane_Color1, 0.0, 1.0);\n";

constexpr const char* kPixelPrelude =
    "#define varying in\n"
    "layout(location = 0) out vec4 corvane_FragData[4];\n"
    "vec4 corvane_FragCoord;\n"
    "#define gl_TexCoord corvane_TexCoord\n"
    "#define gl_Color corvane_Color0\n"
    "#define gl_SecondaryColor corvane_Color1\n"
    "#define gl_FogFragCoord corvane_Fog\n"
    "#define gl_FragColor corvane_FragData[0]\n"
    "#define gl_FragData corvane_FragData\n"
    "#define gl_FragCoord corvane_FragCoord\n"
    "uniform vec2 corvane_AlphaTest;\n"
    "uniform float corvane_SrgbWrite;\n";

// The fragment position with Direct3D's pixel centres (rows already count
// from the top: the vertex side flips y). MojoShader declares vPos as a
// global initialised from gl_FragCoord and a flip uniform of its own; the
// translator drops that initialiser (a global's initialiser runs before main
// sets the position) and vPos takes the position here instead.
constexpr const char* kPixelMainOpen =
    "\n#undef gl_FragCoord\n"
    "void main()\n{\n"
    "\tcorvane_FragCoord = vec4(gl_FragCoord.xy - vec2(0.5), gl_FragCoord.zw);\n"
    "\tcorvane_Begin();\n";
constexpr const char* kPixelPositionInput = "\tps_vPos = corvane_FragCoord;\n";
constexpr const char* kPixelMainClose =
    "\tcorvane_shader_main();\n"
    "\tcorvane_Finish();\n"
    "}\n";
constexpr const char* kPositionDeclaration = "vec4 ps_vPos = ";

}  // namespace

const char* const kGlVertexOutputs =
    "flat out vec4 corvane_Color0Flat;\n"
    "flat out vec4 corvane_Color1Flat;\n"
    "uniform vec4 corvane_PositionFixup;\n"
    "uniform vec4 corvane_Points;\n";

std::string VertexClose(const std::string& pointSize) {
  // The point size clamped to the minimum and maximum, the minimum winning
  // when they cross. The flat copies of the colours carry the provoking
  // (first) vertex's colour for flat shading. Positions: Direct3D's pixel
  // centres, rows from the top, depth 0..1 moved by the constant depth bias
  // (PositionFixup.z, already divided by the viewport's depth range).
  return "\tgl_PointSize = max(min(" + pointSize +
         ", corvane_Points.z), corvane_Points.y);\n"
         "\tcorvane_Color0Flat = corvane_Color0;\n"
         "\tcorvane_Color1Flat = corvane_Color1;\n"
         "\tgl_Position.xy += corvane_PositionFixup.xy * gl_Position.w;\n"
         "\tgl_Position.y = -gl_Position.y;\n"
         "\tgl_Position.z = (gl_Position.z + corvane_PositionFixup.z * gl_Position.w) * 2.0 - "
         "gl_Position.w;\n"
         "}\n";
}

// The interpolated inputs are copied into plain variables that the
// program's own code reads under the inputs' names: flat shading picks the
// provoking vertex's colours, point sprites replace every coordinate set by
// the position within the point ((0, 0) at its top left).
const char* const kGlPixelInputs =
    "in vec4 corvane_TexCoord[10];\n"
    "in vec4 corvane_Color0;\n"
    "in vec4 corvane_Color1;\n"
    "flat in vec4 corvane_Color0Flat;\n"
    "flat in vec4 corvane_Color1Flat;\n"
    "in float corvane_Fog;\n"
    "uniform vec4 corvane_PixelModes;\n"
    "vec4 corvane_Tex[10];\n"
    "vec4 corvane_C0;\n"
    "vec4 corvane_C1;\n"
    "void corvane_Begin()\n{\n"
    "\tbool flatShade = corvane_PixelModes.x != 0.0;\n"
    "\tcorvane_C0 = flatShade ? corvane_Color0Flat : corvane_Color0;\n"
    "\tcorvane_C1 = flatShade ? corvane_Color1Flat : corvane_Color1;\n"
    "\tbool sprite = corvane_PixelModes.y != 0.0;\n"
    "\tfor (int i = 0; i < 10; ++i)\n"
    "\t\tcorvane_Tex[i] = sprite ? vec4(gl_PointCoord, 0.0, 1.0) : corvane_TexCoord[i];\n"
    "}\n"
    "#define corvane_TexCoord corvane_Tex\n"
    "#define corvane_Color0 corvane_C0\n"
    "#define corvane_Color1 corvane_C1\n";

const char* const kGlFogFactor =
    "float corvane_FogFactor(float mode, float d, vec3 p)\n{\n"
    "\tfloat f = 1.0;\n"
    "\tif (mode == 3.0)\n"
    "\t\tf = p.y != p.x ? (p.y - d) / (p.y - p.x) : (d < p.y ? 1.0 : 0.0);\n"
    "\telse if (mode == 1.0)\n"
    "\t\tf = exp(-d * p.z);\n"
    "\telse if (mode == 2.0)\n"
    "\t\tf = exp(-(d * p.z) * (d * p.z));\n"
    "\treturn clamp(f, 0.0, 1.0);\n"
    "}\n";

// Fog blends the colour of every target towards the fog colour by 1 - f
// before the alpha test and the blend (alpha stays): f is the interpolated
// vertex value, or (table fog) the factor of the pixel's eye distance (1 / w)
// or depth z.
// Direct3D compares alpha in 0..255 steps: D3DCMP_NEVER 1 .. D3DCMP_ALWAYS 8;
// 0 means alpha test is off. sRGB writes encode after the test (Direct3D 9
// parts blend the encoded values, as this does).
const char* const kGlPixelEpilogue =
    "uniform vec4 corvane_FogMode;\n"
    "uniform vec4 corvane_FogParams;\n"
    "uniform vec4 corvane_FogColor;\n"
    "vec3 corvane_Encode(vec3 c)\n{\n"
    "\tc = clamp(c, 0.0, 1.0);\n"
    "\treturn mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));\n"
    "}\n"
    "void corvane_Finish()\n{\n"
    "\tint fogSource = int(corvane_FogMode.x);\n"
    "\tif (fogSource != 0) {\n"
    "\t\tfloat f = fogSource == 1 ? clamp(corvane_Fog, 0.0, 1.0)\n"
    "\t\t    : corvane_FogFactor(corvane_FogMode.y, fogSource == 2 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z,\n"
    "\t\t                        corvane_FogParams.xyz);\n"
    "\t\tfor (int i = 0; i < 4; ++i)\n"
    "\t\t\tcorvane_FragData[i].rgb = mix(corvane_FogColor.rgb, corvane_FragData[i].rgb, f);\n"
    "\t}\n"
    "\tint f = int(corvane_AlphaTest.x);\n"
    "\tif (f != 0) {\n"
    "\t\tfloat a = floor(clamp(corvane_FragData[0].a, 0.0, 1.0) * 255.0 + 0.5);\n"
    "\t\tfloat r = corvane_AlphaTest.y;\n"
    "\t\tbool pass = f == 8 || (f == 2 && a < r) || (f == 3 && a == r) || (f == 4 && a <= r) ||\n"
    "\t\t            (f == 5 && a > r) || (f == 6 && a != r) || (f == 7 && a >= r);\n"
    "\t\tif (!pass) discard;\n"
    "\t}\n"
    "\tif (corvane_SrgbWrite != 0.0)\n"
    "\t\tfor (int i = 0; i < 4; ++i) corvane_FragData[i].rgb = corvane_Encode(corvane_FragData[i].rgb);\n"
    "}\n";

namespace {

// What AdaptBody changes besides the version lines and main's name.
struct BodyOptions {
  // Pixel shader 1.x: the constants the program defines itself hold [-1, 1]
  // only, as those it is given do.
  bool clampDefinedConstants = false;
};

// Wraps the value of a constant register definition
// ("const vec4 ps_c0 = vec4(...);") in a clamp to [-1, 1].
void ClampDefinition(std::string& line) {
  const std::size_t equals = line.find(" = ");
  const std::size_t end = line.rfind(';');
  if (equals == std::string::npos || end == std::string::npos || end < equals) return;
  const std::string value = line.substr(equals + 3, end - equals - 3);
  line = line.substr(0, equals + 3) + "clamp(" + value + ", -1.0, 1.0)" + line.substr(end);
}

// Drops the version and extension lines and renames main; *readsPosition
// tells whether the program reads vPos (its initialiser dropped).
std::string AdaptBody(const std::string& text, const BodyOptions& options, bool* readsPosition,
                      std::string* error) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  bool renamed = false;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("#version", 0) == 0 || line.rfind("#extension", 0) == 0) continue;
    // Programs with explicit-level or gradient lookups alias the extension's
    // names ("#define texture2DGrad texture2DGradARB"); the core prelude maps
    // those names already, and a second definition does not compile.
    if (line.rfind("#define texture", 0) == 0 && line.size() > 3 &&
        line.compare(line.size() - 3, 3, "ARB") == 0)
      continue;
    if (line.rfind(kPositionDeclaration, 0) == 0) {
      line = "vec4 ps_vPos;";
      *readsPosition = true;
    }
    if (options.clampDefinedConstants && line.rfind("const vec4 ps_c", 0) == 0) ClampDefinition(line);
    if (!renamed && line == "void main()") {
      line = "void corvane_shader_main()";
      renamed = true;
    }
    out += line;
    out += '\n';
  }
  if (!renamed) *error = "the translated program has no main function";
  return out;
}

}  // namespace

TranslatedShader TranslateShader(const std::uint32_t* tokens, std::size_t count) {
  TranslatedShader result;
  if (!tokens || count == 0) {
    result.error = "no byte code";
    return result;
  }
  std::unique_ptr<const MOJOSHADER_parseData, ParseDataDeleter> data(
      MOJOSHADER_parse(MOJOSHADER_PROFILE_GLSL120, "main", reinterpret_cast<const unsigned char*>(tokens),
                       static_cast<unsigned>(count * sizeof(std::uint32_t)), nullptr, 0, nullptr, 0, nullptr,
                       nullptr, nullptr));
  if (data->error_count > 0) {
    result.error = data->errors[0].error ? data->errors[0].error : "byte code not understood";
    return result;
  }
  if (data->shader_type != MOJOSHADER_TYPE_VERTEX && data->shader_type != MOJOSHADER_TYPE_PIXEL) {
    result.error = "neither a vertex nor a pixel program";
    return result;
  }
  result.vertex = data->shader_type == MOJOSHADER_TYPE_VERTEX;
  result.prefix = result.vertex ? "vs" : "ps";
  result.major = static_cast<int>(data->major_ver);
  result.minor = static_cast<int>(data->minor_ver);
  result.clampFloatConstants = !result.vertex && result.major == 1;
  std::string error;
  BodyOptions options;
  options.clampDefinedConstants = result.clampFloatConstants;
  bool readsPosition = false;
  const std::string body = AdaptBody(std::string(data->output, static_cast<std::size_t>(data->output_len)),
                                     options, &readsPosition, &error);
  if (!error.empty()) {
    result.error = error;
    return result;
  }
  if (result.vertex) {
    // A program that writes a point size keeps it (clamped); the others draw
    // points of D3DRS_POINTSIZE.
    bool writesPointSize = false;
    for (int i = 0; i < data->output_count; ++i)
      if (data->outputs[i].usage == MOJOSHADER_USAGE_POINTSIZE) writesPointSize = true;
    result.glsl = std::string(kCommonPrelude) + kVertexPrelude + kGlVertexOutputs + body + kVertexMainOpen +
                  (result.major < 3 ? kVertexColorClamp : "") +
                  VertexClose(writesPointSize ? "gl_PointSize" : "corvane_Points.x");
  } else {
    result.glsl = std::string(kCommonPrelude) + kPixelPrelude + kGlPixelInputs + body + kGlFogFactor +
                  kGlPixelEpilogue + kPixelMainOpen + (readsPosition ? kPixelPositionInput : "") +
                  kPixelMainClose;
  }

  for (int i = 0; i < data->uniform_count; ++i) {
    const MOJOSHADER_uniform& u = data->uniforms[i];
    TranslatedShader::Range range{u.index, u.array_count > 0 ? u.array_count : 1};
    switch (u.type) {
      case MOJOSHADER_UNIFORM_FLOAT:
        result.floatRanges.push_back(range);
        result.floatRows += range.count;
        break;
      case MOJOSHADER_UNIFORM_INT:
        result.intRanges.push_back(range);
        result.intRows += range.count;
        break;
      case MOJOSHADER_UNIFORM_BOOL:
        result.boolRanges.push_back(range);
        result.boolCount += range.count;
        break;
      default:
        break;
    }
  }
  for (int i = 0; i < data->sampler_count; ++i) {
    const MOJOSHADER_sampler& s = data->samplers[i];
    TranslatedShader::Sampler sampler;
    sampler.index = s.index;
    sampler.kind = s.type == MOJOSHADER_SAMPLER_CUBE ? 1 : s.type == MOJOSHADER_SAMPLER_VOLUME ? 2 : 0;
    sampler.name = s.name ? s.name : "";
    result.samplers.push_back(sampler);
  }
  if (result.vertex) {
    for (int i = 0; i < data->attribute_count; ++i) {
      const MOJOSHADER_attribute& a = data->attributes[i];
      result.inputs.push_back({static_cast<int>(a.usage), a.index, a.name ? a.name : ""});
    }
  }
  result.ok = true;
  return result;
}

}  // namespace Platform::D3D9
