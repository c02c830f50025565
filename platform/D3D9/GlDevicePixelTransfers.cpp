// The drawing device's pixel transfers: GL textures for Direct3D textures and
// surfaces (uploads from memory, render targets made in GL), target binding,
// read-backs, StretchRect, GetRenderTargetData and Clear.

#include <cstdio>

#include "platform/D3D9/D3DXPixels.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDeviceParts.h"
#include "platform/D3D9/NotImplemented.h"

namespace Platform::D3D9 {

using namespace GlParts;

namespace {

// Errors drained before an upload (GL keeps at most one per kind).
constexpr int kMaxStaleErrors = 8;

void SetSwizzle(GLenum target, const GlFormat& f) {
  if (f.compressed || f.depth) return;
  const GLint swizzle[4] = {f.swizzle[0], f.swizzle[1], f.swizzle[2], f.swizzle[3]};
  glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

void UploadImage(GLenum target, GLenum imageTarget, GLint level, const GlFormat& f, UINT w, UINT h, UINT d,
                 const PixelStore* store) {
  const void* data = store && !store->bytes.empty() ? store->bytes.data() : nullptr;
  if (f.compressed) {
    const GLsizei size = store ? static_cast<GLsizei>(store->bytes.size()) : 0;
    if (!data) return;
    if (target == GL_TEXTURE_3D)
      glCompressedTexImage3D(imageTarget, level, f.internalFormat, w, h, d, 0, size, data);
    else
      glCompressedTexImage2D(imageTarget, level, f.internalFormat, w, h, 0, size, data);
    return;
  }
  if (target == GL_TEXTURE_3D)
    glTexImage3D(imageTarget, level, f.internalFormat, w, h, d, 0, f.format, f.type, data);
  else
    glTexImage2D(imageTarget, level, f.internalFormat, w, h, 0, f.format, f.type, data);
}

}  // namespace

TextureMirror* GlDevice::UploadIfChanged(RecordingResource* owner) {
  Impl& m = *impl_;
  auto* copy = static_cast<Impl::Texture*>(owner->Copy());
  if (!copy) {
    Impl::Texture t;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD usage = 0;
    GLsizei samples = 0;
    if (auto* base = dynamic_cast<RecordingBaseTexture*>(owner)) {
      format = base->GetFormat();
      usage = base->GetUsage();
      t.levels = base->GetLevelCount();
      t.target = dynamic_cast<RecordingCubeTexture*>(owner)     ? GL_TEXTURE_CUBE_MAP
                 : dynamic_cast<RecordingVolumeTexture*>(owner) ? GL_TEXTURE_3D
                                                                : GL_TEXTURE_2D;
    } else if (auto* surface = dynamic_cast<RecordingSurface*>(owner)) {
      format = surface->Desc().Format;
      usage = surface->Desc().Usage;
      samples = SampleCount(surface->Desc().MultiSampleType, surface->Desc().MultiSampleQuality);
    } else {
      return nullptr;
    }
    t.format = format;
    t.gl = GetGlFormat(format);
    if (!t.gl.known) {
      ReportNotImplemented("drawing device: texture format");
      return nullptr;
    }
    t.renderable = (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
    // Textures filled through memory keep sRGB-capable formats so that a
    // sampler can read them decoded or as they are; render targets and
    // plain surfaces (never sampled) stay linear (sRGB writes are encoded by
    // the pixel program).
    const bool sampled = dynamic_cast<RecordingBaseTexture*>(owner) != nullptr;
    if (sampled && !t.renderable && m.srgbDecode) {
      if (const std::uint32_t srgb = SrgbInternalFormat(t.gl.internalFormat)) {
        t.gl.internalFormat = srgb;
        t.srgb = true;
      }
    }
    // GL's S3TC formats are two-dimensional; without NV_texture_compression_vtc
    // a compressed volume is refused, so it is kept decoded instead.
    if (t.target == GL_TEXTURE_3D && t.gl.compressed && !m.volumeS3tc) {
      ReportNotImplemented(
          "drawing device: DXT volume textures (this GL has no 3D S3TC): decompressed to 8-bit colour on "
          "upload");
      t.gl = GetGlFormat(D3DFMT_A8R8G8B8);
      if (t.srgb) t.gl.internalFormat = SrgbInternalFormat(t.gl.internalFormat);
      t.decompressed = true;
    }
    if (samples > 0 && t.renderable) {
      if (m.maxSamples < 2) {
        ReportNotImplemented("drawing device: multisample targets (this GL has none): drawn single-sample");
      } else {
        t.samples = std::min<GLsizei>(samples, m.maxSamples);
        t.target = GL_TEXTURE_2D_MULTISAMPLE;
      }
    }
    const UINT faces = t.target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    for (UINT face = 0; face < faces; ++face)
      for (UINT level = 0; level < t.levels; ++level) {
        if (auto* tex = dynamic_cast<RecordingTexture*>(owner))
          t.surfaces.push_back(tex->Level(level));
        else if (auto* cube = dynamic_cast<RecordingCubeTexture*>(owner))
          t.surfaces.push_back(cube->Level(face, level));
        else if (auto* volume = dynamic_cast<RecordingVolumeTexture*>(owner))
          t.volumes.push_back(volume->Level(level));
        else
          t.surfaces.push_back(static_cast<RecordingSurface*>(owner));
      }
    glGenTextures(1, &t.name);
    m.ActiveTexture(kUploadUnit);
    glBindTexture(t.target, t.name);
    if (t.target != GL_TEXTURE_2D_MULTISAMPLE) {
      glTexParameteri(t.target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.levels) - 1);
      glTexParameteri(t.target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(t.target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      SetSwizzle(t.target, t.gl);
    }
    t.uploaded.assign(static_cast<std::size_t>(faces) * t.levels, ~0ull);
    copy = &m.textures.emplace(owner, std::move(t)).first->second;
    owner->SetCopy(copy);
  }
  Impl::Texture& t = *copy;
  const std::size_t images = t.uploaded.size();
  bool bound = false;
  for (std::size_t i = 0; i < images; ++i) {
    const UINT face = static_cast<UINT>(i / t.levels), level = static_cast<UINT>(i % t.levels);
    const RecordingSurface* surface = i < t.surfaces.size() ? t.surfaces[i] : nullptr;
    const RecordingVolume* volume = i < t.volumes.size() ? t.volumes[i] : nullptr;
    if (!surface && !volume) continue;
    std::uint64_t& uploaded = t.uploaded[i];
    // Render targets keep their GL contents; their memory (when they have
    // any) changes only through a lock, and then goes to GL.
    const std::uint64_t version = t.renderable ? surface->LockCount()
                                  : surface    ? surface->ContentVersion()
                                               : volume->ContentVersion();
    if (uploaded == version) continue;
    const bool first = uploaded == ~0ull;
    uploaded = version;
    if (!bound) {
      m.ActiveTexture(kUploadUnit);
      glBindTexture(t.target, t.name);
      bound = true;
    }
    UINT w, h, d = 1;
    if (surface) {
      w = surface->Desc().Width;
      h = surface->Desc().Height;
    } else {
      const PixelStore& store = volume->Pixels();
      w = store.width;
      h = store.height;
      d = store.depth;
    }
    const GLenum imageTarget =
        t.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : t.target;
    if (t.target == GL_TEXTURE_2D_MULTISAMPLE) {
      if (first)
        glTexImage2DMultisample(t.target, t.samples, t.gl.internalFormat, static_cast<GLsizei>(w),
                                static_cast<GLsizei>(h), GL_TRUE);
      continue;
    }
    const PixelStore* store = nullptr;
    if (volume)
      store = &volume->Pixels();
    else if (!t.renderable || surface->HasMemory())
      store = &surface->Pixels();
    if (t.renderable && !first && store && !t.gl.compressed) {
      // A locked render target: its memory (read back before the lock, then
      // written by the caller) is the current copy.
      glTexSubImage2D(imageTarget, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(w),
                      static_cast<GLsizei>(h), t.gl.format, t.gl.type, store->bytes.data());
      continue;
    }
    PixelStore decoded;
    if (t.decompressed && store) {
      decoded.Allocate(D3DFMT_A8R8G8B8, w, h, d);
      for (UINT z = 0; z < d; ++z)
        for (UINT y = 0; y < h; ++y) {
          std::uint8_t* row = decoded.Row(y, z);
          for (UINT x = 0; x < w; ++x) {
            const D3DCOLOR colour = ToD3DColor(ReadPixel(t.format, store->Row(0, z), store->rowPitch, x, y));
            std::memcpy(row + 4 * static_cast<std::size_t>(x), &colour, 4);
          }
        }
      store = &decoded;
    }
    // An error left by an earlier call must not be taken for this upload's.
    for (int n = 0; n < kMaxStaleErrors && glGetError() != GL_NO_ERROR; ++n) {
    }
    UploadImage(t.target, imageTarget, static_cast<GLint>(level), t.gl, w, h, d, store);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
      // Tried again at the next draw that samples it; that draw and this one
      // do not report success.
      uploaded = ~0ull;
      m.uploadFailed = true;
      char what[128];
      std::snprintf(what, sizeof what,
                    "drawing device: GL refused a texture upload (format %u, error 0x%04X)",
                    static_cast<unsigned>(t.format), static_cast<unsigned>(error));
      ReportNotImplemented(what);
    }
  }
  return &t;
}

bool GlDevice::PlaceOf(IDirect3DSurface9* surface, GlPlace* place) {
  Impl& m = *impl_;
  RecordingSurface* recorded = AsRecording(surface);
  if (!recorded) return false;
  *place = GlPlace{};
  place->surface = recorded;
  place->width = recorded->Desc().Width;
  place->height = recorded->Desc().Height;
  if (auto it = m.surfaces.find(surface); it != m.surfaces.end()) {
    place->owner = it->second.owner;
    place->level = it->second.level;
    place->face = it->second.face;
  } else {
    place->owner = recorded;
  }
  place->texture = UploadIfChanged(place->owner);
  if (!place->texture) return false;
  return true;
}

bool GlDevice::BindTargets(GLuint framebuffer, IDirect3DSurface9* const* colors, int colorCount,
                           IDirect3DSurface9* depth) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  GLenum buffers[DeviceState::kRenderTargets] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
  int last = 0;
  for (int i = 0; i < DeviceState::kRenderTargets; ++i) {
    GlPlace place;
    if (i < colorCount && colors[i] && PlaceOf(colors[i], &place) && !place.texture->gl.depth) {
      Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, place.texture->target, place.texture->name,
             place.level, place.face);
      buffers[i] = GL_COLOR_ATTACHMENT0 + i;
      last = i + 1;
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    }
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  GlPlace depthPlace;
  if (depth && PlaceOf(depth, &depthPlace) && depthPlace.texture->gl.depth)
    Attach(GL_FRAMEBUFFER, DepthAttachment(depthPlace.texture->gl), depthPlace.texture->target,
           depthPlace.texture->name, depthPlace.level, depthPlace.face);
  glDrawBuffers(std::max(last, 1), buffers);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool GlDevice::Resolve(const GlPlace& place) {
  Impl& m = *impl_;
  const Impl::Texture& t = *place.texture;
  if (!m.resolveTexture || m.resolveFormat != t.gl.internalFormat || m.resolveWidth != place.width ||
      m.resolveHeight != place.height) {
    if (!m.resolveTexture) glGenTextures(1, &m.resolveTexture);
    m.ActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, m.resolveTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(t.gl.internalFormat), static_cast<GLsizei>(place.width),
                 static_cast<GLsizei>(place.height), 0, t.gl.format, t.gl.type, nullptr);
    m.resolveFormat = t.gl.internalFormat;
    m.resolveWidth = place.width;
    m.resolveHeight = place.height;
  }
  const bool depth = t.gl.depth;
  const GLenum attachment = depth ? DepthAttachment(t.gl) : GL_COLOR_ATTACHMENT0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.readFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.drawFramebuffer);
  DetachAll(GL_READ_FRAMEBUFFER);
  DetachAll(GL_DRAW_FRAMEBUFFER);
  Attach(GL_READ_FRAMEBUFFER, attachment, t.target, t.name, 0, 0);
  Attach(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, m.resolveTexture, 0, 0);
  if (!depth) {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const GLenum draw = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &draw);
  }
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  m.Forget({kKeyScissorTest, kKeyColorMask});
  const GLint w = static_cast<GLint>(place.width), h = static_cast<GLint>(place.height);
  glBlitFramebuffer(
      0, 0, w, h, 0, 0, w, h,
      depth ? GL_DEPTH_BUFFER_BIT | (t.gl.stencil ? GL_STENCIL_BUFFER_BIT : 0) : GL_COLOR_BUFFER_BIT,
      GL_NEAREST);
  DetachAll(GL_READ_FRAMEBUFFER);
  DetachAll(GL_DRAW_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
  return true;
}

bool GlDevice::ReadBackInto(IDirect3DSurface9* surface, void* out) {
  GlPlace place;
  if (!PlaceOf(surface, &place) || !place.texture->renderable || place.texture->gl.depth ||
      place.texture->gl.compressed)
    return false;
  GLenum target = place.texture->target;
  GLuint name = place.texture->name;
  if (target == GL_TEXTURE_2D_MULTISAMPLE) {
    if (!Resolve(place)) return false;
    target = GL_TEXTURE_2D;
    name = impl_->resolveTexture;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->readFramebuffer);
  DetachAll(GL_READ_FRAMEBUFFER);
  Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, name, place.level, place.face);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  glReadPixels(0, 0, static_cast<GLsizei>(place.width), static_cast<GLsizei>(place.height),
               place.texture->gl.format, place.texture->gl.type, out);
  return true;
}

bool GlDevice::ReadBack(IDirect3DSurface9* surface) {
  RecordingSurface* recorded = AsRecording(surface);
  if (!recorded || !IsRenderable(recorded)) return false;
  PixelStore& store = recorded->Pixels();
  if (store.bytes.empty()) return false;
  return ReadBackInto(surface, store.bytes.data());
}

HRESULT GlDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* target,
                              const RECT* targetRect, D3DTEXTUREFILTERTYPE filter) {
  Guard guard(inner_->Lock());
  RecordingSurface* src = AsRecording(source);
  RecordingSurface* dst = AsRecording(target);
  const bool entered = Enter();
  // A copy into memory needs the source's current pixels in memory first.
  if (entered && src && dst && IsRenderable(src) && !IsRenderable(dst)) ReadBack(source);
  const HRESULT hr = inner_->StretchRect(source, sourceRect, target, targetRect, filter);
  if (FAILED(hr) || !entered || !IsRenderable(dst)) return hr;
  GlPlace from, to;
  if (!PlaceOf(source, &from) || !PlaceOf(target, &to)) return hr;
  const RECT s =
      sourceRect ? *sourceRect
                 : RECT{0, 0, static_cast<std::int32_t>(from.width), static_cast<std::int32_t>(from.height)};
  const RECT d = targetRect
                     ? *targetRect
                     : RECT{0, 0, static_cast<std::int32_t>(to.width), static_cast<std::int32_t>(to.height)};
  const bool depth = to.texture->gl.depth;
  if (depth != from.texture->gl.depth) return hr;
  Impl& m = *impl_;
  if (to.texture->target == GL_TEXTURE_2D_MULTISAMPLE) {
    ReportNotImplemented("drawing device: copies into multisample targets: left unchanged");
    return hr;
  }
  // A multisample source resolves in the copy when the rectangles match;
  // a stretch resolves it first.
  GLenum fromTarget = from.texture->target;
  GLuint fromName = from.texture->name;
  if (fromTarget == GL_TEXTURE_2D_MULTISAMPLE &&
      (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top)) {
    if (depth) {
      ReportNotImplemented("drawing device: stretched copies of multisample depth: left unchanged");
      return hr;
    }
    if (!Resolve(from)) return hr;
    fromTarget = GL_TEXTURE_2D;
    fromName = m.resolveTexture;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.readFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.drawFramebuffer);
  DetachAll(GL_READ_FRAMEBUFFER);
  DetachAll(GL_DRAW_FRAMEBUFFER);
  const GLenum attachment = depth ? DepthAttachment(from.texture->gl) : GL_COLOR_ATTACHMENT0;
  Attach(GL_READ_FRAMEBUFFER, attachment, fromTarget, fromName, from.level, from.face);
  Attach(GL_DRAW_FRAMEBUFFER, depth ? DepthAttachment(to.texture->gl) : GL_COLOR_ATTACHMENT0,
         to.texture->target, to.texture->name, to.level, to.face);
  if (!depth) {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const GLenum draw = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &draw);
  }
  // Blits honour the scissor test and the colour mask: both off for the copy.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  m.Forget({kKeyScissorTest, kKeyColorMask});
  glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom,
                    depth ? GL_DEPTH_BUFFER_BIT | (to.texture->gl.stencil ? GL_STENCIL_BUFFER_BIT : 0)
                          : GL_COLOR_BUFFER_BIT,
                    !depth && filter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
  return hr;
}

HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
  Guard guard(inner_->Lock());
  // The recording device checks the pair; the pixels come from GL straight
  // into the destination's memory.
  const HRESULT hr = inner_->GetRenderTargetData(renderTarget, destination);
  RecordingSurface* to = AsRecording(destination);
  if (SUCCEEDED(hr) && to && Enter()) ReadBackInto(renderTarget, to->Pixels().bytes.data());
  return hr;
}

HRESULT GlDevice::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->Clear(count, rects, flags, color, z, stencil);
  if (FAILED(hr) || !Enter(true)) return hr;
  // A list of no rectangles covers nothing.
  if (rects && count == 0) return hr;
  Impl& m = *impl_;
  const DeviceState& s = State();
  if (m.pending.targets) {
    m.pending.targets = false;
    if (!BindTargets(m.framebuffer, s.renderTargets, DeviceState::kRenderTargets, s.depthStencil)) {
      m.pending.targets = true;
      DrawFailed("clear of targets GL cannot combine");
      return hr;
    }
  }
  // Clear covers the viewport (and the scissor rectangle while that test is
  // on), cut to each rectangle given; masks do not apply to it.
  const D3DVIEWPORT9& v = s.viewport;
  RECT area{static_cast<std::int32_t>(v.X), static_cast<std::int32_t>(v.Y),
            static_cast<std::int32_t>(v.X + v.Width), static_cast<std::int32_t>(v.Y + v.Height)};
  if (s.renderStates[kRsScissorTestEnable]) {
    area.left = std::max(area.left, s.scissor.left);
    area.top = std::max(area.top, s.scissor.top);
    area.right = std::min(area.right, s.scissor.right);
    area.bottom = std::min(area.bottom, s.scissor.bottom);
  }
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  m.Forget({kKeyScissorTest, kKeyScissor, kKeyColorMask, kKeyDepthMask, kKeyStencilWriteMask});
  // With sRGB writes on, the colour is written encoded, as a draw's would be
  // (the targets themselves are linear).
  if (s.renderStates[kRsSrgbWrite]) color = SrgbEncodedColor(color);
  glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
               ((color >> 24) & 0xFF) / 255.0f);
  glClearDepth(z);
  glClearStencil(static_cast<GLint>(stencil));
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
  const DWORD pieces = rects ? count : 1;
  for (DWORD i = 0; i < pieces; ++i) {
    RECT r = area;
    if (rects) {
      r.left = std::max(r.left, rects[i].left);
      r.top = std::max(r.top, rects[i].top);
      r.right = std::min(r.right, rects[i].right);
      r.bottom = std::min(r.bottom, rects[i].bottom);
    }
    if (r.right <= r.left || r.bottom <= r.top) continue;
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glClear(mask);
  }
  return hr;
}

}  // namespace Platform::D3D9
