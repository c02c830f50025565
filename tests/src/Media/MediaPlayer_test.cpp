#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingResources.h"
#include "platform/Shell/Com.h"
#include "src/Media/MediaPlayer.h"
#include "src/Media/Player.h"
#include "src/Media/TextureRenderer.h"
#include "src/Media/UlkaMedia.h"
#include "src/Memory/MemorySpace.h"
#include "tests/platform/DirectShow/TestVideo.h"

namespace MediaTest = Platform::DirectShow::MediaTest;

namespace {

using namespace Platform::D3D9;
namespace Media = YORB::Ulka::Engine::Media;
namespace Memory = YORB::Ulka::Engine::Memory;
using Media::Player::Win::DefaultPlayerFactory;
using Media::Player::Win::Player;

constexpr int kWidth = 80;
constexpr int kHeight = 60;
constexpr int kFrames = 6;
constexpr int kFps = 30;

MediaTest::Rgb ColourOf(int) {
  return MediaTest::Rgb{40, 180, 60};
}

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 20000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player creates its graph through COM, as on the platform.
    ASSERT_TRUE(Platform::Succeeded(Platform::CoInitializeEx(nullptr, Platform::COINIT_MULTITHREADED)));
    path_ =
        (std::filesystem::temp_directory_path() / ("corvane_player_" + std::to_string(::getpid()) + ".avi"))
            .string();
    ASSERT_TRUE(MediaTest::WriteTestMovie(path_, kWidth, kHeight, kFrames, kFps, ColourOf));
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &pp, &device_), S_OK);
  }
  void TearDown() override {
    Media::MediaPlayer::Destroy();
    if (target_) target_->Release();
    if (device_) device_->Release();
    if (d3d_) d3d_->Release();
    std::filesystem::remove(path_);
    Platform::CoUninitialize();
  }

  IDirect3DSurface9* Target(UINT w, UINT h) {
    EXPECT_EQ(
        device_->CreateRenderTarget(w, h, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target_, nullptr),
        S_OK);
    return target_;
  }
  static std::uint32_t Pixel(IDirect3DSurface9* s, UINT x, UINT y) {
    std::uint32_t v;
    std::memcpy(&v, Platform::D3D9::AsRecording(s)->Pixels().Row(y) + x * 4, 4);
    return v;
  }

  std::string path_;
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DSurface9* target_ = nullptr;
};

TEST_F(MediaPlayerTest, FramesArriveAsTexturesOfTheMoviesSizeAndAreCopiedToTheTarget) {
  Player player(device_, false);
  ASSERT_TRUE(player.Open(path_.c_str(), 0, 0));
  EXPECT_TRUE(player.IsOpened());
  EXPECT_TRUE(player.IsReady());
  IDirect3DSurface9* target = Target(kWidth, kHeight);
  player.DrawFrame(target, 0, 0);  // not playing: nothing drawn
  EXPECT_EQ(Pixel(target, kWidth / 2, kHeight / 2), 0u);
  player.Play();
  EXPECT_TRUE(player.IsPlaying());
  const auto* renderer = player.GetRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetWidth(), static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(renderer->GetHeight(), static_cast<std::uint32_t>(kHeight));
  ASSERT_TRUE(WaitFor([&] { return renderer->GetPresentedCount() == kFrames; }));
  player.DrawFrame(target, 0, 0);
  const std::uint32_t pixel = Pixel(target, kWidth / 2, kHeight / 2);  // A8R8G8B8
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 40, 12);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 180, 12);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 60, 12);
  // Positions in 10 us units: the movie lasts 6/30 s.
  EXPECT_EQ(player.GetStopPosition(), 20000);
  ASSERT_TRUE(WaitFor([&] { return player.GetCurrentPosition() == 20000; }));
  player.Update();  // current reached the stop position
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_FALSE(player.IsReady());
  EXPECT_TRUE(player.IsOpened());
  EXPECT_EQ(player.GetCurrentPosition(), -1);
}

TEST_F(MediaPlayerTest, LoopingRestartsAtTheEnd) {
  Player player(device_, false);
  ASSERT_TRUE(player.Open(path_.c_str(), 0, 0));
  player.SetLoop(true);
  player.Play();
  ASSERT_TRUE(WaitFor([&] { return player.GetCurrentPosition() == 20000; }));
  player.Update();
  EXPECT_TRUE(player.IsPlaying());
  ASSERT_TRUE(WaitFor([&] { return player.GetRenderer()->GetPresentedCount() >= 2 * kFrames; }));
}

TEST_F(MediaPlayerTest, PauseAndCloseKeepTheirFlags) {
  Player player(device_, false);
  ASSERT_TRUE(player.Open(path_.c_str(), 0, 0));
  player.SetPause(false);  // the current value: nothing
  EXPECT_FALSE(player.IsPaused());
  player.Play();
  player.SetPause(true);
  EXPECT_TRUE(player.IsPaused());
  player.Close();
  EXPECT_FALSE(player.IsOpened());
  EXPECT_TRUE(player.IsPlaying());
  EXPECT_TRUE(player.IsPaused());
  EXPECT_EQ(player.GetCurrentPosition(), -1);
}

TEST_F(MediaPlayerTest, AMissingMovieLeavesThePlayerNotReady) {
  Player player(device_, false);
  EXPECT_FALSE(player.Open((path_ + ".missing").c_str(), 0, 0));
  EXPECT_TRUE(player.IsOpened());
  EXPECT_FALSE(player.IsReady());
  player.Play();
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MediaPlayerTest, FlatFunctionsWithoutAPlayerAnswerDefaults) {
  EXPECT_FALSE(Media::MediaPlayer::IsOpened());
  EXPECT_FALSE(Media::MediaPlayer::IsPlaying());
  EXPECT_EQ(Media::MediaPlayer::GetCurrentPosition(), -1);
  EXPECT_EQ(Media::MediaPlayer::GetStopPosition(), -1);
  std::int32_t size[2] = {7, 7};
  Media::MediaPlayer::GetVideoSize(size);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 0);
  Media::MediaPlayer::Play();
  Media::MediaPlayer::Update();
  EXPECT_EQ(Media::MediaPlayer::GetFrameSignalCount(), 0u);
}

TEST_F(MediaPlayerTest, FlatFunctionsDriveTheOnePlayer) {
  Media::MediaPlayer::Create(new DefaultPlayerFactory(&Media::AllocateMediaObject, device_, false),
                             Media::MediaPlayer::kDefaultFrameRate);
  Media::MediaPlayer::Create(new DefaultPlayerFactory(&Media::AllocateMediaObject, nullptr, false),
                             1.0f);  // the first player stays
  Media::MediaPlayer::Open(path_.c_str(), 0, 0);
  EXPECT_TRUE(Media::MediaPlayer::IsReady());  // the first factory's device is in use
  Media::MediaPlayer::Play();
  Media::MediaSetLoop(false);
  EXPECT_TRUE(Media::MediaPlayer::IsRunning());
  ASSERT_TRUE(WaitFor([] { return Media::MediaPlayer::GetCurrentPosition() == 20000; }));
  IDirect3DSurface9* target = Target(kWidth, kHeight);
  Media::MediaPlayer::DrawFrame(target, 0, 0);
  EXPECT_NEAR(static_cast<int>((Pixel(target, 1, 1) >> 8) & 0xFF), 180, 12);
  Media::MediaPlayer::Update();
  EXPECT_EQ(Media::MediaPlayer::GetFrameSignalCount(), 1u);
  EXPECT_FALSE(Media::MediaPlayer::IsPlaying());
  Media::MediaPlayer::Close();
  EXPECT_FALSE(Media::MediaPlayer::IsOpened());
  Media::MediaPlayer::Destroy();
  EXPECT_FALSE(Media::MediaPlayer::IsReady());
}

TEST_F(MediaPlayerTest, PlayMovieClosesTheOpenMovieFirstAndStopMovieCloses) {
  {
    Media::UlkaMedia media(device_, false);
    EXPECT_TRUE(Media::UlkaMedia::PlayMovie(path_.c_str(), false));
    EXPECT_TRUE(Media::MediaPlayer::IsPlaying());
    // A second movie replaces the first; a missing one leaves the player not ready.
    EXPECT_TRUE(Media::UlkaMedia::PlayMovie((path_ + ".missing").c_str(), true));
    EXPECT_TRUE(Media::MediaPlayer::IsOpened());
    EXPECT_FALSE(Media::MediaPlayer::IsReady());
    EXPECT_TRUE(Media::UlkaMedia::PlayMovie(path_.c_str(), true));
    EXPECT_TRUE(Media::MediaPlayer::IsReady());
    EXPECT_TRUE(Media::UlkaMedia::StopMovie());
    EXPECT_FALSE(Media::MediaPlayer::IsOpened());
    EXPECT_FALSE(Media::MediaPlayer::IsPlaying());
  }
  EXPECT_FALSE(Media::MediaPlayer::IsOpened());  // the media object shut the player down
}

const char* lastCategory = "unset";
void RememberCategory(std::size_t, const char* category) {
  lastCategory = category;
}

TEST_F(MediaPlayerTest, PlayersComeFromTheMediaSpaceWhileTheMediaObjectLives) {
  Memory::MemorySpace* space =
      Memory::MemorySpace::Create(Memory::SpaceKind::kSystemHeap, 0, nullptr, "media");
  ASSERT_NE(space, nullptr);
  space->SetHooks(&RememberCategory, nullptr, nullptr);
  {
    Media::UlkaMedia media(device_, false, space);
    void* block = Media::AllocateMediaObject(48);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Memory::MemorySpace::OwnerOf(block), space);
    EXPECT_STREQ(lastCategory, Media::UlkaMedia::kPlayerCategory);
    Memory::FreeEngineBlock(block);
    // The player the media object made lives in an engine block too.
    EXPECT_TRUE(Media::UlkaMedia::PlayMovie(path_.c_str(), false));
  }
  void* block = Media::AllocateMediaObject(48);
  ASSERT_NE(block, nullptr);
  EXPECT_NE(Memory::MemorySpace::OwnerOf(block), space);
  Memory::FreeEngineBlock(block);
  EXPECT_FALSE(space->HasLiveBlocks());
  Memory::MemorySpace::Destroy(space);
}

}  // namespace
