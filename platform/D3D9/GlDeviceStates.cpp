// The drawing device's state mapping: render and sampler states into GL state
// (through the GL state cache), texture bindings, and the state setters,
// which the recording device keeps.

#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDeviceParts.h"
#include "platform/D3D9/NotImplemented.h"

namespace Platform::D3D9 {

using namespace GlParts;

// ---- State mapping ----

void GlDevice::ApplyRenderStates(std::uint32_t groups, bool viewportChanged, bool targetsChanged) {
  Impl& m = *impl_;
  const DeviceState& state = State();
  const auto rs = [&](DWORD s) { return state.renderStates[s]; };
  // Only the groups that moved are mapped again: the others map to what the
  // cache holds already. Depth and stencil tests also follow whether a depth
  // surface is bound, the scissor rectangle and viewport the viewport change.
  const bool depthTarget = state.depthStencil != nullptr;
  if ((groups & kDepthStates) || targetsChanged) {
    const bool depthTest = depthTarget && rs(kRsZEnable) != 0;
    m.Apply(kKeyDepthTest, depthTest,
            [&] { depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); });
    const bool depthWrite = rs(kRsZWriteEnable) != 0;
    m.Apply(kKeyDepthMask, depthWrite, [&] { glDepthMask(depthWrite ? GL_TRUE : GL_FALSE); });
    const GLenum depthFunc = CompareFunction(rs(kRsZFunc), GL_LEQUAL);
    m.Apply(kKeyDepthFunc, depthFunc, [&] { glDepthFunc(depthFunc); });
  }

  // D3DCULL_NONE 1, CW 2, CCW 3. Rows are flipped, so Direct3D's
  // counter-clockwise triangles are GL's clockwise ones.
  if (groups & kCullStates) {
    const DWORD cull = rs(kRsCullMode);
    m.Apply(kKeyCull, cull, [&] {
      if (cull == 2 || cull == 3) {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == 3 ? GL_BACK : GL_FRONT);
      } else {
        glDisable(GL_CULL_FACE);
      }
    });
  }
  if (groups & kBlendStates) ApplyBlendStates();
  if ((groups & kScissorStates) || viewportChanged) {
    const bool scissor = rs(kRsScissorTestEnable) != 0;
    m.Apply(kKeyScissorTest, scissor,
            [&] { scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST); });
    if (scissor) {
      const RECT r = state.scissor;
      m.Apply(kKeyScissor, Pack4(r.left, r.top, r.right, r.bottom), [&] {
        glScissor(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
      });
    }
  }
  if (viewportChanged) {
    const D3DVIEWPORT9 v = state.viewport;
    m.Apply(kKeyViewport, Pack4(v.X, v.Y, v.Width, v.Height), [&] {
      glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                 static_cast<GLsizei>(v.Height));
    });
    std::uint32_t minBits, maxBits;
    std::memcpy(&minBits, &v.MinZ, 4);
    std::memcpy(&maxBits, &v.MaxZ, 4);
    m.Apply(kKeyDepthRange, Pack(minBits, maxBits), [&] { glDepthRange(v.MinZ, v.MaxZ); });
  }
  if ((groups & kStencilStates) || targetsChanged) ApplyStencilStates();
  if (groups & kRasterStates) {
    // D3DFILL_POINT 1, WIREFRAME 2, SOLID 3.
    const DWORD fill = rs(kRsFillMode);
    m.Apply(kKeyPolygonMode, fill, [&] {
      glPolygonMode(GL_FRONT_AND_BACK, fill == 1 ? GL_POINT : fill == 2 ? GL_LINE : GL_FILL);
    });
    // The slope-scaled bias is GL's polygon offset factor (both scale the
    // largest depth slope); the constant bias is added in the vertex
    // programs, in depth units whatever the format.
    const DWORD slope = rs(kRsSlopeScaleDepthBias);
    m.Apply(kKeyPolygonOffset, slope, [&] {
      if (slope == 0) {
        glDisable(GL_POLYGON_OFFSET_FILL);
      } else {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(BitsToFloat(slope), 0.0f);
      }
    });
  }
  m.pending.renderStates = 0;
  m.pending.viewport = false;
}

void GlDevice::ApplyBlendStates() {
  Impl& m = *impl_;
  const DeviceState& state = State();
  const auto rs = [&](DWORD s) { return state.renderStates[s]; };
  const bool blend = rs(kRsAlphaBlendEnable) != 0;
  m.Apply(kKeyBlend, blend, [&] { blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND); });
  if (blend) {
    const bool separate = rs(kRsSeparateAlphaBlendEnable) != 0;
    const GLenum src = BlendFactor(rs(kRsSrcBlend), GL_ONE);
    const GLenum dst = BlendFactor(rs(kRsDestBlend), GL_ZERO);
    const GLenum srcA = separate ? BlendFactor(rs(kRsSrcBlendAlpha), GL_ONE) : src;
    const GLenum dstA = separate ? BlendFactor(rs(kRsDestBlendAlpha), GL_ZERO) : dst;
    m.Apply(kKeyBlendFunc, Pack4(src, dst, srcA, dstA), [&] { glBlendFuncSeparate(src, dst, srcA, dstA); });
    const GLenum op = BlendOp(rs(kRsBlendOp));
    const GLenum opA = separate ? BlendOp(rs(kRsBlendOpAlpha)) : op;
    m.Apply(kKeyBlendEquation, Pack(op, opA), [&] { glBlendEquationSeparate(op, opA); });
    const DWORD factor = rs(kRsBlendFactor);
    m.Apply(kKeyBlendColor, factor, [&] {
      glBlendColor(((factor >> 16) & 0xFF) / 255.0f, ((factor >> 8) & 0xFF) / 255.0f,
                   (factor & 0xFF) / 255.0f, ((factor >> 24) & 0xFF) / 255.0f);
    });
  }
  const DWORD mask = rs(kRsColorWriteEnable);
  m.Apply(kKeyColorMask, mask,
          [&] { glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0); });
}

void GlDevice::ApplyStencilStates() {
  Impl& m = *impl_;
  const DeviceState& state = State();
  const auto rs = [&](DWORD s) { return state.renderStates[s]; };
  const bool depthTarget = state.depthStencil != nullptr;
  const bool stencil = depthTarget && rs(kRsStencilEnable) != 0;
  m.Apply(kKeyStencilTest, stencil,
          [&] { stencil ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST); });
  if (stencil) {
    // Clockwise faces (GL's front faces once rows are flipped) use the plain
    // states; with two-sided stencil on, counter-clockwise faces use the CCW
    // ones, otherwise the plain ones too.
    const bool twoSided = rs(kRsTwoSidedStencil) != 0;
    const DWORD ref = rs(kRsStencilRef);
    const DWORD readMask = rs(kRsStencilMask);
    const auto face = [&](GLenum glFace, CacheKey funcKey, CacheKey opKey, DWORD funcState, DWORD failState,
                          DWORD zfailState, DWORD passState) {
      const GLenum func = CompareFunction(rs(funcState), GL_ALWAYS);
      m.Apply(funcKey, Pack4(func, ref, readMask, readMask >> 16),
              [&] { glStencilFuncSeparate(glFace, func, static_cast<GLint>(ref), readMask); });
      const GLenum fail = StencilOp(rs(failState));
      const GLenum zfail = StencilOp(rs(zfailState));
      const GLenum pass = StencilOp(rs(passState));
      m.Apply(opKey, Pack4(fail, zfail, pass, 0), [&] { glStencilOpSeparate(glFace, fail, zfail, pass); });
    };
    face(GL_FRONT, kKeyStencilFunc, kKeyStencilOp, kRsStencilFunc, kRsStencilFail, kRsStencilZFail,
         kRsStencilPass);
    if (twoSided)
      face(GL_BACK, kKeyStencilFuncBack, kKeyStencilOpBack, kRsCcwStencilFunc, kRsCcwStencilFail,
           kRsCcwStencilZFail, kRsCcwStencilPass);
    else
      face(GL_BACK, kKeyStencilFuncBack, kKeyStencilOpBack, kRsStencilFunc, kRsStencilFail, kRsStencilZFail,
           kRsStencilPass);
    const DWORD writeMask = rs(kRsStencilWriteMask);
    m.Apply(kKeyStencilWriteMask, writeMask, [&] { glStencilMask(writeMask); });
  }
}

void GlDevice::ApplySamplers() {
  Impl& m = *impl_;
  if (!m.pending.samplers) return;
  for (int unit = 0; unit < kSamplers; ++unit) {
    const int slot = SlotOfUnit(unit);
    if (!(m.pending.samplers & (1u << slot))) continue;
    const DWORD* st = State().samplerStates[slot];
    SamplerParameters wanted;
    wanted.wrap[0] = static_cast<GLint>(AddressMode(st[D3DSAMP_ADDRESSU]));
    wanted.wrap[1] = static_cast<GLint>(AddressMode(st[D3DSAMP_ADDRESSV]));
    wanted.wrap[2] = static_cast<GLint>(AddressMode(st[D3DSAMP_ADDRESSW]));
    wanted.border = st[D3DSAMP_BORDERCOLOR];
    const bool magLinear = st[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool minLinear = st[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    const DWORD mip = st[D3DSAMP_MIPFILTER];
    GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= D3DTEXF_LINEAR) minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    wanted.magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
    wanted.minFilter = static_cast<GLint>(minFilter);
    wanted.lodBias = st[D3DSAMP_MIPMAPLODBIAS];
    wanted.minLod = st[D3DSAMP_MAXMIPLEVEL];
    // Direct3D filters anisotropically only where a filter asks for it, up
    // to D3DSAMP_MAXANISOTROPY.
    const bool anisotropic =
        st[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || st[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    const float anisotropy =
        anisotropic ? static_cast<float>(std::max<DWORD>(st[D3DSAMP_MAXANISOTROPY], 1)) : 1.0f;
    if (m.anisotropyLimit < 1.0f && anisotropy > 1.0f)
      ReportNotImplemented(
          "drawing device: anisotropic filtering (this GL lacks the extension): filtered linearly");
    wanted.anisotropy = std::min(anisotropy, m.anisotropyLimit);
    wanted.srgbDecode = st[D3DSAMP_SRGBTEXTURE] ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT;

    // Each parameter goes to GL when it differs from what the sampler has.
    SamplerParameters& given = m.samplersGiven[unit];
    const bool all = !m.samplersKnown[unit];
    const GLuint sampler = m.samplers[unit];
    const GLenum wrapNames[3] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
    for (int i = 0; i < 3; ++i)
      if (all || given.wrap[i] != wanted.wrap[i]) glSamplerParameteri(sampler, wrapNames[i], wanted.wrap[i]);
    if (all || given.border != wanted.border) {
      const DWORD border = wanted.border;
      const float color[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                              (border & 0xFF) / 255.0f, ((border >> 24) & 0xFF) / 255.0f};
      glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
    }
    if (all || given.magFilter != wanted.magFilter)
      glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, wanted.magFilter);
    if (all || given.minFilter != wanted.minFilter)
      glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, wanted.minFilter);
    if (all || given.lodBias != wanted.lodBias)
      glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsToFloat(wanted.lodBias));
    if (all || given.minLod != wanted.minLod)
      glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(wanted.minLod));
    if (m.anisotropyLimit >= 1.0f && (all || given.anisotropy != wanted.anisotropy))
      glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, wanted.anisotropy);
    if (m.srgbDecode && (all || given.srgbDecode != wanted.srgbDecode))
      glSamplerParameteri(sampler, GL_TEXTURE_SRGB_DECODE_EXT, wanted.srgbDecode);
    given = wanted;
    m.samplersKnown[unit] = true;
  }
  m.pending.samplers = 0;
}

bool GlDevice::BindBaseTexture(int unit, IDirect3DBaseTexture9* texture) {
  Impl& m = *impl_;
  RecordingResource* owner = ResourceOf(texture);
  const TextureMirror* mirror = owner ? UploadIfChanged(owner) : nullptr;
  if (!mirror) {
    if (m.boundTextures[unit] != 0) {
      m.ActiveTexture(unit);
      glBindTexture(m.boundTargets[unit], 0);
      m.boundTextures[unit] = 0;
    }
    return false;
  }
  const Impl::Texture& t = *mirror;
  if (State().samplerStates[SlotOfUnit(unit)][D3DSAMP_SRGBTEXTURE] && !t.srgb)
    ReportNotImplemented(
        "drawing device: sRGB reads of render targets and formats without an sRGB form: read "
        "as stored");
  // Direct3D cannot sample multisample surfaces either.
  const GLuint name = t.target == GL_TEXTURE_2D_MULTISAMPLE ? 0 : t.name;
  if (m.boundTextures[unit] == name && (name == 0 || m.boundTargets[unit] == t.target)) return name != 0;
  m.ActiveTexture(unit);
  if (m.boundTextures[unit] != 0 && m.boundTargets[unit] != t.target) glBindTexture(m.boundTargets[unit], 0);
  glBindTexture(t.target, name);
  if (!m.samplerBound[unit]) {
    glBindSampler(static_cast<GLuint>(unit), m.samplers[unit]);
    m.samplerBound[unit] = true;
  }
  m.boundTextures[unit] = name;
  m.boundTargets[unit] = t.target;
  return name != 0;
}

// ---- States and bindings: the recording device validates and keeps them in
// the shared state; draws give GL what changed ----

#define CORVANE_GL_FORWARD(Name, Parameters, Arguments) \
  HRESULT GlDevice::Name Parameters {                   \
    return inner_->Name Arguments;                      \
  }

CORVANE_GL_FORWARD(SetRenderState, (D3DRENDERSTATETYPE state, DWORD value), (state, value))
CORVANE_GL_FORWARD(GetRenderState, (D3DRENDERSTATETYPE state, DWORD* value), (state, value))
CORVANE_GL_FORWARD(SetSamplerState, (DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value),
                   (sampler, type, value))
CORVANE_GL_FORWARD(GetSamplerState, (DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value),
                   (sampler, type, value))
CORVANE_GL_FORWARD(SetTexture, (DWORD stage, IDirect3DBaseTexture9* texture), (stage, texture))
CORVANE_GL_FORWARD(SetScissorRect, (const RECT* rect), (rect))
CORVANE_GL_FORWARD(SetViewport, (const D3DVIEWPORT9* viewport), (viewport))
CORVANE_GL_FORWARD(GetViewport, (D3DVIEWPORT9 * viewport), (viewport))
CORVANE_GL_FORWARD(SetVertexDeclaration, (IDirect3DVertexDeclaration9 * declaration), (declaration))
CORVANE_GL_FORWARD(SetFVF, (DWORD fvf), (fvf))
CORVANE_GL_FORWARD(GetFVF, (DWORD * fvf), (fvf))
CORVANE_GL_FORWARD(SetTransform, (D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix), (state, matrix))
CORVANE_GL_FORWARD(GetTransform, (D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix), (state, matrix))
CORVANE_GL_FORWARD(SetTextureStageState, (DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value),
                   (stage, type, value))
CORVANE_GL_FORWARD(GetTextureStageState, (DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value),
                   (stage, type, value))
CORVANE_GL_FORWARD(SetStreamSource, (UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride),
                   (stream, buffer, offset, stride))
CORVANE_GL_FORWARD(SetIndices, (IDirect3DIndexBuffer9 * buffer), (buffer))
CORVANE_GL_FORWARD(SetVertexShader, (IDirect3DVertexShader9 * shader), (shader))
CORVANE_GL_FORWARD(SetPixelShader, (IDirect3DPixelShader9 * shader), (shader))
CORVANE_GL_FORWARD(SetRenderTarget, (DWORD index, IDirect3DSurface9* surface), (index, surface))
CORVANE_GL_FORWARD(SetDepthStencilSurface, (IDirect3DSurface9 * surface), (surface))
CORVANE_GL_FORWARD(SetVertexShaderConstantF, (UINT start, const float* data, UINT count),
                   (start, data, count))
CORVANE_GL_FORWARD(SetVertexShaderConstantI, (UINT start, const std::int32_t* data, UINT count),
                   (start, data, count))
CORVANE_GL_FORWARD(SetVertexShaderConstantB, (UINT start, const BOOL* data, UINT count), (start, data, count))
CORVANE_GL_FORWARD(SetPixelShaderConstantF, (UINT start, const float* data, UINT count), (start, data, count))
CORVANE_GL_FORWARD(SetPixelShaderConstantI, (UINT start, const std::int32_t* data, UINT count),
                   (start, data, count))
CORVANE_GL_FORWARD(SetPixelShaderConstantB, (UINT start, const BOOL* data, UINT count), (start, data, count))

#undef CORVANE_GL_FORWARD

HRESULT GlDevice::SetStreamSourceFreq(UINT stream, UINT setting) {
  const HRESULT hr = inner_->SetStreamSourceFreq(stream, setting);
  // A divider without either flag steps a stream every n vertices (shader
  // model 2 parts); GL has no such mode.
  if (SUCCEEDED(hr) && !(setting & kFrequencyFlags) && setting > 1)
    ReportNotImplemented("drawing device: vertex frequency dividers: the stream steps every vertex");
  return hr;
}

}  // namespace Platform::D3D9
