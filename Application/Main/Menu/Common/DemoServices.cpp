// The program's side of the demo phase: the subtitle window on the toolkit
// and the process's movie player behind the player interface.

#include <memory>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Menu/Common/PhaseDemo.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Enumerations.h"
#include "src/Media/MediaPlayer.h"

namespace Application::Main::Menu::Common {

namespace {

namespace Movie = YORB::Ulka::Engine::Media::MediaPlayer;

class ToolkitSubtitleView : public DemoSubtitleView {
 public:
  explicit ToolkitSubtitleView(Element::TalmereElementContainer& container) : container_(container) {
    text_.SetTextWrapping(Tovi::TextWrapping::NoWrap);
    window_.SetContent(&text_);
    window_.SetBackground(Tovi::Media::Color{0.0f, 0.0f, 0.0f, 0.0f});
    window_.SetForeground(Tovi::Media::Color{1.0f, 1.0f, 1.0f, 1.0f});
    window_.Show(false);
  }
  ~ToolkitSubtitleView() override { window_.SetContent(nullptr); }

  void SetText(const std::string& text) override { text_.SetText(Yorb::Misc::Utf8String(text.c_str())); }
  std::int32_t GetTextWidth() override { return static_cast<std::int32_t>(text_.GetActualWidth()); }
  std::int32_t GetTextHeight() override { return static_cast<std::int32_t>(text_.GetActualHeight()); }
  std::int32_t GetDesktopWidth() override { return static_cast<std::int32_t>(container_.GetActualWidth()); }
  std::int32_t GetDesktopHeight() override { return static_cast<std::int32_t>(container_.GetActualHeight()); }
  void SetOffset(std::int32_t x, std::int32_t y) override {
    window_.SetLeft(static_cast<float>(x));
    window_.SetTop(static_cast<float>(y));
  }
  float GetAlpha() override { return window_.GetForeground().a; }
  void SetAlpha(float alpha) override {
    Tovi::Media::Color colour = window_.GetForeground();
    colour.a = alpha;
    window_.SetForeground(colour);
  }

 private:
  Element::TalmereElementContainer& container_;
  // The text block goes after the window that shows it.
  Tovi::Controls::TextBlock text_;
  Tovi::Controls::Window window_;
};

class ProcessMoviePlayer : public YORB::Ulka::Engine::Media::Player::IPlayer {
 public:
  bool Open(const char* path, std::int32_t reserved0, std::int32_t reserved1) override {
    Movie::Open(path, reserved0, reserved1);
    return Movie::IsOpened();
  }
  void Play() override { Movie::Play(); }
  void SetPause(bool paused) override { Movie::SetPause(paused); }
  void Stop() override { Movie::Stop(); }
  void Close() override { Movie::Close(); }
  bool IsOpened() const override { return Movie::IsOpened(); }
  bool IsLoaded() const override { return Movie::IsLoaded(); }
  bool IsReady() const override { return Movie::IsReady(); }
  bool IsPlaying() const override { return Movie::IsPlaying(); }
  bool IsRunning() const override { return Movie::IsRunning(); }
  bool IsPaused() const override { return Movie::IsPaused(); }
  void DrawFrame(Platform::D3D9::IDirect3DSurface9* target, std::int32_t reserved0,
                 std::int32_t reserved1) override {
    Movie::DrawFrame(target, reserved0, reserved1);
  }
  void Update() override { Movie::Update(); }
  void GetVideoSize(std::int32_t (&size)[2]) const override { Movie::GetVideoSize(size); }
  std::int64_t GetStopPosition() const override { return Movie::GetStopPosition(); }
  std::int64_t GetCurrentPosition() const override { return Movie::GetCurrentPosition(); }
  void Reserved0(std::int32_t value) override { Movie::Reserved0(value); }
  bool Reserved1() override { return Movie::Reserved1(); }
  void SetLoop(bool loop) override { Movie::SetLoop(loop); }
};

}  // namespace

std::unique_ptr<DemoSubtitleView> MakeToolkitSubtitleView(Element::TalmereElementContainer& container) {
  return std::make_unique<ToolkitSubtitleView>(container);
}

YORB::Ulka::Engine::Media::Player::IPlayer& GetProcessMoviePlayer() {
  static ProcessMoviePlayer player;
  return player;
}

}  // namespace Application::Main::Menu::Common
