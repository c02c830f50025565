#include "src/Dw/Display/Display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/Kernel/Interlocked.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Device/ManagedResource.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/Queries.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/BuiltinShaderCode.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/Stereo.h"
#include "src/Dw/Threading/ThreadedBackEnds.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3D = Platform::D3D9;

namespace {

// Engine format code of the colour targets of depth-only passes (A8R8G8B8,
// as the dummy target).
constexpr std::uint32_t kDepthPassColourFormat = 4;

// Process-wide flags of the device (initial values as at program start).
struct DeviceFlags {
  std::int32_t windowed = 1;
  std::int32_t requestedWindowed = 1;
  std::int32_t modeChangePending = 0;
  bool frameSync = true;
  bool systemFlag = true;
  bool alphaToCoverage = false;
  bool perfHudSearch = false;
  D3D::HMONITOR adapterMonitor = nullptr;
  // The parameters of the last reset attempt: after a failed reset no display
  // has a swap chain to read them from, and a later reset starts from these.
  D3D::D3DPRESENT_PARAMETERS lastResetParameters{};
  bool haveResetParameters = false;
  BaseTexture* whiteTexture = nullptr;
  BaseTexture* oneTexture = nullptr;
};

DeviceFlags& Flags() {
  static DeviceFlags flags;
  return flags;
}

DeviceContext*& Context() {
  static DeviceContext* context = nullptr;
  return context;
}

D3D::HWND ToD3D(Platform::HWND window) {
  return reinterpret_cast<D3D::HWND>(window);
}
Platform::HWND FromD3D(D3D::HWND window) {
  return reinterpret_cast<Platform::HWND>(window);
}

// The aspect (height / width) of an engine screen mode.
float ModeAspect(int mode) {
  if (mode == 0 || mode == 1) return 0.75f;
  if (mode == 2 || mode == 3) return 0.5625f;
  const std::uint32_t w = ScreenMode::GetWidth(mode);
  return w ? static_cast<float>(ScreenMode::GetHeight(mode)) / static_cast<float>(w) : 0.0f;
}

Platform::HWND CreateDisplayWindow(int width, int height, bool fullScreen) {
  const Platform::HWND parent = Context() ? Context()->mainWindow : nullptr;
  if (fullScreen)
    return Platform::CreateWindowExA(Platform::WS_EX_APPWINDOW, GRC::kDisplayWindowClass, "",
                                     Platform::WS_POPUP | Platform::WS_CLIPSIBLINGS, 0, 0, width, height,
                                     parent, nullptr, nullptr, nullptr);
  constexpr Platform::DWORD kStyle = Platform::WS_CAPTION | Platform::WS_SYSMENU | Platform::WS_MINIMIZEBOX;
  constexpr Platform::DWORD kExStyle = Platform::WS_EX_APPWINDOW | Platform::WS_EX_WINDOWEDGE;
  Platform::RECT rect{0, 0, width, height};
  if (!Platform::AdjustWindowRectEx(&rect, kStyle, Platform::FALSE, kExStyle)) return nullptr;
  return Platform::CreateWindowExA(kExStyle, GRC::kDisplayWindowClass, "", Platform::WS_CLIPSIBLINGS | kStyle,
                                   Platform::CW_USEDEFAULT, Platform::CW_USEDEFAULT, rect.right - rect.left,
                                   rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
}

// Wraps back buffer 0 of the display's swap chain.
void WrapBackBuffer(Display* display) {
  if (!display->swapChain) return;
  D3D::IDirect3DSurface9* surface = nullptr;
  display->swapChain->GetBackBuffer(0, D3D::D3DBACKBUFFER_TYPE_MONO, &surface);
  if (surface) display->backBuffer = new (kCategoryRenderInterface) Surface(surface);
}

// A depth surface of the back buffer's size and multisampling, with the
// context's depth format.
void CreateDepthForBackBuffer(Display* display) {
  if (!display->backBuffer) return;
  const SurfaceDescriptor& d = display->backBuffer->GetDescriptor();
  display->depth = Surface::CreateDepthStencil(
      d.width, d.height, static_cast<std::uint32_t>(Context()->depthFormat), d.multisample);
}

void ReleaseDisplayObjects(Display* display) {
  if (display->swapChain) {
    display->swapChain->Release();
    display->swapChain = nullptr;
  }
  delete display->backBuffer;
  display->backBuffer = nullptr;
  delete display->depth;
  display->depth = nullptr;
}

std::uint32_t RenderTargetCount(const DeviceContext& context) {
  return std::min<std::uint32_t>(context.caps.NumSimultaneousRTs, 4);
}

void UnbindExtraTargets(const DeviceContext& context, RenderStateCache* cache) {
  for (std::uint32_t i = 1; i < RenderTargetCount(context); ++i) cache->SetRenderTarget(i, nullptr);
  cache->SetDepthStencilSurface(nullptr);
}

// The original asked the operating system for its version and ran frame sync
// only where that failed; the version query always succeeds here.
bool SystemCheck() {
  return false;
}

BaseTexture* CreateFilledTexture(std::uint32_t format, const void* pixel) {
  BaseTexture* texture = BaseTexture::Create(1, 1, 1, 0, format, 2);
  if (texture) texture->UploadLevel(0, 0, format, false, pixel, 0);
  return texture;
}

void CreateBuiltinResources(DeviceContext& c) {
  if (c.builtinResourcesCreated) return;
  c.depthCopyVertex = VertexShader::Create(GetUtilityProgramCode(UtilityProgram::DepthCopyVertex).data());
  c.depthCopyPixel = PixelShader::Create(GetUtilityProgramCode(UtilityProgram::DepthCopyPixel).data(), 0);
  c.gammaVertex = VertexShader::Create(GetUtilityProgramCode(UtilityProgram::GammaVertex).data());
  c.gammaPixel = PixelShader::Create(GetUtilityProgramCode(UtilityProgram::GammaPixel).data(), 0);
  c.depthCopyHandle = c.depthCopyPixel->GetConstantTable().Find("s_depthParameter");
  c.gammaHandle = c.gammaPixel->GetConstantTable().Find("s_gammaCalibration");

  const std::uint32_t white = 0xFFFFFFFFu;
  const float one = 1.0f;
  Flags().whiteTexture = CreateFilledTexture(4, &white);
  Flags().oneTexture = CreateFilledTexture(9, &one);
  c.dummySurface = Surface::CreateRenderTarget(1, 1, 4, 0);

  constexpr std::uint32_t kIndices = 65535;
  if (D3D::SUCCEEDED(c.device->CreateIndexBuffer(kIndices * 2, D3D::D3DUSAGE_WRITEONLY, D3D::D3DFMT_INDEX16,
                                                 D3D::D3DPOOL_MANAGED, &c.identityIndexBuffer, nullptr))) {
    void* data = nullptr;
    if (D3D::SUCCEEDED(c.identityIndexBuffer->Lock(0, 0, &data, 0)) && data) {
      auto* indices = static_cast<std::uint16_t*>(data);
      for (std::uint32_t i = 0; i < kIndices; ++i) indices[i] = static_cast<std::uint16_t>(i);
      c.identityIndexBuffer->Unlock();
    }
  }
  c.eventQuery = EventQuery::Create();
  c.vertexDeclarations.clear();
  c.builtinResourcesCreated = true;
}

void ReleaseBuiltinResources(DeviceContext& c) {
  if (!c.builtinResourcesCreated) return;
  if (c.identityIndexBuffer) c.identityIndexBuffer->Release();
  c.identityIndexBuffer = nullptr;
  delete c.eventQuery;
  c.eventQuery = nullptr;
  for (auto& entry : c.vertexDeclarations) delete entry.second;
  c.vertexDeclarations.clear();
  delete c.dummySurface;
  c.dummySurface = nullptr;
  for (Surface* s : c.depthPassColours) delete s;
  c.depthPassColours.clear();
  delete Flags().whiteTexture;
  Flags().whiteTexture = nullptr;
  delete Flags().oneTexture;
  Flags().oneTexture = nullptr;
  delete c.depthCopyVertex;
  delete c.depthCopyPixel;
  delete c.gammaVertex;
  delete c.gammaPixel;
  c.depthCopyVertex = nullptr;
  c.depthCopyPixel = nullptr;
  c.gammaVertex = nullptr;
  c.gammaPixel = nullptr;
  c.builtinResourcesCreated = false;
}

Display* InsertDisplay(Display* display) {
  DeviceContext& c = *Context();
  c.displays.insert(display);
  if (c.currentDisplay != display && !GRC::IsInScene()) c.currentDisplay = display;
  GRC::SetGamma(1.0f);
  return c.currentDisplay;
}

}  // namespace

DeviceContext::DeviceContext() {
  registry = new ManagedResourceRegistry;
  ManagedResourceRegistry::SetCurrent(registry);
}

DeviceContext::~DeviceContext() {
  ReleaseBuiltinResources(*this);
  delete registry;
  registry = nullptr;
  StopStereo();
  if (device) device->Release();
  device = nullptr;
  if (direct3D) direct3D->Release();
  direct3D = nullptr;
  GRC::SetDevice(nullptr, nullptr);
  vertexDeclarations.clear();
  displays.clear();
}

DeviceContext* GetDeviceContext() {
  return Context();
}

Platform::LRESULT DisplayWindowProcedure(Platform::HWND window, Platform::UINT message,
                                         Platform::WPARAM wParam, Platform::LPARAM lParam) {
  if (message == Platform::WM_CLOSE) {
    Platform::PostQuitMessage(0);
    return 0;
  }
  if (message == Platform::WM_KEYDOWN && wParam == Platform::VK_ESCAPE)
    Platform::SendMessageA(window, Platform::WM_CLOSE, 0, 0);
  return Platform::DefWindowProcA(window, message, wParam, lParam);
}

bool CreateRenderInterfaceContext(const void*) {
  if (Context()) return true;
  Context() = new (kCategoryRenderInterface) DeviceContext;
  Context()->direct3D = D3D::Direct3DCreate9(D3D::D3D_SDK_VERSION);
  GRC::SetDevice(nullptr, Context()->direct3D);

  Platform::WNDCLASSEXA windowClass;
  windowClass.style = Platform::CS_OWNDC | Platform::CS_HREDRAW | Platform::CS_VREDRAW;
  windowClass.lpfnWndProc = &DisplayWindowProcedure;
  windowClass.hCursor = Platform::LoadCursorA(nullptr, Platform::IDC_ARROW);
  windowClass.lpszClassName = GRC::kDisplayWindowClass;
  return Platform::RegisterClassExA(&windowClass) != 0;
}

void DestroyRenderInterfaceContext() {
  DeviceContext* c = Context();
  if (!c) return;
  GRC::ResetBindings();
  while (!c->displays.empty()) GRC::DestroyDisplay(*c->displays.begin());
  delete RenderStateCache::GetInstance();
  RenderStateCache::SetInstance(nullptr);
  delete c;
  Context() = nullptr;
}

Display* CreateDisplay(int screenMode, int backBufferFormat, int depthFormat, int multisample) {
  if (!Context()) return nullptr;
  auto* display = new (kCategoryRenderInterface) Display;
  const int mode = screenMode == 0 ? 2 : screenMode;
  const bool fullScreen = (mode % 2) == 1 && mode >= 5 && mode <= 21;
  const float aspect = ModeAspect(mode);
  const std::uint32_t height = ScreenMode::GetHeight(mode);
  const int windowWidth = aspect != 0.0f ? static_cast<int>(static_cast<float>(height) / aspect) : 0;
  display->window = CreateDisplayWindow(windowWidth, static_cast<int>(height), fullScreen);
  display->ownsWindow = true;
  display->screenMode = mode;
  display->width = ScreenMode::GetWidth(mode);
  display->height = height;
  display->aspect = aspect;
  GRC::CreateDevice(display, backBufferFormat, depthFormat, multisample, 0, fullScreen ? 1 : 0, 1, false);
  return InsertDisplay(display);
}

Display* CreateDisplayForWindow(Platform::HWND window, int backBufferFormat, int depthFormat, int multisample,
                                std::uint32_t adapter, bool fullScreen, int backEndMode, bool useAffinity) {
  if (!Context()) return nullptr;
  auto* display = new (kCategoryRenderInterface) Display;
  Platform::RECT client{};
  Platform::GetClientRect(window, &client);
  display->window = window;
  display->ownsWindow = false;
  display->screenMode = 0;
  display->width = static_cast<std::uint32_t>(std::max<Platform::LONG>(client.right - client.left, 1));
  display->height = static_cast<std::uint32_t>(std::max<Platform::LONG>(client.bottom - client.top, 1));
  display->aspect = static_cast<float>(display->height) / static_cast<float>(display->width);
  GRC::CreateDevice(display, backBufferFormat, depthFormat, multisample, adapter, fullScreen ? 1 : 0,
                    backEndMode, useAffinity);
  return InsertDisplay(display);
}

namespace GRC {

void CreateDevice(Display* display, int bb, int depth, int ms, std::uint32_t adapter, std::uint8_t fullScreen,
                  int backEndMode, bool useAffinity) {
  DeviceContext& c = *Context();
  D3D::IDirect3D9* d3d = c.direct3D;
  if (!d3d || !display) return;
  c.backBufferFormat = bb;
  c.depthFormat = depth;
  c.multisample = ms;
  d3d->GetAdapterDisplayMode(adapter, &c.displayMode);
  d3d->CheckDeviceType(adapter, D3D::D3DDEVTYPE_HAL, c.displayMode.Format, PixelFormat::ToD3D(bb),
                       !fullScreen);
  constexpr auto kAtoc = static_cast<D3D::D3DFORMAT>(0x434F5441u);  // "ATOC"
  Flags().alphaToCoverage = D3D::SUCCEEDED(d3d->CheckDeviceFormat(
      adapter, D3D::D3DDEVTYPE_HAL, D3D::D3DFMT_X8R8G8B8, 0, D3D::D3DRTYPE_SURFACE, kAtoc));
  d3d->GetDeviceCaps(adapter, D3D::D3DDEVTYPE_HAL, &c.caps);

  D3D::D3DPRESENT_PARAMETERS params{};
  params.BackBufferWidth = display->width;
  params.BackBufferHeight = display->height;
  params.BackBufferFormat = PixelFormat::ToD3D(bb);
  params.BackBufferCount = 1;
  params.MultiSampleType = MultiSample::ToD3D(ms);
  params.MultiSampleQuality = 0;
  params.SwapEffect = D3D::D3DSWAPEFFECT_DISCARD;
  params.hDeviceWindow = ToD3D(display->window);
  params.Windowed = !fullScreen;
  if (depth != 0) {
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = PixelFormat::ToD3D(depth);
    params.Flags = D3D::D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
  }
  params.FullScreen_RefreshRateInHz = 0;
  params.PresentationInterval = D3D::D3DPRESENT_INTERVAL_IMMEDIATE;
  Flags().windowed = fullScreen ? 0 : 1;

  if (c.device) {
    c.device->CreateAdditionalSwapChain(&params, &display->swapChain);
    WrapBackBuffer(display);
    if (params.EnableAutoDepthStencil) CreateDepthForBackBuffer(display);
    return;
  }

  D3D::D3DDEVTYPE type = D3D::D3DDEVTYPE_HAL;
  if (Flags().perfHudSearch) {
    for (D3D::UINT i = 0; i < d3d->GetAdapterCount(); ++i) {
      D3D::D3DADAPTER_IDENTIFIER9 identifier{};
      d3d->GetAdapterIdentifier(i, 0, &identifier);
      if (std::strstr(identifier.Description, "PerfHUD")) {
        adapter = i;
        type = D3D::D3DDEVTYPE_REF;
        break;
      }
    }
  }
  d3d->CreateDevice(
      adapter, type, ToD3D(display->window),
      D3D::D3DCREATE_MULTITHREADED | D3D::D3DCREATE_PUREDEVICE | D3D::D3DCREATE_HARDWARE_VERTEXPROCESSING,
      &params, &c.device);
  if (!c.device) return;
  GRC::SetDevice(c.device, d3d);
  StartStereo(c.device);

  Flags().systemFlag = SystemCheck();
  Flags().adapterMonitor = d3d->GetAdapterMonitor(adapter);
  c.textureMemoryAtStart = c.device->GetAvailableTextureMem();
  c.textureMemoryUsed = c.textureMemoryAtStart - c.device->GetAvailableTextureMem();

  // The cache's record is made before the back end, so that a failed
  // allocation leaves no back end behind.
  auto* cache = new RenderStateCache(nullptr);
  cache->SetBackEnd(CreateBackEnd(c.device, backEndMode, useAffinity));
  RenderStateCache::SetInstance(cache);
  c.mainWindow = display->window;

  c.device->GetSwapChain(0, &display->swapChain);
  WrapBackBuffer(display);
  if (display->backBuffer) c.device->SetRenderTarget(0, display->backBuffer->GetDeviceSurface());
  for (int i = 0; i < 2; ++i) {
    c.device->Clear(0, nullptr, D3D::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    if (display->swapChain) display->swapChain->Present(nullptr, nullptr, nullptr, nullptr, 0);
  }
  D3D::D3DPRESENT_PARAMETERS actual{};
  if (display->swapChain) display->swapChain->GetPresentParameters(&actual);
  if (actual.EnableAutoDepthStencil == 1) {
    D3D::IDirect3DSurface9* surface = nullptr;
    c.device->GetDepthStencilSurface(&surface);
    if (surface) display->depth = new (kCategoryRenderInterface) Surface(surface);
  }
  CreateBuiltinResources(c);
}

void ResizeDisplay(Display* display, std::uint32_t width, std::uint32_t height) {
  DeviceContext* c = Context();
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!c || !c->device || !display || !cache) return;
  UnbindExtraTargets(*c, cache);
  D3D::D3DPRESENT_PARAMETERS params{};
  if (display->swapChain) display->swapChain->GetPresentParameters(&params);
  params.BackBufferWidth = std::max<std::uint32_t>(width, 1);
  params.BackBufferHeight = std::max<std::uint32_t>(height, 1);
  ReleaseDisplayObjects(display);
  display->screenMode = 0;
  display->width = params.BackBufferWidth;
  display->height = params.BackBufferHeight;
  display->aspect = static_cast<float>(display->height) / static_cast<float>(display->width);
  c->device->CreateAdditionalSwapChain(&params, &display->swapChain);
  WrapBackBuffer(display);
  if (params.EnableAutoDepthStencil) CreateDepthForBackBuffer(display);
}

void DestroyDisplay(Display* display) {
  DeviceContext* c = Context();
  if (!c) return;
  if (c->currentDisplay == display) c->currentDisplay = nullptr;
  const auto it = c->displays.find(display);
  if (it == c->displays.end()) return;
  c->displays.erase(it);
  ReleaseDisplayObjects(display);
  if (display->ownsWindow && display->window) Platform::DestroyWindow(display->window);
  delete display;
}

bool SetCurrentDisplay(Display* display) {
  DeviceContext* c = Context();
  if (!c) return false;
  if (c->currentDisplay == display) return true;
  if (IsInScene()) return false;
  c->currentDisplay = display;
  return true;
}

Display* GetCurrentDisplay() {
  return Context() ? Context()->currentDisplay : nullptr;
}

// Without a display (no window could take a device) the sizes read as 0.
std::uint32_t GetDisplayWidth() {
  const Display* display = GetCurrentDisplay();
  return display ? display->width : 0;
}
std::uint32_t GetDisplayHeight() {
  const Display* display = GetCurrentDisplay();
  return display ? display->height : 0;
}
float GetDisplayAspect() {
  const Display* display = GetCurrentDisplay();
  return display ? display->aspect : 0.0f;
}

Surface* GetBackBuffer() {
  const Display* display = GetCurrentDisplay();
  return display ? display->backBuffer : nullptr;
}

Surface* GetDepthSurface() {
  const Display* display = GetCurrentDisplay();
  return display ? display->depth : nullptr;
}

Platform::HWND GetDisplayWindow(const Display* display) {
  return display ? display->window : nullptr;
}

void Present() {
  DeviceContext* c = Context();
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!c || !c->device || !cache) return;
  Display* display = c->currentDisplay;
  const D3D::HRESULT result = cache->Present(display ? display->swapChain : nullptr);
  if (D3D::FAILED(result)) {
    const D3D::HRESULT level = c->device->TestCooperativeLevel();
    if (level == D3D::D3DERR_DRIVERINTERNALERROR) {
      if (display) Platform::SendMessageA(display->window, Platform::WM_CLOSE, 0, 0);
      return;
    }
    if (level == D3D::D3DERR_DEVICENOTRESET) ResetDevice();
  }
  DeviceFlags& f = Flags();
  if (Platform::InterlockedExchange(&f.modeChangePending, 0) != 0) {
    const std::int32_t requested = Platform::InterlockedRead(&f.requestedWindowed);
    if (Platform::InterlockedExchange(&f.windowed, requested) != requested) ResetDevice();
  }
  c->textureMemoryUsed = c->textureMemoryAtStart - c->device->GetAvailableTextureMem();
  cache->EndFrame();
}

void ResetDevice() {
  DeviceContext* c = Context();
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!c || !c->device) return;
  c->device->SetDepthStencilSurface(nullptr);
  for (std::uint32_t i = 1; i < RenderTargetCount(*c); ++i) c->device->SetRenderTarget(i, nullptr);

  Display* source = c->currentDisplay;
  if (!source && !c->displays.empty()) source = *c->displays.begin();
  D3D::D3DPRESENT_PARAMETERS params{};
  if (source && source->swapChain)
    source->swapChain->GetPresentParameters(&params);
  else if (Flags().haveResetParameters)
    params = Flags().lastResetParameters;
  else
    return;
  params.Windowed = Flags().windowed;
  Flags().lastResetParameters = params;
  Flags().haveResetParameters = true;

  for (Display* display : c->displays) ReleaseDisplayObjects(display);
  if (c->registry) c->registry->InvalidateAll();
  if (cache) cache->Reset();

  if (D3D::FAILED(c->device->Reset(&params))) {
    Platform::SendMessageA(FromD3D(params.hDeviceWindow), Platform::WM_CLOSE, 0, 0);
    return;
  }
  bool first = true;
  for (Display* display : c->displays) {
    if (first)
      c->device->GetSwapChain(0, &display->swapChain);
    else
      c->device->CreateAdditionalSwapChain(&params, &display->swapChain);
    first = false;
    WrapBackBuffer(display);
    if (params.EnableAutoDepthStencil) CreateDepthForBackBuffer(display);
  }
  if (c->registry) c->registry->RestoreAll();
}

void RequestWindowMode(bool windowed) {
  Platform::InterlockedExchange(&Flags().modeChangePending, 1);
  Platform::InterlockedExchange(&Flags().requestedWindowed, windowed ? 1 : 0);
}

bool IsFullScreen() {
  return Platform::InterlockedRead(&Flags().windowed) == 0;
}

D3D::HMONITOR GetAdapterMonitor() {
  return Flags().adapterMonitor;
}

std::uint32_t GetUsedTextureMemory() {
  return Context() ? Context()->textureMemoryUsed : 0;
}

std::uint32_t GetAvailableTextureMemory() {
  DeviceContext* c = Context();
  return c && c->device ? c->device->GetAvailableTextureMem() : 0;
}

void SetGamma(float value) {
  if (Context() && Context()->gamma != value) Context()->gamma = value;
}

float GetGamma() {
  return Context() ? Context()->gamma : 0.0f;
}

void SetFrameSync(bool on) {
  Flags().frameSync = on;
}

bool IsFrameSyncActive() {
  return Flags().frameSync && Flags().systemFlag;
}

void SetSystemFlag(bool on) {
  Flags().systemFlag = on;
}

void SetPerfHudSearch(bool on) {
  Flags().perfHudSearch = on;
}

bool IsAlphaToCoverageSupported() {
  return Flags().alphaToCoverage;
}

bool IsDisplayQueryAnswered() {
  return false;
}

BaseTexture* GetDefaultWhiteTexture() {
  return Flags().whiteTexture;
}

BaseTexture* GetDefaultOneTexture() {
  return Flags().oneTexture;
}

Surface* GetDummySurface() {
  return Context() ? Context()->dummySurface : nullptr;
}

Surface* GetDepthPassColourSurface(const Surface& depth) {
  DeviceContext* c = Context();
  if (!c || !c->builtinResourcesCreated) return nullptr;
  const SurfaceDescriptor& wanted = depth.GetDescriptor();
  for (Surface* s : c->depthPassColours) {
    const SurfaceDescriptor& d = s->GetDescriptor();
    if (d.width == wanted.width && d.height == wanted.height && d.multisample == wanted.multisample) return s;
  }
  Surface* made =
      Surface::CreateRenderTarget(wanted.width, wanted.height, kDepthPassColourFormat, wanted.multisample);
  if (made) {
    c->depthPassColours.push_back(made);
  } else if (!c->saidNoDepthPassColour) {
    c->saidNoDepthPassColour = true;
    std::fprintf(stderr,
                 "render interface: no colour target for a depth-only pass of %ux%u; it draws into the "
                 "previous target\n",
                 wanted.width, wanted.height);
  }
  return made;
}

D3D::IDirect3DIndexBuffer9* GetIdentityIndexBuffer() {
  return Context() ? Context()->identityIndexBuffer : nullptr;
}

void WaitForGpu() {
  DeviceContext* c = Context();
  if (!c || !c->device) return;
  D3D::IDirect3DQuery9* query = nullptr;
  if (D3D::FAILED(c->device->CreateQuery(D3D::D3DQUERYTYPE_EVENT, &query)) || !query) return;
  query->Issue(D3D::D3DISSUE_END);
  for (;;) {
    const D3D::HRESULT hr = query->GetData(nullptr, 0, D3D::D3DGETDATA_FLUSH);
    if (hr == D3D::S_OK || hr == D3D::D3DERR_DEVICELOST || D3D::FAILED(hr)) break;
    Platform::Sleep(0);
  }
  query->Release();
}

void ReadBackBuffer(void* destination) {
  if (Surface* backBuffer = GetBackBuffer()) backBuffer->ReadPixels(destination);
}

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
