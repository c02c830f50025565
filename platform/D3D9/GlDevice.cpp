#include "platform/D3D9/GlDevice.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "platform/D3D9/DeviceCpuClock.h"
#include "platform/D3D9/GlDeviceParts.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/NotImplemented.h"
#include "platform/D3D9/SampledCallClock.h"
#include "platform/Kernel/ThreadClock.h"

namespace Platform::D3D9 {

using namespace GlParts;

namespace {

// This thread's current device call: guard nesting, the device it entered
// and whether every entry of the call asked to keep the context; how the
// call is timed once it entered GL, and the thread's CPU clock then; the CPU
// time of this thread's calls that entered GL, timed one by one, and the
// estimate of its draws' time, timed on a sample of them.
struct CallOfThread {
  enum class Timing : std::uint8_t { Undecided, Timed, SampleTimed, NotTimed };
  int depth = 0;
  GlDevice* entered = nullptr;
  bool keep = true;
  Timing timing = Timing::Undecided;
  std::uint64_t enteredAtNs = 0;
  std::uint64_t deviceNs = 0;
  SampledCallClock draws;
};

CallOfThread& ThisCall() {
  thread_local CallOfThread call;
  return call;
}

// What one read of the thread CPU clock costs, the median of a few pairs of
// reads in a row (a system call here; measured once per process): the
// sampled draws' window grows where a draw is cheap beside it.
std::uint64_t ThreadClockReadNs() {
  static const std::uint64_t readNs = [] {
    constexpr std::size_t kPairs = 15;
    std::array<std::uint64_t, kPairs> reads{};
    for (std::uint64_t& read : reads) {
      const std::uint64_t first = Platform::GetThreadCpuNanoseconds();
      read = Platform::GetThreadCpuNanoseconds() - first;
    }
    std::nth_element(reads.begin(), reads.begin() + kPairs / 2, reads.end());
    return std::max<std::uint64_t>(reads[kPairs / 2], 1);
  }();
  return readNs;
}

}  // namespace

Guard::Guard(DeviceLock& lock) : lock_(lock) {
  lock_.lock();
  ++ThisCall().depth;
}

Guard::~Guard() {
  CallOfThread& call = ThisCall();
  if (--call.depth == 0 && call.entered != nullptr) {
    GlDevice* device = call.entered;
    const bool keep = call.keep;
    call.entered = nullptr;
    call.keep = true;
    device->EndCall(keep);
  }
  // A call that tried to enter GL ends its timing here, entered or not.
  if (call.depth == 0 && call.timing != CallOfThread::Timing::Undecided) {
    if (call.timing != CallOfThread::Timing::NotTimed) {
      const std::uint64_t now = Platform::GetThreadCpuNanoseconds();
      const std::uint64_t ns = now >= call.enteredAtNs ? now - call.enteredAtNs : 0;
      if (call.timing == CallOfThread::Timing::Timed)
        call.deviceNs += ns;
      else
        call.draws.Timed(ns);
    }
    call.timing = CallOfThread::Timing::Undecided;
  }
  lock_.unlock();
}

int Guard::Depth() {
  return ThisCall().depth;
}

GlDevice* AsDrawing(IDirect3DDevice9* device) {
  return dynamic_cast<GlDevice*>(device);
}

void LeaveDevice(IDirect3DDevice9* device) {
  if (GlDevice* drawing = AsDrawing(device)) drawing->Leave();
}

std::uint64_t DeviceCpuNsOfThisThread() {
  const CallOfThread& call = ThisCall();
  return call.deviceNs + call.draws.EstimateNs();
}

DeviceCpuSplit DeviceCpuSplitOfThisThread() {
  const CallOfThread& call = ThisCall();
  return DeviceCpuSplit{call.deviceNs, call.draws.EstimateNs(), call.draws.TimedCalls()};
}

GlDevice::GlDevice(GlDirect3D9* d3d, RecordingDevice* inner, std::unique_ptr<GlContext> context)
    : d3d_(d3d), inner_(inner), context_(std::move(context)), impl_(std::make_unique<Impl>()) {
  d3d_->AddRef();
  Guard guard(inner_->Lock());
  // Nothing reads the recording device's draw records here; they would cost
  // every draw and grow until the next Present.
  inner_->KeepRecords(false);
  inner_->SetReleaseObserver([this](RecordingResource* resource) {
    // The records of its level surfaces go at once (they need no GL): a
    // texture made before the next call may take this one's address, or its
    // levels those of this one's, and must not lose its own records then.
    impl_->ForgetLevels(resource);
    impl_->dead.push_back(resource);
  });
  // Render targets and depth surfaces live in GL only: no memory copy until
  // a caller asks for their pixels.
  inner_->SetSurfacesDrawnElsewhere([this](RecordingSurface* surface) { BeforeLock(surface); });
  context_->MakeCurrent();
  Impl& m = *impl_;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenFramebuffers(1, &m.framebuffer);
  glGenFramebuffers(1, &m.readFramebuffer);
  glGenFramebuffers(1, &m.drawFramebuffer);
  glGenBuffers(1, &m.streamBuffer);
  glGenBuffers(1, &m.streamIndexBuffer);
  glGenSamplers(kSamplers, m.samplers);
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (!name) continue;
    const std::string_view extension(name);
    if (extension == "GL_ARB_texture_filter_anisotropic" || extension == "GL_EXT_texture_filter_anisotropic")
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &m.anisotropyLimit);
    if (extension == "GL_EXT_texture_sRGB_decode") m.srgbDecode = true;
    if (extension == "GL_NV_texture_compression_vtc") m.volumeS3tc = true;
  }
  glGetIntegerv(GL_MAX_SAMPLES, &m.maxSamples);
  m.maxPointSize = context_->MaxPointSize();
  // Point sizes come from the vertex programs (the wrapper always writes
  // one); sprite coordinates start at the top row, which is GL's lowest
  // once rows are flipped.
  glEnable(GL_PROGRAM_POINT_SIZE);
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
  // Flat shading takes the first vertex of each triangle, as Direct3D does.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Direct3D draws both faces' winding the other way round from GL once rows
  // are flipped; front faces are clockwise there.
  glFrontFace(GL_CCW);
  // The thread that makes the device need not be the one that draws.
  context_->Release();
}

GlDevice::~GlDevice() {
  {
    Guard guard(inner_->Lock());
    inner_->SetReleaseObserver(nullptr);
    inner_->SetSurfacesDrawnElsewhere(nullptr);
    for (auto& [inner, chain] : impl_->chains) chain->Orphan();
    // Objects that outlive the device forget their GL copies (those that
    // went are not touched: their memory is gone).
    const std::set<RecordingResource*> gone(impl_->dead.begin(), impl_->dead.end());
    for (auto& [r, t] : impl_->textures)
      if (!gone.count(r)) r->SetCopy(nullptr);
    for (auto& [r, b] : impl_->buffers)
      if (!gone.count(r)) r->SetCopy(nullptr);
    if (Enter()) {
      Impl& m = *impl_;
      for (auto& [r, t] : m.textures) glDeleteTextures(1, &t.name);
      for (auto& [r, b] : m.buffers) glDeleteBuffers(1, &b.name);
      for (auto& [k, p] : m.programs) glDeleteProgram(p.name);
      for (auto& [r, s] : m.shaders) glDeleteShader(s.name);
      for (auto& [k, s] : m.fixedShaders) glDeleteShader(s.name);
      if (!m.deadQueries.empty())
        glDeleteQueries(static_cast<GLsizei>(m.deadQueries.size()), m.deadQueries.data());
      glDeleteSamplers(kSamplers, m.samplers);
      if (m.resolveTexture) glDeleteTextures(1, &m.resolveTexture);
      glDeleteBuffers(1, &m.streamBuffer);
      glDeleteBuffers(1, &m.streamIndexBuffer);
      glDeleteFramebuffers(1, &m.framebuffer);
      glDeleteFramebuffers(1, &m.readFramebuffer);
      glDeleteFramebuffers(1, &m.drawFramebuffer);
      glDeleteVertexArrays(1, &m.vao);
      GiveContextUp();
    }
  }
  inner_->Release();
  d3d_->Release();
}

// ---- Bookkeeping ----

bool GlDevice::Enter(bool keep, CallTiming timing) {
  // The call's GL work is timed from its first entry to its end (the
  // outermost guard); an entry without a guard has no end and is not timed.
  // Draws, many and alike, are timed one in a window (SampledCallClock): two
  // clock reads are two system calls, more than the device's own work for a
  // draw.
  if (CallOfThread& call = ThisCall(); call.depth > 0 && call.timing == CallOfThread::Timing::Undecided) {
    if (timing == CallTiming::Every)
      call.timing = CallOfThread::Timing::Timed;
    else if (!call.draws.Begin())
      call.timing = CallOfThread::Timing::NotTimed;
    else {
      if (!call.draws.KnowsReadCost()) call.draws.SetReadCost(ThreadClockReadNs());
      call.timing = CallOfThread::Timing::SampleTimed;
    }
    if (call.timing != CallOfThread::Timing::NotTimed) call.enteredAtNs = Platform::GetThreadCpuNanoseconds();
  }
  const std::thread::id self = std::this_thread::get_id();
  if (holder_ != self) {
    // Only the outermost call can let the device's lock go while it waits.
    if (holder_ != std::thread::id() && Guard::Depth() == 1) {
      wanted_ = true;
      contextFree_.wait_for(inner_->Lock(), kContextWait, [this] { return holder_ == std::thread::id(); });
    }
    if (!context_->MakeCurrent()) {
      ReportNotImplemented(
          "drawing device: the GL context stayed current on another thread; calls went without GL");
      return false;
    }
    holder_ = self;
  }
  // Entered under the recording device's own lock (the lock of a render
  // target) there is no guard to end the call: BeforeLock gives it up.
  CallOfThread& call = ThisCall();
  if (call.depth > 0) {
    call.entered = this;
    call.keep = call.keep && keep;
  }
  if (!impl_->dead.empty() || !impl_->deadQueries.empty()) ProcessDead();
  inner_->TakeChangesInto(impl_->pending);
  return true;
}

void GlDevice::EndCall(bool keep) {
  if (!keep || wanted_) GiveContextUp();
}

void GlDevice::Leave() {
  Guard guard(inner_->Lock());
  // Letting the context go makes the driver flush the work it queued: GL
  // work like any other call's, timed to the guard's end.
  if (CallOfThread& call = ThisCall();
      holder_ == std::this_thread::get_id() && call.timing == CallOfThread::Timing::Undecided) {
    call.timing = CallOfThread::Timing::Timed;
    call.enteredAtNs = Platform::GetThreadCpuNanoseconds();
  }
  GiveContextUp();
}

void GlDevice::GiveContextUp() {
  if (holder_ != std::this_thread::get_id()) return;
  context_->Release();
  holder_ = std::thread::id();
  wanted_ = false;
  contextFree_.notify_all();
}

void GlDevice::ProcessDead() {
  Impl& m = *impl_;
  if (!m.deadQueries.empty()) {
    glDeleteQueries(static_cast<GLsizei>(m.deadQueries.size()), m.deadQueries.data());
    m.deadQueries.clear();
  }
  if (m.dead.empty()) return;
  // A new object may take a dead one's address: everything is looked up again.
  m.pending.MarkAll();
  m.attributesValid = false;
  m.uniformsValid = false;
  m.texturesValid = false;
  m.boundIndexBuffer = nullptr;
  m.ForgetAttributes();
  // A declaration's address may come back for another one.
  for (auto& [key, program] : m.programs) program.feeds.clear();
  m.currentFeeds = nullptr;
  std::fill(std::begin(m.boundTextures), std::end(m.boundTextures), 0u);
  std::vector<RecordingResource*> dead;
  dead.swap(m.dead);
  for (RecordingResource* r : dead) {
    if (auto it = m.textures.find(r); it != m.textures.end()) {
      glDeleteTextures(1, &it->second.name);
      m.textures.erase(it);
    }
    if (auto it = m.buffers.find(r); it != m.buffers.end()) {
      glDeleteBuffers(1, &it->second.name);
      m.buffers.erase(it);
    }
    if (auto it = m.shaders.find(r); it != m.shaders.end()) {
      const Impl::Shader* gone = &it->second;
      m.currentProgram = nullptr;
      m.usedProgram = 0;
      for (auto p = m.programs.begin(); p != m.programs.end();) {
        if (p->first.first == gone || p->first.second == gone) {
          glDeleteProgram(p->second.name);
          p = m.programs.erase(p);
        } else {
          ++p;
        }
      }
      glDeleteShader(it->second.name);
      m.shaders.erase(it);
    }
  }
}

void GlDevice::Impl::ForgetLevels(const RecordingResource* owner) {
  if (auto it = levelSurfaces.find(owner); it != levelSurfaces.end()) {
    for (const IDirect3DSurface9* s : it->second) surfaces.erase(s);
    levelSurfaces.erase(it);
  }
}

void GlDevice::RegisterLevels(RecordingResource* owner) {
  Impl& m = *impl_;
  // A dead texture's GL copy at the same address goes before the new one is
  // recorded (its level records went when it was released).
  Enter();
  std::vector<const IDirect3DSurface9*>& list = m.levelSurfaces[owner];
  if (auto* t = dynamic_cast<RecordingTexture*>(owner)) {
    for (UINT l = 0; l < t->GetLevelCount(); ++l) {
      m.surfaces[t->Level(l)] = Impl::SurfacePlace{owner, l, 0};
      list.push_back(t->Level(l));
    }
  } else if (auto* c = dynamic_cast<RecordingCubeTexture*>(owner)) {
    for (UINT f = 0; f < 6; ++f)
      for (UINT l = 0; l < c->GetLevelCount(); ++l) {
        m.surfaces[c->Level(f, l)] = Impl::SurfacePlace{owner, l, f};
        list.push_back(c->Level(f, l));
      }
  }
}

std::uint64_t GlDevice::DrawnCount() {
  Guard guard(inner_->Lock());
  return impl_->drawn;
}

std::uint64_t GlDevice::SkippedDrawCount() {
  Guard guard(inner_->Lock());
  return impl_->skipped;
}

std::uint64_t GlDevice::StateChangesApplied() {
  Guard guard(inner_->Lock());
  return impl_->appliedCount;
}

std::uint64_t GlDevice::StateChangesFiltered() {
  Guard guard(inner_->Lock());
  return impl_->filteredCount;
}

void GlDevice::BeforeLock(RecordingSurface* surface) {
  // Under the device's lock (the recording device's observer).
  if (!IsRenderable(surface) || (surface->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) || !Enter()) return;
  ReadBack(surface);
  // Outside the device's own calls no guard ends the call.
  if (Guard::Depth() == 0) GiveContextUp();
}

HRESULT GlDevice::GetDirect3D(IDirect3D9** d3d) {
  if (!d3d) return D3DERR_INVALIDCALL;
  d3d_->AddRef();
  *d3d = d3d_;
  return S_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) const {
  const HRESULT hr = inner_->GetDeviceCaps(caps);
  if (SUCCEEDED(hr)) AddDrawingCaps(caps, impl_->maxPointSize, impl_->anisotropyLimit >= 1.0f);
  return hr;
}

UINT GlDevice::GetAvailableTextureMem() {
  return inner_->GetAvailableTextureMem();
}

HRESULT GlDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                IDirect3DSurface9** surface) {
  return inner_->GetBackBuffer(swapChain, index, type, surface);
}

HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  return inner_->GetDepthStencilSurface(surface);
}

HRESULT GlDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  return inner_->GetRenderTarget(index, surface);
}

// ---- Creation ----

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreateTexture(width, height, levels, usage, format, pool, texture, sharedHandle);
  if (SUCCEEDED(hr)) RegisterLevels(AsRecording(*texture));
  return hr;
}

HRESULT GlDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                      D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                      void* sharedHandle) {
  return inner_->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture,
                                     sharedHandle);
}

HRESULT GlDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DCubeTexture9** texture, void* sharedHandle) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreateCubeTexture(edge, levels, usage, format, pool, texture, sharedHandle);
  if (SUCCEEDED(hr)) RegisterLevels(AsRecording(*texture));
  return hr;
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, void* sharedHandle) {
  return inner_->CreateVertexBuffer(length, usage, fvf, pool, buffer, sharedHandle);
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, void* sharedHandle) {
  return inner_->CreateIndexBuffer(length, usage, format, pool, buffer, sharedHandle);
}

HRESULT GlDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                     D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL lockable,
                                     IDirect3DSurface9** surface, void* sharedHandle) {
  return inner_->CreateRenderTarget(width, height, format, multiSample, quality, lockable, surface,
                                    sharedHandle);
}

HRESULT GlDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                            IDirect3DSurface9** surface, void* sharedHandle) {
  return inner_->CreateDepthStencilSurface(width, height, format, multiSample, quality, discard, surface,
                                           sharedHandle);
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, void* sharedHandle) {
  return inner_->CreateOffscreenPlainSurface(width, height, format, pool, surface, sharedHandle);
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) {
  return inner_->CreateVertexDeclaration(elements, declaration);
}

}  // namespace Platform::D3D9
