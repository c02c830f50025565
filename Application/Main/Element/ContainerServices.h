#pragma once

// The shared services the element container offers elements, phases and
// menus besides its registry: the counted loading screen, the message log
// and its log controls, the text-command shell, the settings targets and the
// input method's candidate list. The parts that later subsystems build are
// seams here; the loading screen keeps its own count.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Application::Main::Element {

// The counted loading screen as the container drives it: the
// loading-screen form of the window layer (the program's), or the stand-in
// below, the double of tests without toolkit forms.
class LoadingOverlay {
 public:
  LoadingOverlay() = default;
  LoadingOverlay(const LoadingOverlay&) = delete;
  LoadingOverlay& operator=(const LoadingOverlay&) = delete;
  virtual ~LoadingOverlay() = default;
  // One more show; nothing when `onlyWhenHidden` is set and it is shown.
  virtual void Show(bool animated, bool onlyWhenHidden) = 0;
  // One show less (nothing when `onlyWhenShown` is set and the count is 0);
  // hidden at 0. The remaining count.
  virtual std::int32_t Hide(bool animated, bool onlyWhenShown) = 0;
  // Hides whatever the count.
  virtual std::int32_t ForceHide(bool animated) = 0;
  virtual bool IsOpen() const = 0;
  // The animated flag of the last show or hide.
  virtual bool IsAnimated() const = 0;
};

class LoadingScreen final : public LoadingOverlay {
 public:
  void Show(bool animated, bool onlyWhenHidden) override;
  // Never below 0.
  std::int32_t Hide(bool animated, bool onlyWhenShown) override;
  std::int32_t ForceHide(bool animated) override;
  bool IsOpen() const override { return count_ > 0; }
  bool IsAnimated() const override { return animated_; }
  std::int32_t GetCount() const { return count_; }

 private:
  std::int32_t count_ = 0;
  bool animated_ = false;
};

// The parameter record of a log control's command.
struct LogCommandParam {
  std::int32_t kind = 1;
  std::string text;
  std::int32_t value = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t third = 0;
};

// A log control as the container addresses it: by command name.
class LogControlTarget {
 public:
  virtual ~LogControlTarget() = default;
  // Whether the control handled the command.
  virtual bool ExecuteLogCommand(const std::string& name, const LogCommandParam& param) = 0;
};

// The message log the container writes to once it is opened.
class ContainerLog {
 public:
  virtual ~ContainerLog() = default;
  virtual void Open(std::uint32_t id) = 0;
  virtual void AddEntry(std::uint16_t row, const std::string& sender, const std::string& text) = 0;
  virtual void Close() = 0;
  // Written out before the log goes.
  virtual void Flush() = 0;
};

// Makes the log for a first `OpenLog`.
class ContainerLogFactory {
 public:
  virtual ~ContainerLogFactory() = default;
  virtual std::unique_ptr<ContainerLog> CreateLog(std::uint32_t id) = 0;
};

// The game's text-command shell (chat-line commands such as "//shortcut"),
// not the operating system's.
class TextCommandShell {
 public:
  virtual ~TextCommandShell() = default;
  virtual void Run(const std::string& line) = 0;
};

// Where changed game settings go: the sound categories and the script
// client's log colours.
class SettingsTarget {
 public:
  virtual ~SettingsTarget() = default;
  virtual void SetCategoryVolume(std::int32_t category, float volume) = 0;
  virtual void SetLogColour(std::uint32_t index, std::uint32_t colour) = 0;
};

// The input method's candidate-list window as the desktop hands it out.
class CandidateList {
 public:
  virtual ~CandidateList() = default;
};

// The main thread's music as the network dispatch drives it (the server's
// music commands, the fade-out at a zone change); none: nothing plays.
class MusicControl {
 public:
  virtual ~MusicControl() = default;
  virtual void MusicCommand(std::uint16_t music, std::uint8_t mode) = 0;
  virtual void StopAllMusic(std::int32_t fadeMs) = 0;
};

// The script-debug log window as the container's chat and focus commands
// reach it (the window element is built above this layer).
class ScriptLogWindow {
 public:
  static constexpr std::uint8_t kVisible = 2;
  virtual ~ScriptLogWindow() = default;
  virtual bool IsFocusWithin() const = 0;
  virtual std::uint8_t GetWindowVisibility() const = 0;
  virtual void FocusInput() = 0;
  virtual void SetInputText(const std::string& text) = 0;
  virtual void FocusWindow() = 0;
};

// The disconnection dialog a network failure shows; its answer (0, 1 or 2)
// comes back through the container's OnMessageDialogResult.
class NetworkErrorDialog {
 public:
  virtual ~NetworkErrorDialog() = default;
  virtual void Show(std::int32_t code, const std::vector<std::string>& parameters) = 0;
};

}  // namespace Application::Main::Element
