#pragma once

// The render interface's one Direct3D device and the displays it draws into.
// A display is an output window with its own swap chain, back-buffer surface
// and optional depth surface; the first display creates the device, later
// ones get additional swap chains of it. The device context also owns the
// built-in device resources (utility programs, default textures, the dummy
// target, the identity index buffer, the frame-sync event query) and the
// vertex-declaration cache of the immediate drawing layer.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/D3D9/D3D9Types.h"
#include "platform/Shell/ShellTypes.h"
#include "src/Dw/Device/DwMemory.h"

namespace Platform::D3D9 {
class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DSwapChain9;
class IDirect3DIndexBuffer9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class Surface;
class BaseTexture;
class EventQuery;
class VertexShader;
class PixelShader;
class VertexDeclaration;
class ManagedResourceRegistry;

struct Display : public DwMemoryObject {
  int screenMode = 0;  // 0 when not made from a screen mode
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float aspect = 0.0f;  // height / width
  Platform::HWND window = nullptr;
  bool ownsWindow = false;
  Platform::D3D9::IDirect3DSwapChain9* swapChain = nullptr;
  Surface* backBuffer = nullptr;
  Surface* depth = nullptr;
};

struct DeviceContext : public DwMemoryObject {
  DeviceContext();
  ~DeviceContext() override;
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  Platform::D3D9::IDirect3DDevice9* device = nullptr;
  Platform::HWND mainWindow = nullptr;
  Platform::D3D9::D3DCAPS9 caps{};
  std::set<Display*> displays;  // ordered by address
  Display* currentDisplay = nullptr;
  Platform::D3D9::D3DDISPLAYMODE displayMode{};
  int backBufferFormat = 0;
  int depthFormat = 0;  // 0: no depth surface
  int multisample = 0;
  std::uint32_t textureMemoryAtStart = 0;
  std::uint32_t textureMemoryUsed = 0;
  float gamma = 0.0f;
  bool builtinResourcesCreated = false;
  VertexShader* depthCopyVertex = nullptr;
  PixelShader* depthCopyPixel = nullptr;
  int depthCopyHandle = 0;  // "s_depthParameter"
  VertexShader* gammaVertex = nullptr;
  PixelShader* gammaPixel = nullptr;
  int gammaHandle = 0;  // "s_gammaCalibration"
  Platform::D3D9::IDirect3DIndexBuffer9* identityIndexBuffer = nullptr;
  EventQuery* eventQuery = nullptr;
  Surface* dummySurface = nullptr;
  // Colour targets of depth-only passes, one per depth-surface size and
  // multisample code, made when a pass first needs one.
  std::vector<Surface*> depthPassColours;
  bool saidNoDepthPassColour = false;
  ManagedResourceRegistry* registry = nullptr;
  std::map<std::uint32_t, VertexDeclaration*> vertexDeclarations;  // by vertex format code
  Platform::D3D9::IDirect3D9* direct3D = nullptr;
};

// Null before CreateRenderInterfaceContext and after DestroyRenderInterfaceContext.
DeviceContext* GetDeviceContext();

// Creates the context, the Direct3D object and the window class of the
// render interface's own windows; true at once when the context exists,
// else whether the class registration succeeded.
bool CreateRenderInterfaceContext(const void* startRecord);
void DestroyRenderInterfaceContext();

// A display with its own window for an engine screen mode (0 means 2); the
// result is the current display.
Display* CreateDisplay(int screenMode, int backBufferFormat, int depthFormat, int multisample);
// A display for the caller's window, sized to its client rectangle.
Display* CreateDisplayForWindow(Platform::HWND window, int backBufferFormat, int depthFormat, int multisample,
                                std::uint32_t adapter, bool fullScreen, int backEndMode, bool useAffinity);

// The window procedure of the class "Ulka.Framework.MainFrame".
Platform::LRESULT DisplayWindowProcedure(Platform::HWND window, Platform::UINT message,
                                         Platform::WPARAM wParam, Platform::LPARAM lParam);

namespace GRC {

inline constexpr const char* kDisplayWindowClass = "Ulka.Framework.MainFrame";

void CreateDevice(Display* display, int backBufferFormat, int depthFormat, int multisample,
                  std::uint32_t adapter, std::uint8_t fullScreen, int backEndMode, bool useAffinity);
void ResizeDisplay(Display* display, std::uint32_t width, std::uint32_t height);
void DestroyDisplay(Display* display);
// False while a scene is open (and the display is not already current).
bool SetCurrentDisplay(Display* display);
Display* GetCurrentDisplay();
std::uint32_t GetDisplayWidth();
std::uint32_t GetDisplayHeight();
float GetDisplayAspect();
Surface* GetBackBuffer();
Surface* GetDepthSurface();
Platform::HWND GetDisplayWindow(const Display* display);

// Presents the current display; a driver failure closes the device window, a
// device that can be reset is reset, a lost device is left for the next try.
void Present();
void ResetDevice();
// May be called from any thread; the next Present applies it.
void RequestWindowMode(bool windowed);
bool IsFullScreen();
Platform::D3D9::HMONITOR GetAdapterMonitor();
std::uint32_t GetUsedTextureMemory();
std::uint32_t GetAvailableTextureMemory();
void SetGamma(float value);
float GetGamma();
void SetFrameSync(bool on);
// Frame sync runs when both the option and the system flag are on.
bool IsFrameSyncActive();
// The system flag is set by device creation from the system check (false
// here, where the version query always succeeds); tests may set it.
void SetSystemFlag(bool on);
void SetPerfHudSearch(bool on);
bool IsAlphaToCoverageSupported();
// A display query of the effects adapter; always false.
bool IsDisplayQueryAnswered();

// Built-in resources (null before the first display).
BaseTexture* GetDefaultWhiteTexture();
BaseTexture* GetDefaultOneTexture();
Surface* GetDummySurface();
// The colour target a pass with only a depth surface draws into: Direct3D 9
// refuses to leave render target 0 unbound (keeping the previous one, whose
// size the depth surface need not cover), so such a pass gets a colour
// surface of the depth surface's size and multisample that nothing reads.
// Null before the first display or when the device makes none.
Surface* GetDepthPassColourSurface(const Surface& depth);
Platform::D3D9::IDirect3DIndexBuffer9* GetIdentityIndexBuffer();

// Issues an event query and polls it (flushing) until done or the device is lost.
void WaitForGpu();
// The current display's back buffer as width x height 32-bit pixels, rows packed.
void ReadBackBuffer(void* destination);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
