#pragma once

// The demo movie phase: plays the demo movie with subtitles from the
// "_movie" sheet and, when the movie ends or any command arrives, asks for
// its follow-up phase (the installer, or the boot manager). Subtitles fade
// out by 0.2 and in by 0.5 of alpha per tick, centred horizontally at 13/16
// of the desktop's height once their laid-out width has settled.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Application/Main/Element/MainElement.h"

namespace YORB::Ulka::Engine::Media::Player {
class IPlayer;
}
namespace Component::Excel {
class ExcelModuleInterface;
}

namespace Application::Main::Menu::Common {

// One subtitle: shown from its start second until its end second.
struct SubtitleRow {
  std::int32_t startSecond = 0;
  std::int32_t endSecond = 0;
  std::string text;
};

// The subtitle sheet as the phase reads it.
class DemoSubtitles {
 public:
  virtual ~DemoSubtitles() = default;
  // Asks for the sheet's file.
  virtual void Load() = 0;
  // True once the sheet is held (false while it loads).
  virtual bool Take() = 0;
  // The row of an index, none when the sheet has none there.
  virtual std::optional<SubtitleRow> GetRow(std::int32_t index) = 0;
  virtual void Release() = 0;
};

// The window that shows the subtitle.
class DemoSubtitleView {
 public:
  virtual ~DemoSubtitleView() = default;
  virtual void SetText(const std::string& text) = 0;
  // The laid-out size of the text, whole pixels.
  virtual std::int32_t GetTextWidth() = 0;
  virtual std::int32_t GetTextHeight() = 0;
  virtual std::int32_t GetDesktopWidth() = 0;
  virtual std::int32_t GetDesktopHeight() = 0;
  virtual void SetOffset(std::int32_t x, std::int32_t y) = 0;
  // The alpha of the text's colour.
  virtual float GetAlpha() = 0;
  virtual void SetAlpha(float alpha) = 0;
};

class PhaseDemo : public Element::MainElement::PhaseManager {
 public:
  static constexpr std::uint32_t kMovieFileId = 0x8AD00000;
  static constexpr std::uint32_t kSubtitleFileId = 0x03A2000F;
  static constexpr const char kSubtitleSheet[] = "_movie";
  static constexpr float kFadeOutStep = 0.2f;
  static constexpr float kFadeInStep = 0.5f;
  enum FadeState : std::int32_t { kHidden = 0, kFadingOut = 1, kFadingIn = 2, kShown = 3 };

  struct Services {
    YORB::Ulka::Engine::Media::Player::IPlayer* player = nullptr;
    std::unique_ptr<DemoSubtitles> subtitles;
    std::unique_ptr<DemoSubtitleView> view;
    // The movie's file path.
    std::string moviePath;
  };

  PhaseDemo(Element::TalmereElementContainer& container, Element::PhaseId followUp, Services services);
  ~PhaseDemo() override;
  void Update() override;
  // Any command skips the movie.
  void OnCommand(const void* args) override;

  FadeState GetFadeState() const { return fade_; }
  std::int32_t GetNextRowIndex() const { return nextRow_; }
  const std::optional<SubtitleRow>& GetCurrentRow() const { return row_; }
  Element::PhaseId GetFollowUp() const { return followUp_; }

 private:
  void RunFade();
  void RequestFollowUp();

  Element::PhaseId followUp_;
  Services services_;
  bool sheetHeld_ = false;
  std::optional<SubtitleRow> row_;
  std::int32_t nextRow_ = 1;
  FadeState fade_ = kHidden;
  std::int32_t lastWidth_ = -1;
};

// The "_movie" sheet of the data-sheet module: its file asked for by id,
// rows by id, the start and end seconds in columns 4 and 5 and the text in
// the sheet's default column.
class ExcelDemoSubtitles : public DemoSubtitles {
 public:
  explicit ExcelDemoSubtitles(Component::Excel::ExcelModuleInterface* sheets) : sheets_(sheets) {}
  void Load() override;
  bool Take() override;
  std::optional<SubtitleRow> GetRow(std::int32_t index) override;
  void Release() override;

 private:
  Component::Excel::ExcelModuleInterface* sheets_;
  bool held_ = false;
};

// The subtitle window on the toolkit: a transparent window whose content is
// a text block without wrapping, white text, shown at construction.
std::unique_ptr<DemoSubtitleView> MakeToolkitSubtitleView(Element::TalmereElementContainer& container);

// The process's movie player behind the player interface.
YORB::Ulka::Engine::Media::Player::IPlayer& GetProcessMoviePlayer();

}  // namespace Application::Main::Menu::Common
