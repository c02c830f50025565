#include "src/Media/Player.h"

#include <new>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/DirectShow/DirectShowInterfaces.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/TextConversion.h"
#include "src/Media/TextureRenderer.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Media::Player::Win {

namespace DS = Platform::DirectShow;

namespace {
// The graph counts 100 ns; the player answers in 10 us.
constexpr std::int64_t kPositionDivisor = 100;
// The graph is built after a settling pause.
constexpr std::uint32_t kOpenDelayMs = 1000;
constexpr int kMaxPath = 260;
constexpr DS::DWORD_PTR kUserId = 0;
constexpr char16_t kRendererName[] = u"Video Mixing Renderer 9";

template <typename Interface>
void ReleaseInterface(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

DS::HMONITOR AdapterMonitor(Platform::D3D9::IDirect3DDevice9* device) {
  Platform::D3D9::IDirect3D9* d3d = nullptr;
  if (device == nullptr || device->GetDirect3D(&d3d) != Platform::D3D9::S_OK || d3d == nullptr)
    return nullptr;
  const DS::HMONITOR monitor = d3d->GetAdapterMonitor(0);
  d3d->Release();
  return monitor;
}
}  // namespace

Player::Player(Platform::D3D9::IDirect3DDevice9* device, bool paced) : paced_(paced), device_(device) {}

Player::~Player() {
  Close();
}

bool Player::Open(const char* path, std::int32_t reserved0, std::int32_t reserved1) {
  (void)reserved0;
  (void)reserved1;
  Close();
  const bool built = BuildGraph(path);
  opened_ = true;
  ready_ = built;
  return built;
}

bool Player::BuildGraph(const char* path) {
  if (paced_) Platform::Sleep(kOpenDelayMs);
  if (path == nullptr) return false;
  char16_t widePath[kMaxPath] = {};
  if (Platform::MultiByteToWideChar(Platform::CP_ACP, 0, path, -1, widePath, kMaxPath) == 0) return false;
  DS::RegisterDirectShowClasses();
  if (Platform::Failed(Platform::CoCreateInstance(DS::CLSID_FilterGraph, nullptr, Platform::CLSCTX_ALL,
                                                  DS::IID_IGraphBuilder,
                                                  reinterpret_cast<void**>(&graph_))) ||
      Platform::Failed(Platform::CoCreateInstance(DS::CLSID_VideoMixingRenderer9, nullptr,
                                                  Platform::CLSCTX_ALL, DS::IID_IBaseFilter,
                                                  reinterpret_cast<void**>(&filter_)))) {
    return false;
  }
  if (Platform::Failed(
          filter_->QueryInterface(DS::IID_IVMRFilterConfig9, reinterpret_cast<void**>(&config_))) ||
      Platform::Failed(graph_->QueryInterface(DS::IID_IMediaSeeking, reinterpret_cast<void**>(&seeking_)))) {
    return false;
  }
  if (Platform::Failed(config_->SetRenderingMode(DS::VMR9Mode_Renderless)) ||
      Platform::Failed(config_->SetNumberOfStreams(DS::kMaxVmrStreams)) ||
      Platform::Failed(
          filter_->QueryInterface(DS::IID_IVMRSurfaceAllocatorNotify9, reinterpret_cast<void**>(&notify_)))) {
    return false;
  }
  renderer_ = new (std::nothrow) Detail::Win::TextureRenderer(device_, AdapterMonitor(device_));
  if (renderer_ == nullptr || Platform::Failed(notify_->AdviseSurfaceAllocator(kUserId, renderer_)) ||
      Platform::Failed(renderer_->AdviseNotify(notify_))) {
    return false;
  }
  if (Platform::Failed(graph_->AddFilter(filter_, kRendererName)) ||
      Platform::Failed(graph_->QueryInterface(DS::IID_IMediaControl, reinterpret_cast<void**>(&control_)))) {
    return false;
  }
  DS::IGraphPacing* pacing = nullptr;
  if (Platform::Succeeded(graph_->QueryInterface(DS::IID_IGraphPacing, reinterpret_cast<void**>(&pacing)))) {
    pacing->SetPacing(paced_);
    pacing->Release();
  }
  if (Platform::Failed(graph_->RenderFile(widePath, nullptr))) return false;
  DS::LONGLONG start = 0;
  return Platform::Succeeded(seeking_->SetPositions(&start, DS::AM_SEEKING_AbsolutePositioning, nullptr,
                                                    DS::AM_SEEKING_NoPositioning));
}

void Player::Play() {
  if (!control_) return;
  playing_ = Platform::Succeeded(control_->Run());
}

void Player::SetPause(bool paused) {
  if (!control_ || paused == paused_) return;
  if (paused) {
    control_->Pause();
  } else {
    control_->Run();
  }
  paused_ = paused;
}

void Player::Stop() {
  if (control_) control_->Stop();
  ready_ = false;
  playing_ = false;
  paused_ = false;
}

void Player::Close() {
  ReleaseInterface(control_);
  ReleaseInterface(filter_);
  ReleaseInterface(renderer_);
  ReleaseInterface(notify_);
  ReleaseInterface(seeking_);
  ReleaseInterface(config_);
  // The graph holds the renderer filter (which holds our allocator): the
  // last reference stops its thread before any of them goes.
  ReleaseInterface(graph_);
  opened_ = false;
}

bool Player::GetPositions(std::int64_t& current, std::int64_t& stop) const {
  if (!seeking_ || !playing_) return false;
  return Platform::Succeeded(seeking_->GetPositions(&current, &stop));
}

std::int64_t Player::GetStopPosition() const {
  std::int64_t current = 0, stop = 0;
  return GetPositions(current, stop) ? stop / kPositionDivisor : -1;
}

std::int64_t Player::GetCurrentPosition() const {
  std::int64_t current = 0, stop = 0;
  return GetPositions(current, stop) ? current / kPositionDivisor : -1;
}

void Player::Update() {
  if (!control_) return;
  std::int64_t current = 0, stop = 0;
  if (!GetPositions(current, stop) || stop <= 0 || current < stop) return;
  if (loop_) {
    DS::LONGLONG start = 0;
    seeking_->SetPositions(&start, DS::AM_SEEKING_AbsolutePositioning, nullptr, DS::AM_SEEKING_NoPositioning);
    return;
  }
  control_->Stop();
  ready_ = false;
  playing_ = false;
  paused_ = false;
}

void Player::DrawFrame(Platform::D3D9::IDirect3DSurface9* target, std::int32_t reserved0,
                       std::int32_t reserved1) {
  (void)reserved0;
  (void)reserved1;
  if (!playing_ || !renderer_) return;
  renderer_->CopyCurrentFrame(target);
}

void Player::GetVideoSize(std::int32_t (&size)[2]) const {
  size[0] = 0;
  size[1] = 0;
}

void Player::operator delete(void* block) noexcept {
  Memory::FreeEngineBlock(block);
}

IPlayer* DefaultPlayerFactory::Create(float frameRate) {
  (void)frameRate;
  void* place = allocate_ != nullptr ? allocate_(sizeof(Player)) : nullptr;
  return place != nullptr ? new (place) Player(device_, paced_) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Media::Player::Win
