#include "src/Media/Player.h"

#include <new>

#include "platform/DirectShow/FilterGraph.h"
#include "platform/Kernel/Thread.h"
#include "src/Media/TextureRenderer.h"
#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Media::Player::Win {

namespace {
// The graph counts 100 ns; the player answers in 10 us.
constexpr std::int64_t kPositionDivisor = 100;
// The graph is built after a settling pause.
constexpr std::uint32_t kOpenDelayMs = 1000;
}  // namespace

Player::Player(Platform::D3D9::IDirect3DDevice9* device, bool paced) : paced_(paced), device_(device) {}

Player::~Player() {
  Close();
}

bool Player::Open(const char* path, std::int32_t reserved0, std::int32_t reserved1) {
  (void)reserved0;
  (void)reserved1;
  if (paced_) Platform::Sleep(kOpenDelayMs);
  Close();
  renderer_ = std::make_unique<Detail::Win::TextureRenderer>(device_);
  graph_ = std::make_unique<Platform::DirectShow::FilterGraph>();
  graph_->SetPacing(paced_);
  graph_->SetPresenter(renderer_.get());
  bool built = path != nullptr && graph_->RenderFile(path) == Platform::DirectShow::S_OK;
  if (built) built = graph_->SetPositions(0) == Platform::DirectShow::S_OK;
  opened_ = true;
  ready_ = built;
  return built;
}

void Player::Play() {
  if (!graph_ || !ready_) return;
  playing_ = graph_->Run() == Platform::DirectShow::S_OK;
}

void Player::SetPause(bool paused) {
  if (!graph_ || !ready_ || paused == paused_) return;
  if (paused) {
    graph_->Pause();
  } else {
    graph_->Run();
  }
  paused_ = paused;
}

void Player::Stop() {
  if (graph_ && ready_) graph_->Stop();
  ready_ = false;
  playing_ = false;
  paused_ = false;
}

void Player::Close() {
  // The graph goes first: its thread is the one that presents into the renderer.
  graph_.reset();
  renderer_.reset();
  opened_ = false;
}

bool Player::GetPositions(std::int64_t& current, std::int64_t& stop) const {
  if (!graph_ || !playing_) return false;
  return graph_->GetPositions(&current, &stop) == Platform::DirectShow::S_OK;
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
  if (!graph_ || !ready_) return;
  std::int64_t current = 0, stop = 0;
  if (!GetPositions(current, stop)) return;
  // A movie whose length the file does not tell ends with its stream.
  const bool atEnd = stop > 0 ? current >= stop : graph_->IsEndOfStream();
  if (!atEnd) return;
  if (loop_) {
    graph_->SetPositions(0);
    return;
  }
  graph_->Stop();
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
