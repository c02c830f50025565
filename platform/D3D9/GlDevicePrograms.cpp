// The drawing device's programs: translated shader byte code, generated
// fixed-function programs, their linking, and what a draw gives GL before it
// draws (targets, program, states, constants, textures, uniforms).

#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDeviceParts.h"
#include "platform/D3D9/GlFixedFunction.h"
#include "platform/D3D9/NotImplemented.h"

namespace Platform::D3D9 {

using namespace GlParts;

GLuint GlParts::CompileShader(GLenum kind, const std::string& text, std::string* error) {
  GLuint shader = glCreateShader(kind);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

namespace {

void PackRegisters(const float (*rows)[4], const std::vector<TranslatedShader::Range>& ranges, int limit,
                   std::vector<float>& out) {
  std::size_t rowCount = 0;
  for (const auto& r : ranges) rowCount += static_cast<std::size_t>(std::max(r.count, 0));
  out.resize(rowCount * 4);
  float* to = out.data();
  for (const auto& r : ranges) {
    if (r.count <= 0) continue;
    // The rows below the limit copied at once, those past it zero.
    const int inside = std::clamp(limit - r.index, 0, r.count);
    if (inside > 0) std::memcpy(to, rows[r.index], sizeof(float) * 4 * static_cast<std::size_t>(inside));
    std::fill(to + 4 * inside, to + 4 * r.count, 0.0f);
    to += 4 * r.count;
  }
}

void PackInts(const std::int32_t (*rows)[4], const std::vector<TranslatedShader::Range>& ranges,
              std::vector<GLint>& out) {
  out.clear();
  for (const auto& r : ranges)
    for (int i = 0; i < r.count; ++i) {
      const int reg = r.index + i;
      for (int c = 0; c < 4; ++c) out.push_back(reg < 16 ? rows[reg][c] : 0);
    }
}

void PackBools(const BOOL* rows, const std::vector<TranslatedShader::Range>& ranges,
               std::vector<GLint>& out) {
  out.clear();
  for (const auto& r : ranges)
    for (int i = 0; i < r.count; ++i) out.push_back(r.index + i < 16 ? (rows[r.index + i] ? 1 : 0) : 0);
}

}  // namespace

bool GlDevice::FixedShader(bool vertex, const char** reason) {
  Impl& m = *impl_;
  std::string name;
  TranslatedShader info;
  std::string unsupported;
  if (vertex) {
    FixedVertexKey key;
    if (const auto* elements = CurrentElements())
      for (const D3DVERTEXELEMENT9& e : *elements) {
        if (e.Stream == 0xFF) break;
        if (e.Usage == D3DDECLUSAGE_POSITIONT) key.pretransformed = true;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) key.color0 = true;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1) key.color1 = true;
        if (e.Usage == D3DDECLUSAGE_PSIZE && e.UsageIndex == 0) key.pointSize = true;
      }
    if (!key.pretransformed && State().renderStates[kRsLighting])
      ReportNotImplemented("drawing device: fixed-function lighting: vertices drawn unlit");
    name = key.Name();
    if (m.fixedShaders.count(name) == 0) info = MakeFixedVertexProgram(key);
  } else {
    FixedPixelKey key;
    for (int s = 0; s < kStages; ++s) {
      const DWORD* st = State().stageStates[s];
      if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE || st[D3DTSS_COLOROP] == 0) break;
      FixedStage stage = StageFromStates(st);
      // The upper bits choose generated coordinates, which are not made here.
      if (st[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u)
        ReportNotImplemented("drawing device: generated texture coordinates: the stage reads its set");
      if (IDirect3DBaseTexture9* texture = State().textures[static_cast<std::size_t>(s)]) {
        RecordingResource* owner = ResourceOf(texture);
        stage.textureKind = dynamic_cast<RecordingCubeTexture*>(owner)     ? 1
                            : dynamic_cast<RecordingVolumeTexture*>(owner) ? 2
                                                                           : 0;
      }
      key.stages.push_back(stage);
    }
    key.specular = State().renderStates[D3DRS_SPECULARENABLE] != 0;
    name = key.Name();
    if (m.fixedShaders.count(name) == 0) info = MakeFixedPixelProgram(key, &unsupported);
  }
  auto found = m.fixedShaders.find(name);
  if (found == m.fixedShaders.end()) {
    if (!unsupported.empty())
      ReportNotImplemented(("drawing device: fixed function: " + unsupported).c_str());
    Impl::Shader shader;
    shader.info = std::move(info);
    std::string error;
    shader.name = CompileShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, shader.info.glsl, &error);
    if (!shader.name) ReportNotImplemented(("drawing device: fixed-function program: " + error).c_str());
    found = m.fixedShaders.emplace(name, std::move(shader)).first;
  }
  if (!found->second.name) {
    *reason = "draw with a fixed-function program that did not compile";
    return false;
  }
  m.fixedChosen = &found->second;
  return true;
}

bool GlDevice::ChooseProgram(const char** reason) {
  Impl& m = *impl_;
  m.currentProgram = nullptr;
  // A missing program is replaced by the fixed-function one of its side.
  const Impl::Shader* vsShader = nullptr;
  const Impl::Shader* psShader = nullptr;
  for (int side = 0; side < 2; ++side) {
    RecordingResource* object = side == 0 ? static_cast<RecordingResource*>(AsRecording(State().vertexShader))
                                          : static_cast<RecordingResource*>(AsRecording(State().pixelShader));
    const Impl::Shader*& shader = side == 0 ? vsShader : psShader;
    if (!object) {
      if (!FixedShader(side == 0, reason)) return false;
      shader = m.fixedChosen;
      continue;
    }
    auto it = m.shaders.find(object);
    if (it == m.shaders.end() || !it->second.name) {
      *reason = "draw with a program that did not translate";
      return false;
    }
    shader = &it->second;
  }
  const auto key = std::make_pair(vsShader, psShader);
  auto found = m.programs.find(key);
  if (found == m.programs.end()) {
    Impl::Program p;
    p.vs = vsShader;
    p.ps = psShader;
    p.name = glCreateProgram();
    glAttachShader(p.name, vsShader->name);
    glAttachShader(p.name, psShader->name);
    GLuint location = 0;
    for (const auto& input : vsShader->info.inputs) {
      glBindAttribLocation(p.name, location++, input.name.c_str());
      p.inputs.emplace_back(input.usage, input.index);
    }
    glLinkProgram(p.name);
    GLint ok = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
      std::string text = std::string("program link: ") + log;
      ReportNotImplemented(text.c_str());
      glDeleteProgram(p.name);
      p.name = 0;
    } else {
      glUseProgram(p.name);
      m.usedProgram = p.name;
      const Impl::Shader* stages[2] = {p.vs, p.ps};
      for (int s = 0; s < 2; ++s) {
        const TranslatedShader& info = stages[s]->info;
        const auto& ranges = info.floatRanges;
        if (ranges.size() == 1 && !info.clampFloatConstants && ranges[0].count == info.floatRows &&
            ranges[0].index >= 0 && ranges[0].index + ranges[0].count <= DeviceState::kFloatRegisters)
          p.floatRun[s] = ranges[0].index;
        const std::string& prefix = stages[s]->info.prefix;
        p.floats[s] = glGetUniformLocation(p.name, (prefix + "_uniforms_vec4").c_str());
        p.ints[s] = glGetUniformLocation(p.name, (prefix + "_uniforms_ivec4").c_str());
        p.bools[s] = glGetUniformLocation(p.name, (prefix + "_uniforms_bool").c_str());
        for (const auto& sampler : stages[s]->info.samplers) {
          const GLint at = glGetUniformLocation(p.name, sampler.name.c_str());
          // Vertex samplers follow the 16 pixel samplers.
          if (at >= 0) glUniform1i(at, s == 0 ? 16 + sampler.index : sampler.index);
        }
      }
      p.fixup = glGetUniformLocation(p.name, kGlPositionFixup);
      p.alphaTest = glGetUniformLocation(p.name, kGlAlphaTest);
      p.srgbWrite = glGetUniformLocation(p.name, kGlSrgbWrite);
      p.points = glGetUniformLocation(p.name, kGlPoints);
      p.pixelModes = glGetUniformLocation(p.name, kGlPixelModes);
      p.transform = glGetUniformLocation(p.name, kGlFixedTransform);
      p.viewport = glGetUniformLocation(p.name, kGlFixedViewport);
      p.depthRange = glGetUniformLocation(p.name, kGlFixedDepthRange);
      p.factor = glGetUniformLocation(p.name, kGlFixedFactor);
      p.fixedUniforms.Locate(p.name);
    }
    found = m.programs.emplace(key, std::move(p)).first;
  }
  Impl::Program& program = found->second;
  if (!program.name) {
    *reason = "draw with programs that do not link";
    return false;
  }
  m.currentProgram = &program;
  return true;
}

bool GlDevice::PrepareDraw(D3DPRIMITIVETYPE type, const char** reason) {
  Impl& m = *impl_;
  const DeviceState& s = State();
  DeviceStateChanges& p = m.pending;
  // The program: new shaders, or (without one of them) fixed-function state
  // that chooses the generated one.
  const bool fixedFunction = !s.vertexShader || !s.pixelShader;
  if (!m.currentProgram || p.shaders ||
      (fixedFunction &&
       (p.vertexInput || p.stageStates || p.textures || (p.renderStates & kFixedFunctionStates)))) {
    Impl::Program* before = m.currentProgram;
    if (!ChooseProgram(reason)) return false;
    p.shaders = false;
    if (m.currentProgram != before) {
      // Another program: its constants, samplers, inputs and uniforms are
      // laid out its own way.
      m.attributesValid = false;
      m.uniformsValid = false;
      m.texturesValid = false;
      p.vertexConstants = p.pixelConstants = true;
    }
  }
  Impl::Program& program = *m.currentProgram;
  // Flat shading and point sprites (for this primitive) to the pixel program.
  const auto givePixelModes = [&] {
    if (program.pixelModes < 0) return;
    const bool flat = s.renderStates[kRsShadeMode] == D3DSHADE_FLAT;
    const bool sprite = m.spriteState && type == D3DPT_POINTLIST;
    if (flat != program.flatGiven || sprite != program.spriteGiven) {
      program.flatGiven = flat;
      program.spriteGiven = sprite;
      program.given.Vector4(program.pixelModes, flat ? 1.0f : 0.0f, sprite ? 1.0f : 0.0f, 0.0f, 0.0f);
    }
  };
  const bool targetsChanged = p.targets;
  if (p.targets) {
    if (!BindTargets(m.framebuffer, s.renderTargets, DeviceState::kRenderTargets, s.depthStencil)) {
      *reason = "draw into targets GL cannot combine";
      return false;
    }
    p.targets = false;
  }
  if (m.usedProgram != program.name) {
    glUseProgram(program.name);
    m.usedProgram = program.name;
  }
  const std::uint32_t statesChanged = p.renderStates;
  const bool viewportChanged = p.viewport;
  if (statesChanged || viewportChanged || targetsChanged)
    ApplyRenderStates(statesChanged, viewportChanged, targetsChanged);
  if (p.samplers) ApplySamplers();

  const std::uint64_t contentEpoch = inner_->ContentEpoch();
  const bool checkTextures = p.textures || !m.texturesValid || contentEpoch != m.texturesCheckedAt;
  // Constants, packed as the translated program lays them out, and textures.
  const Impl::Shader* stages[2] = {program.vs, program.ps};
  for (int side = 0; side < 2; ++side) {
    const TranslatedShader& info = stages[side]->info;
    bool& changed = side == 0 ? p.vertexConstants : p.pixelConstants;
    if (changed) {
      changed = false;
      if (program.floats[side] >= 0 && info.floatRows > 0) {
        const float(*rows)[4] = side == 0 ? s.vertexFloat : s.pixelFloat;
        if (program.floatRun[side] >= 0) {
          // One run of registers as the state holds them: no packing.
          program.given.Floats4(program.floats[side], info.floatRows, rows[program.floatRun[side]]);
        } else {
          PackRegisters(rows, info.floatRanges, DeviceState::kFloatRegisters, m.packedFloats);
          // Pixel shader 1.x constants hold [-1, 1] only.
          if (info.clampFloatConstants)
            for (float& f : m.packedFloats) f = std::clamp(f, -1.0f, 1.0f);
          program.given.Floats4(program.floats[side], info.floatRows, m.packedFloats.data());
        }
      }
      if (program.ints[side] >= 0 && info.intRows > 0) {
        PackInts(side == 0 ? s.vertexInt : s.pixelInt, info.intRanges, m.packedInts);
        program.given.Ints4(program.ints[side], info.intRows, m.packedInts.data());
      }
      if (program.bools[side] >= 0 && info.boolCount > 0) {
        PackBools(side == 0 ? s.vertexBool : s.pixelBool, info.boolRanges, m.packedInts);
        program.given.Ints1(program.bools[side], info.boolCount, m.packedInts.data());
      }
    }
  }
  // A bound texture's memory may have changed through a lock even when the
  // bindings stayed: looked at again whenever any object's pixels may have
  // changed.
  if (checkTextures) {
    m.uploadFailed = false;
    for (int side = 0; side < 2; ++side)
      for (const auto& sampler : stages[side]->info.samplers) {
        const int unit = side == 0 ? DeviceState::kPixelSamplers + sampler.index : sampler.index;
        if (unit < kSamplers) BindBaseTexture(unit, s.textures[static_cast<std::size_t>(SlotOfUnit(unit))]);
      }
    p.textures = 0;
    m.texturesValid = true;
    m.texturesCheckedAt = contentEpoch;
    if (m.uploadFailed) [[unlikely]] {
      // Looked at again by the next draw, which tries the upload again.
      m.texturesValid = false;
      *reason = "draw with a texture GL refused to take";
      return false;
    }
  }

  // The wrapper's and the fixed-function programs' own uniforms: from the
  // viewport, transforms, stage constants and the alpha-test, sRGB-write, fog
  // and fixed-function render states only.
  constexpr std::uint32_t kUniformStates =
      kPixelOutputStates | kFogStates | kFixedFunctionStates | kRasterStates;
  if (!m.uniformsValid || (statesChanged & kUniformStates) || viewportChanged || p.transforms ||
      p.stageStates) {
    m.uniformsValid = true;
    p.transforms = false;
    p.stageStates = false;
    FixedDrawState fixed;
    fixed.renderStates = s.renderStates.data();
    fixed.transforms = s.transforms;
    for (int stage = 0; stage < kStages; ++stage)
      fixed.stageConstants[stage] = s.stageStates[stage][D3DTSS_CONSTANT];
    fixed.pixelShaderMajor = program.ps->info.major;
    program.fixedUniforms.Apply(fixed, program.given);
    const D3DVIEWPORT9& v = s.viewport;
    const auto rs = [&](DWORD state) { return s.renderStates[state]; };
    if (program.fixup >= 0) {
      const float w = v.Width ? static_cast<float>(v.Width) : 1.0f;
      const float h = v.Height ? static_cast<float>(v.Height) : 1.0f;
      // The constant depth bias moves the stored depth by itself whatever
      // the depth format: added to z / w before the viewport's depth range
      // scales it (GL's polygon offset units are the format's steps, and how
      // large a step is differs between drivers).
      const float range = v.MaxZ - v.MinZ;
      const float bias = BitsToFloat(rs(kRsDepthBias));
      program.given.Vector4(program.fixup, 1.0f / w, -1.0f / h, range > 0.0f ? bias / range : bias, 0.0f);
    }
    if (program.points >= 0) {
      // The maximum is held to what the device draws; the minimum wins over
      // a smaller maximum (the wrapper clamps in that order).
      const float size = BitsToFloat(rs(kRsPointSize));
      const float largest = std::min(BitsToFloat(rs(kRsPointSizeMax)), m.maxPointSize);
      program.given.Vector4(program.points, size, BitsToFloat(rs(kRsPointSizeMin)), largest, 0.0f);
    }
    if (program.alphaTest >= 0) {
      const bool on = rs(kRsAlphaTestEnable) != 0;
      const DWORD func = rs(kRsAlphaFunc) ? rs(kRsAlphaFunc) : 8;
      program.given.Vector2(program.alphaTest, on ? static_cast<float>(func) : 0.0f,
                            static_cast<float>(rs(kRsAlphaRef) & 0xFF));
    }
    if (program.srgbWrite >= 0) program.given.Scalar(program.srgbWrite, rs(kRsSrgbWrite) ? 1.0f : 0.0f);
    m.spriteState = rs(kRsPointSpriteEnable) != 0;
    givePixelModes();
    if (program.transform >= 0) {
      // Row vectors: world, then view, then projection. The row-major product
      // read column by column is the matrix GL multiplies column vectors by.
      D3DMATRIX wv{}, wvp{};
      const auto multiply = [](const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX* out) {
        for (int i = 0; i < 4; ++i)
          for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            out->m[i][j] = sum;
          }
      };
      multiply(s.transforms[0], s.transforms[1], &wv);
      multiply(wv, s.transforms[2], &wvp);
      program.given.Matrix4(program.transform, &wvp.m[0][0]);
    }
    if (program.viewport >= 0)
      program.given.Vector4(program.viewport, static_cast<float>(v.X), static_cast<float>(v.Y),
                            static_cast<float>(std::max<DWORD>(v.Width, 1)),
                            static_cast<float>(std::max<DWORD>(v.Height, 1)));
    if (program.depthRange >= 0) program.given.Vector2(program.depthRange, v.MinZ, v.MaxZ);
    if (program.factor >= 0) {
      const DWORD f = rs(kRsTextureFactor);
      program.given.Vector4(program.factor, ((f >> 16) & 0xFF) / 255.0f, ((f >> 8) & 0xFF) / 255.0f,
                            (f & 0xFF) / 255.0f, ((f >> 24) & 0xFF) / 255.0f);
    }
  }
  // Point sprites depend on the primitive too: looked at per draw only
  // while the state is on (the block above saw it go off).
  if (m.spriteState) [[unlikely]]
    givePixelModes();
  return true;
}

namespace {

template <typename Object>
const std::vector<DWORD>* TokensOf(Object* object) {
  auto* recorded = AsRecording(object);
  return recorded ? &recorded->Tokens() : nullptr;
}

}  // namespace

HRESULT GlDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreateVertexShader(function, shader);
  if (FAILED(hr) || !Enter()) return hr;
  const std::vector<DWORD>* tokens = TokensOf(*shader);
  Impl::Shader& entry = impl_->shaders[AsRecording(*shader)];
  entry.info = TranslateShader(tokens->data(), tokens->size());
  std::string error = entry.info.error;
  if (entry.info.ok && entry.info.vertex)
    entry.name = CompileShader(GL_VERTEX_SHADER, entry.info.glsl, &error);
  if (!entry.name) ReportNotImplemented(("drawing device: vertex program: " + error).c_str());
  return hr;
}

HRESULT GlDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreatePixelShader(function, shader);
  if (FAILED(hr) || !Enter()) return hr;
  const std::vector<DWORD>* tokens = TokensOf(*shader);
  Impl::Shader& entry = impl_->shaders[AsRecording(*shader)];
  entry.info = TranslateShader(tokens->data(), tokens->size());
  std::string error = entry.info.error;
  if (entry.info.ok && !entry.info.vertex)
    entry.name = CompileShader(GL_FRAGMENT_SHADER, entry.info.glsl, &error);
  if (!entry.name) ReportNotImplemented(("drawing device: pixel program: " + error).c_str());
  return hr;
}

}  // namespace Platform::D3D9
