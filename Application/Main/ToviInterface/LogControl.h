#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/ToviInterface/LogAttribute.h"
#include "Application/Main/ToviInterface/LogDocument.h"
#include "Application/Main/ToviInterface/LogDocumentHost.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Threading/ToolkitClock.h"

namespace Tovi::DocumentModel {
class WrapTextDocument;
}

namespace Tovi::Controls {
class Button;
}

namespace Application::Main::Element {
class TalmereElementContainer;
}

namespace Application::Main::ToviInterface {

class LogControlServices;

// The attribute the log's first line starts from, made before the text box
// that draws with it and gone after it.
class LogControlStart {
 protected:
  LogAttribute startAttribute_;
};

// The message log window's content: a read-only text box over the log
// document. New entries appear at their pace, continuation lines of an
// entry are indented, the view follows new text while the reader is at the
// end (faster when far behind), and the output stops at signals and full
// pages until a key press acknowledges them.
class LogControl : private LogControlStart,
                   public ::Tovi::Controls::TextBox,
                   public Element::LogControlTarget,
                   public LogDocumentHost {
 public:
  static constexpr float kDefaultLinesPerSecond = 2.0f;
  static constexpr float kDefaultFastLinesPerSecond = 10.0f;
  static constexpr std::int32_t kDefaultLinesBeginFast = 10;
  // The following steps' spacing on the toolkit clock (milliseconds).
  static constexpr ::Tovi::Threading::ClockTime kFollowStepInterval = 100;
  static constexpr float kLineDrawLimit = 10000.0f;
  // A colour component that leaves the choice to the drawing side.
  static constexpr float kUnsetColour = -200000.0f;

  // Over the container's services (the control keeps them).
  explicit LogControl(Element::TalmereElementContainer& container);
  // Over services the caller keeps alive while the control lives.
  explicit LogControl(LogControlServices& services);
  ~LogControl() override;
  LogControl(const LogControl&) = delete;
  LogControl& operator=(const LogControl&) = delete;

  // The control's values by name, as text: "LinesPerSec", "LinesPerSecHi"
  // (floats), "LinesBeginHi" (integer), "Categories", "LogFormat",
  // "LogFormat2", "IndentHasName", "IndentNoName", "SignalText",
  // "SignalCommand" (a command name), "Action", "Talker" and
  // "IsEnableKeyWait" ("True" in any case, else false). False for another
  // name.
  bool SetLogProperty(std::string_view name, std::string_view text);
  // The value as text (numbers in decimal, the flag "True" or "False");
  // empty for another name.
  std::string GetLogProperty(std::string_view name) const;

  // How many of the values are texts the host manages ("LogFormat",
  // "LogFormat2", "IndentHasName", "IndentNoName", "SignalText"): written
  // with a leading "@", the reference is resolved through the host and
  // kept, and every refresh resolves it again.
  static constexpr std::size_t kManagedTextCount = 5;

  // The same values through the toolkit's table (markup, styles, code by
  // name); `id` is the value's place in the list above.
  bool GetValueText(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetValueText(std::int32_t id, const Yorb::Misc::Utf8String& text, ::Tovi::ValueSource source);

  // One frame of the control (the timer runs it on every toolkit frame);
  // nothing while the control is not visible in the desktop's tree.
  void Tick();
  // The refresh (a new layout scale, the host's refresh of the tree): the
  // text box's own, then the managed texts' references resolved again.
  void OnLayoutScaleChanged() override;
  // The host's delivery of a waiting reference's text, by name: a managed
  // text keeps its reference.
  using ::Tovi::Controls::TextBox::SetValueFromString;
  void SetValueFromString(const Yorb::Misc::Utf8String& property,
                          const Yorb::Misc::Utf8String& text) override;
  // Releases one wait for the key press numbered `parameter`; true when
  // something waited.
  bool AcknowledgeOnce(std::int32_t parameter);

  LogDocument& GetLogDocument() { return *document_; }
  ::Tovi::DocumentModel::WrapTextDocument& GetWrapDocument() { return *wrap_; }
  LogAttribute& GetStartAttribute() { return startAttribute_; }
  bool IsFollowing() const { return following_; }
  bool IsWaitCursorVisible() const { return waitCursorVisible_; }
  // The button in the lower right corner shown while the output waits
  // ("PART_WaitCursor", the control's own child).
  ::Tovi::Controls::Button& GetWaitCursor() { return *waitCursor_; }
  std::int32_t GetPageStart() const { return pageStart_; }
  std::int32_t GetLinesPerPage() const;
  const std::vector<std::int32_t>& GetCategoryList() const { return categories_; }
  std::int32_t GetFastUntilLine() const { return fastUntil_; }
  // How often the control's "PressedKey" ran (after each acknowledgement).
  std::int32_t GetPressedKeyCount() const { return pressedKeys_; }

  // --- Element::LogControlTarget ---
  bool ExecuteLogCommand(const std::string& name, const Element::LogCommandParam& param) override;

  // --- the text box's hooks ---
  void DrawLine(::Tovi::DrawingContext& context, std::uint32_t line, const ::Tovi::Media::TextFormat& format,
                const ::Tovi::Point& origin, const ::Tovi::Media::Color& color,
                const ::Tovi::Media::Color& edge) override;
  ::Tovi::Size GetTextSize() const override;
  void OnExecuted(::Tovi::RoutedEventArgs& args) override;

  // --- LogDocumentHost ---
  const std::string& GetLogFormat() const override { return logFormat_; }
  const std::string& GetLogFormatWithoutName() const override { return logFormat2_; }
  const std::string& GetSignalText() const override { return signalText_; }
  const std::vector<std::int32_t>& GetCategories() const override { return categories_; }
  bool IsKeyWaitEnabled() const override { return keyWait_; }
  float GetLogLineHeight() const override { return GetLineHeight(); }
  float GetControlWidth() const override { return GetActualWidth(); }
  std::array<float, 4> GetTextColour() const override;
  std::array<float, 4> GetEdgeColour() const override;
  std::int64_t GetLogTime() const override;
  void OnLogSignal(std::int32_t position, std::string_view line) override;
  void SetTalker(std::string_view name) override { talker_ = name; }
  void FollowToEnd() override;
  void ShowWaitCursor(bool visible) override;
  void OnLogTextChanged() override;
  void OnSignalAcknowledged() override;

 private:
  // `services`, or the owned ones when it is null.
  LogControl(std::unique_ptr<LogControlServices> owned, LogControlServices* services);
  // Stores a value's text as it stands.
  bool StoreLogProperty(std::string_view name, std::string_view text);
  bool ResolveAndStore(std::string_view name, const std::string& reference);
  void RefreshTextReferences();
  void OnTimer(int userData);
  void FollowStep();
  void AfterChange();
  // Runs the named command on this control with an integer parameter.
  void ExecuteOnSelf(const std::string& name, std::int32_t value);

  std::unique_ptr<LogControlServices> ownedServices_;
  LogControlServices& services_;
  // Not owned: the text box owns the wrapping document, which owns this.
  LogDocument* document_;
  ::Tovi::DocumentModel::WrapTextDocument* wrap_;
  const LogEntrySource* module_ = nullptr;
  std::unique_ptr<::Tovi::Threading::Timer> timer_;

  float linesPerSecond_ = kDefaultLinesPerSecond;
  float fastLinesPerSecond_ = kDefaultFastLinesPerSecond;
  std::int32_t linesBeginFast_ = kDefaultLinesBeginFast;
  std::string categoriesText_;
  std::vector<std::int32_t> categories_;
  std::string logFormat_;
  std::string logFormat2_;
  std::string indentWithNameText_;
  std::string indentWithoutNameText_;
  std::string signalText_;
  std::string signalCommand_;
  std::string action_;
  std::string talker_;
  bool keyWait_ = true;
  // The managed texts' "@" references (empty: the text was written plain).
  std::array<std::string, kManagedTextCount> references_;

  float indentWithName_ = 0.0f;
  float indentWithoutName_ = 0.0f;
  ::Tovi::Threading::ClockTime lastFollowStep_ = 0;
  std::int32_t pageStart_ = 0;
  std::int32_t fastUntil_ = 0;
  std::int32_t pressedKeys_ = 0;
  bool following_ = false;
  bool indentChanged_ = false;
  bool waitCursorVisible_ = false;
  bool destroying_ = false;
  std::unique_ptr<::Tovi::Controls::Button> waitCursor_;
};

}  // namespace Application::Main::ToviInterface
