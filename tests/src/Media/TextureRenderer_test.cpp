#include "src/Media/TextureRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/D3D9/RecordingResources.h"
#include "platform/DirectShow/DirectShowInterfaces.h"
#include "platform/DirectShow/FilterGraph.h"
#include "platform/Shell/Com.h"

namespace {

namespace D3D = Platform::D3D9;
namespace DS = Platform::DirectShow;
using YORB::Ulka::Engine::Media::Player::Detail::Win::TextureRenderer;

// Answers the allocator's calls as the video renderer would, and records them.
class RecordingNotify : public DS::IVMRSurfaceAllocatorNotify9 {
 public:
  Platform::HRESULT QueryInterface(Platform::REFIID, void**) override { return Platform::E_NOINTERFACE; }
  Platform::ULONG AddRef() override { return 1; }
  Platform::ULONG Release() override { return 1; }
  Platform::HRESULT AdviseSurfaceAllocator(DS::DWORD_PTR, DS::IVMRSurfaceAllocator9*) override {
    return Platform::S_OK;
  }
  Platform::HRESULT SetD3DDevice(D3D::IDirect3DDevice9* d, DS::HMONITOR m) override {
    device = d;
    monitor = m;
    return deviceResult;
  }
  Platform::HRESULT AllocateSurfaceHelper(DS::VMR9AllocationInfo* info, Platform::DWORD* count,
                                          D3D::IDirect3DSurface9** surfaces) override {
    seenFlags = info->dwFlags;
    seenCount = *count;
    for (Platform::DWORD i = 0; i < *count; ++i) {
      D3D::IDirect3DTexture9* texture = nullptr;
      if (device->CreateTexture(info->dwWidth, info->dwHeight, 1, 0, info->Format, info->Pool, &texture,
                                nullptr) != D3D::S_OK)
        return Platform::E_FAIL;
      texture->GetSurfaceLevel(0, &surfaces[i]);
      texture->Release();
    }
    return helperResult;
  }

  D3D::IDirect3DDevice9* device = nullptr;
  DS::HMONITOR monitor = nullptr;
  Platform::HRESULT deviceResult = Platform::S_OK;
  Platform::HRESULT helperResult = Platform::S_OK;
  Platform::DWORD seenFlags = 0;
  Platform::DWORD seenCount = 0;
};

class TextureRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_ = D3D::Direct3DCreate9(D3D::D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3D::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3D::D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3D::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = D3D::TRUE;
    ASSERT_EQ(d3d_->CreateDevice(0, D3D::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), D3D::S_OK);
    notify_.device = device_;
    renderer_ = new TextureRenderer(device_, monitor_);
  }
  void TearDown() override {
    if (renderer_) renderer_->Release();
    device_->Release();
    d3d_->Release();
  }
  DS::VMR9AllocationInfo Info() const {
    DS::VMR9AllocationInfo info;
    info.dwFlags = DS::VMR9AllocFlag_OffscreenSurface;
    info.dwWidth = 16;
    info.dwHeight = 8;
    info.Format = D3D::D3DFMT_A8R8G8B8;
    return info;
  }

  D3D::IDirect3D9* d3d_ = nullptr;
  D3D::IDirect3DDevice9* device_ = nullptr;
  DS::HMONITOR monitor_ = reinterpret_cast<DS::HMONITOR>(0x1234);
  RecordingNotify notify_;
  TextureRenderer* renderer_ = nullptr;
};

TEST_F(TextureRendererTest, AnswersItsTwoInterfacesAndCountsReferences) {
  struct Case {
    const char* label;
    const Platform::IID* iid;
    Platform::HRESULT result;
    void* expected;
  };
  auto* allocator = static_cast<DS::IVMRSurfaceAllocator9*>(renderer_);
  auto* presenter = static_cast<DS::IVMRImagePresenter9*>(renderer_);
  const Case cases[] = {
      {"IUnknown is the allocator face", &Platform::IID_IUnknown, Platform::S_OK, allocator},
      {"allocator", &DS::IID_IVMRSurfaceAllocator9, Platform::S_OK, allocator},
      {"presenter", &DS::IID_IVMRImagePresenter9, Platform::S_OK, presenter},
      {"anything else", &DS::IID_IMediaControl, Platform::E_NOINTERFACE, nullptr},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(renderer_->QueryInterface(*c.iid, &out), c.result) << c.label;
    EXPECT_EQ(out, c.expected) << c.label;
  }
  EXPECT_EQ(renderer_->QueryInterface(DS::IID_IVMRSurfaceAllocator9, nullptr), Platform::E_POINTER);
  // 1 at creation + 3 answers.
  EXPECT_EQ(renderer_->Release(), 3u);
  EXPECT_EQ(renderer_->Release(), 2u);
  EXPECT_EQ(renderer_->Release(), 1u);
}

TEST_F(TextureRendererTest, InitializeDeviceAsksTheNotifyForTextureSurfaces) {
  DS::VMR9AllocationInfo info = Info();
  Platform::DWORD count = 3;
  EXPECT_EQ(renderer_->InitializeDevice(0, &info, nullptr), Platform::E_POINTER);
  EXPECT_EQ(renderer_->InitializeDevice(0, &info, &count), Platform::E_FAIL);  // nothing advised yet

  notify_.deviceResult = Platform::E_INVALIDARG;
  EXPECT_EQ(renderer_->AdviseNotify(&notify_), Platform::E_INVALIDARG);
  EXPECT_EQ(notify_.device, device_);
  EXPECT_EQ(notify_.monitor, monitor_);
  notify_.deviceResult = Platform::S_FALSE;  // a success other than S_OK is answered as S_OK
  EXPECT_EQ(renderer_->AdviseNotify(&notify_), Platform::S_OK);

  ASSERT_EQ(renderer_->InitializeDevice(0, &info, &count), Platform::S_OK);
  EXPECT_EQ(notify_.seenFlags, DS::VMR9AllocFlag_OffscreenSurface | DS::VMR9AllocFlag_TextureSurface);
  EXPECT_EQ(notify_.seenCount, 3u);
  EXPECT_EQ(renderer_->GetSurfaceCount(), 3u);
  EXPECT_EQ(renderer_->GetWidth(), 16u);

  D3D::IDirect3DSurface9* surface = nullptr;
  EXPECT_EQ(renderer_->GetSurface(0, 0, 0, nullptr), Platform::E_POINTER);
  EXPECT_EQ(renderer_->GetSurface(0, 3, 0, &surface), Platform::E_FAIL);
  ASSERT_EQ(renderer_->GetSurface(0, 2, 0, &surface), Platform::S_OK);
  ASSERT_NE(surface, nullptr);
  surface->Release();

  // A second initialisation gives the earlier surfaces up first.
  count = 2;
  ASSERT_EQ(renderer_->InitializeDevice(0, &info, &count), Platform::S_OK);
  EXPECT_EQ(renderer_->GetSurfaceCount(), 2u);
  EXPECT_EQ(renderer_->TerminateDevice(0), Platform::S_OK);
  EXPECT_EQ(renderer_->GetSurfaceCount(), 0u);
}

TEST_F(TextureRendererTest, PresentImageRecordsOnlyItsOwnSurfacesAndRefusesWhileTheDeviceIsLost) {
  DS::VMR9AllocationInfo info = Info();
  Platform::DWORD count = 2;
  renderer_->AdviseNotify(&notify_);
  ASSERT_EQ(renderer_->InitializeDevice(0, &info, &count), Platform::S_OK);
  D3D::IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(renderer_->GetSurface(0, 1, 0, &surface), Platform::S_OK);

  DS::VMR9PresentationInfo present;
  EXPECT_EQ(renderer_->PresentImage(0, nullptr), Platform::E_POINTER);
  EXPECT_EQ(renderer_->PresentImage(0, &present), Platform::E_POINTER);  // no surface
  EXPECT_FALSE(renderer_->HasFrame());

  present.lpSurf = surface;
  D3D::AsRecording(device_)->SetCondition(D3D::RecordingDevice::Condition::NotReset);
  EXPECT_EQ(renderer_->PresentImage(0, &present), static_cast<Platform::HRESULT>(D3D::D3DERR_DEVICENOTRESET));
  EXPECT_FALSE(renderer_->HasFrame());
  D3D::AsRecording(device_)->SetCondition(D3D::RecordingDevice::Condition::Operational);
  EXPECT_EQ(renderer_->PresentImage(0, &present), Platform::S_OK);
  EXPECT_TRUE(renderer_->HasFrame());
  EXPECT_EQ(renderer_->GetPresentedCount(), 1u);

  // Once the surfaces are given up there is no current frame to copy.
  surface->Release();
  renderer_->TerminateDevice(0);
  EXPECT_FALSE(renderer_->HasFrame());
}

// The renderer filter in renderless mode hands the graph's pictures to the
// application's allocator-presenter through the surfaces it had made.
TEST_F(TextureRendererTest, TheVideoRendererDrivesTheAllocatorPresenter) {
  ASSERT_TRUE(Platform::Succeeded(Platform::CoInitializeEx(nullptr, Platform::COINIT_MULTITHREADED)));
  DS::RegisterDirectShowClasses();
  DS::IVMRFilterConfig9* config = nullptr;
  ASSERT_EQ(Platform::CoCreateInstance(DS::CLSID_VideoMixingRenderer9, nullptr, Platform::CLSCTX_ALL,
                                       DS::IID_IVMRFilterConfig9, reinterpret_cast<void**>(&config)),
            Platform::S_OK);
  EXPECT_EQ(config->SetNumberOfStreams(17), Platform::E_INVALIDARG);
  EXPECT_EQ(config->SetNumberOfStreams(DS::kMaxVmrStreams), Platform::S_OK);
  DS::IVMRSurfaceAllocatorNotify9* notify = nullptr;
  ASSERT_EQ(config->QueryInterface(DS::IID_IVMRSurfaceAllocatorNotify9, reinterpret_cast<void**>(&notify)),
            Platform::S_OK);
  ASSERT_EQ(notify->AdviseSurfaceAllocator(0, renderer_), Platform::S_OK);
  ASSERT_EQ(renderer_->AdviseNotify(notify), Platform::S_OK);

  auto* sink = dynamic_cast<DS::IFrameSink*>(config);
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(sink->InitializeDevice(4, 2, 3), DS::VFW_E_WRONG_STATE);  // not renderless yet
  ASSERT_EQ(config->SetRenderingMode(DS::VMR9Mode_Renderless), Platform::S_OK);
  ASSERT_EQ(sink->InitializeDevice(4, 2, 3), Platform::S_OK);
  EXPECT_EQ(renderer_->GetSurfaceCount(), 3u);

  const std::vector<std::uint8_t> pixels(4 * 2 * 4, 0x5A);
  DS::VideoFrame frame;
  frame.pixels = pixels.data();
  frame.width = 4;
  frame.height = 2;
  frame.pitch = 16;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(sink->PresentImage(frame), Platform::S_OK);
  EXPECT_EQ(renderer_->GetPresentedCount(), 4u);
  // The picture reached the current surface's pixels.
  D3D::IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(4, 2, D3D::D3DFMT_A8R8G8B8, D3D::D3DMULTISAMPLE_NONE, 0, D3D::FALSE,
                                        &target, nullptr),
            D3D::S_OK);
  ASSERT_TRUE(renderer_->CopyCurrentFrame(target));
  EXPECT_EQ(D3D::AsRecording(target)->Pixels().Row(1)[5], 0x5A);
  target->Release();

  EXPECT_EQ(sink->TerminateDevice(), Platform::S_OK);
  EXPECT_EQ(renderer_->GetSurfaceCount(), 0u);
  notify->Release();
  config->Release();  // the filter's references to the renderer go with it
  Platform::CoUninitialize();
}

}  // namespace
