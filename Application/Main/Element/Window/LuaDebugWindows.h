#pragma once

// Three small windows for script development. The output window shows up to
// sixteen key/value lines that vanish five seconds after their last set;
// the selection window shows a modal list of choices and records the line
// chosen (1-based) or -1 for a cancel; the log window shows the script log
// and takes typed lines, with a history of the last eleven.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/Element/Window/XamlElement.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"

namespace Tovi::Controls {
class Window;
}

namespace Application::Main::Element::Window {

class LuaDebugOut : public XamlElement {
 public:
  static constexpr std::size_t kLineCount = 16;
  static constexpr std::uint64_t kLifetimeMs = 5000;
  static constexpr const char* kFormPath = "\\debug\\LuaDebugOut.form";
  static constexpr const char* kWindowName = "Default";

  LuaDebugOut(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
              ScriptClient* scripts);

  // The form is read at construction; a test or a host hands one in here.
  void Attach(std::unique_ptr<Tovi::Markup::XamlControlContainer> form);

  // 0, or -1 when all sixteen lines are taken by other keys.
  std::int32_t SetLine(const Text& key, const Text& value);
  // 0, or -1 when no line has the key.
  std::int32_t ClearLine(const Text& key);
  bool IsEmpty() const;
  const Text& GetKey(std::size_t line) const { return lines_[line].key; }
  const Text& GetValue(std::size_t line) const { return lines_[line].value; }

  // The labels show the lines, then the lines older than the lifetime go.
  void Update() override;
  void ExpireLines();

 private:
  struct Line {
    Text key;
    Text value;
    std::uint64_t updated = 0;
  };
  void ShowLines();
  void ShowWindow();

  std::array<Line, kLineCount> lines_;
};

class LuaDebugSelect : public XamlElement {
 public:
  static constexpr const char* kFormPath = "\\debug\\LuaDebugSelect.form";
  static constexpr const char* kWindowName = "Default";
  static constexpr const char* kListName = "ListBox0";
  static constexpr const char* kCaptionName = "Label0";
  static constexpr const char* kLineStyle = "Listbox_selectbt";
  static constexpr const char* kCancelCommand = "UILuaCommands.Cancel";
  static constexpr float kListMaxHeight = 200.0f;

  LuaDebugSelect(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                 ScriptClient* scripts);
  ~LuaDebugSelect() override;

  void Attach(std::unique_ptr<Tovi::Markup::XamlControlContainer> form);

  std::int32_t AddLine(const Text& name, const Text& text);
  void SetCaption(const Text& text);
  std::int32_t GetLineCount() const { return lineCount_; }
  bool IsAnswered() const { return answered_; }
  void SetAnswered(bool answered) { answered_ = answered; }
  std::int32_t GetResult() const { return result_; }
  void SetResult(std::int32_t result) { result_ = result; }
  bool GetCloseOnAnswer() const { return closeOnAnswer_; }
  void SetCloseOnAnswer(bool close) { closeOnAnswer_ = close; }
  bool IsCloseRequested() const { return closeRequested_; }

  void Update() override;
  void OnSelectionChanged(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnRoutedEvent(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

 private:
  void SetUp();
  void Answer(std::int32_t result);

  bool closeOnAnswer_ = false;
  bool closeRequested_ = false;
  std::int32_t lineCount_ = 0;
  bool answered_ = false;
  std::int32_t result_ = 0;
  std::unique_ptr<Tovi::RoutedEventHandler<LuaDebugSelect>> selectionHandler_;
  std::unique_ptr<Tovi::RoutedEventHandler<LuaDebugSelect>> routedHandler_;
};

// The script-debug log window (kind 14, id 0xC0000020): a read-only log box
// and an input box. Return stores the line in the history and hands it to the
// container's text-command shell (the registered slash commands, nothing of
// the operating system's) when typed lines are enabled, which development
// set-ups do; Up and Down walk the history.
class LuaDebugLog : public XamlElement, public ScriptLogWindow {
 public:
  static constexpr const char* kFormPath = "\\debug\\DebugLogWidget.form";
  static constexpr const char* kWindowName = "Window_DebugLogWidget";
  static constexpr const char* kLogName = "TextBox_DebugLog";
  static constexpr const char* kInputName = "TextBox_DebugInput";
  static constexpr std::int32_t kHistorySize = 11;
  // Windows virtual-key codes.
  static constexpr std::int32_t kKeyReturn = 13;
  static constexpr std::int32_t kKeyUp = 38;
  static constexpr std::int32_t kKeyDown = 40;

  LuaDebugLog(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
              ScriptClient* scripts);
  ~LuaDebugLog() override;

  // The form is read at construction; a test or a host hands one in here.
  void Attach(std::unique_ptr<Tovi::Markup::XamlControlContainer> form);

  void AppendLog(const Text& text);
  void SetInputText(const Text& text);
  // ScriptLogWindow.
  void SetInputText(const std::string& text) override { SetInputText(Text(text)); }
  void FocusInput() override;
  void FocusWindow() override;
  bool IsFocusWithin() const override;
  // Toolkit values: 0 collapsed, 1 hidden, 2 visible.
  std::uint8_t GetWindowVisibility() const override;
  void SetWindowVisibility(std::uint8_t visibility);

  // Whether Return hands lines to the shell (off until a development set-up
  // turns it on); the history is kept either way.
  void SetCommandLinesEnabled(bool enabled) { commandLines_ = enabled; }
  bool AreCommandLinesEnabled() const { return commandLines_; }

  void OnInputKeyDown(Tovi::Object* sender, Tovi::Input::KeyEventArgs& args);
  const Text& GetHistory(std::int32_t index) const { return history_[static_cast<std::size_t>(index)]; }
  std::int32_t GetWriteIndex() const { return writeIndex_; }
  std::int32_t GetBrowseIndex() const { return browseIndex_; }

 private:
  void SetUp();

  Tovi::Controls::Window* window_ = nullptr;
  std::array<Text, kHistorySize> history_;
  std::int32_t writeIndex_ = 0;
  std::int32_t browseIndex_ = 0;
  bool commandLines_ = false;
};

}  // namespace Application::Main::Element::Window
