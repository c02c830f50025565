#include "Application/Main/ToviInterface/LogControl.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Application/Main/ToviInterface/LogControlServices.h"
#include "Application/Main/ToviInterface/LogFormat.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/DocumentModel/WrapTextDocument.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Media/FormattedText.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/Threading/TimerCallback.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/ValueText.h"

namespace Application::Main::ToviInterface {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::string_view kPressKey = "LogControl.PressKey";
constexpr std::string_view kPressKeyCancel = "LogControl.PressKeyCancel";
constexpr std::string_view kPressedKey = "LogControl.PressedKey";
constexpr const char* kWaitCursorName = "PART_WaitCursor";
constexpr const char* kWaitCursorSkin = "LogControl:WaitCursor";
constexpr float kWaitCursorRightMargin = 16.0f;
constexpr std::string_view kOperate = "ApplicationCommands.Operate";
constexpr std::string_view kLineUp = "ScrollViewer.LineUpCommand";
constexpr std::string_view kContainerPressKey = "TalmereCommands.LogControlPressKey";
constexpr std::string_view kContainerWait = "TalmereCommands.LogControlWait0";
constexpr std::string_view kClearAction = "Clear";
constexpr float kMillisecondsPerSecond = 1000.0f;

// The texts the host manages: a leading "@" is a reference the host
// resolves, asked for again whenever the control refreshes.
constexpr std::array<std::string_view, LogControl::kManagedTextCount> kManagedTexts = {
    "LogFormat", "LogFormat2", "IndentHasName", "IndentNoName", "SignalText"};

int ManagedTextIndex(std::string_view name) {
  for (std::size_t i = 0; i < kManagedTexts.size(); ++i) {
    if (kManagedTexts[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The control's values as markup, styles and code name them, in table
// order; the id is the position in kValueNames.
constexpr std::array<std::string_view, 13> kValueNames = {
    "LinesPerSec", "LinesPerSecHi", "LinesBeginHi",   "Categories", "LogFormat",
    "LogFormat2",  "IndentHasName", "IndentNoName",   "SignalText", "SignalCommand",
    "Action",      "Talker",        "IsEnableKeyWait"};

const ::Tovi::DependencyProperty kLogControlRecords[] = {
    {"LogControl.LinesPerSec", 0, 0},     {"LogControl.LinesPerSecHi", 1, 0},
    {"LogControl.LinesBeginHi", 2, 0},    {"LogControl.Categories", 3, 0},
    {"LogControl.LogFormat", 4, 0},       {"LogControl.LogFormat2", 5, 0},
    {"LogControl.IndentHasName", 6, 0},   {"LogControl.IndentNoName", 7, 0},
    {"LogControl.SignalText", 8, 0},      {"LogControl.SignalCommand", 9, 0},
    {"LogControl.Action", 10, 0},         {"LogControl.Talker", 11, 0},
    {"LogControl.IsEnableKeyWait", 12, 0}};
const ::Tovi::DependencyProperty* const kLogControlRecordList[] = {
    &kLogControlRecords[0], &kLogControlRecords[1], &kLogControlRecords[2],  &kLogControlRecords[3],
    &kLogControlRecords[4], &kLogControlRecords[5], &kLogControlRecords[6],  &kLogControlRecords[7],
    &kLogControlRecords[8], &kLogControlRecords[9], &kLogControlRecords[10], &kLogControlRecords[11],
    &kLogControlRecords[12]};

const ::Tovi::DependencyPropertyInfo<LogControl>& LogControlTable() {
  static const ::Tovi::DependencyPropertyInfo<LogControl> table(
      kLogControlRecordList, &LogControl::GetValueText, &LogControl::SetValueText);
  return table;
}

std::unique_ptr<::Tovi::DocumentModel::TextDocument> MakeDocuments(LogDocumentHost& host,
                                                                   LogAttribute& start) {
  return std::make_unique<::Tovi::DocumentModel::WrapTextDocument>(std::make_unique<LogDocument>(host, start),
                                                                   &start);
}

std::array<float, 4> ColourOf(const ::Tovi::Media::Color& colour) {
  return {colour.a, colour.r, colour.g, colour.b};
}

std::string Decimal(float value) {
  Utf8String text;
  ::Tovi::FormatLength(value, text);
  return std::string(text.GetBuffer(), text.GetByteLength());
}

float ReadFloat(std::string_view text) {
  return ::Tovi::ParseLength(std::string(text).c_str());
}

}  // namespace

LogControl::LogControl(Element::TalmereElementContainer& container)
    : LogControl(std::make_unique<ContainerLogServices>(container), nullptr) {}

LogControl::LogControl(LogControlServices& services) : LogControl(nullptr, &services) {}

LogControl::LogControl(std::unique_ptr<LogControlServices> owned, LogControlServices* services)
    : TextBox(MakeDocuments(*this, startAttribute_)),
      ownedServices_(std::move(owned)),
      services_(services != nullptr ? *services : *ownedServices_) {
  wrap_ = static_cast<::Tovi::DocumentModel::WrapTextDocument*>(GetDocument());
  document_ = static_cast<LogDocument*>(wrap_->GetSourceDocument());
  BuildTypePath<LogControl>("LogControl");
  AddPropertyData(this, LogControlTable());
  SetIsInputMethodEnabled(*this, false);
  SetStyleControlName(*this, Utf8String("LogControl:Background"));
  SetIsReadOnly(true);
  SetTextWrapping(::Tovi::TextWrapping::Wrap);
  SetVerticalScrollBarVisibility(::Tovi::ScrollBarVisibility::AutoHidden);
  GetScrollInfo().SetCaretEnabled(false);
  SetForeground(::Tovi::Media::Color{kUnsetColour, kUnsetColour, kUnsetColour, kUnsetColour});
  // Every toolkit frame: no delay, no period between firings.
  timer_ = std::make_unique<::Tovi::Threading::Timer>(
      std::make_unique<::Tovi::Threading::TimerCallback<LogControl>>(this, &LogControl::OnTimer), 0, 0, 0);
  // The wait cursor: laid out with the control's content, in its lower
  // right corner clear of the scroll bar, never taking focus or the mouse.
  waitCursor_ = std::make_unique<::Tovi::Controls::Button>();
  waitCursor_->SetName(Utf8String(kWaitCursorName));
  waitCursor_->SetVisibility(::Tovi::Visibility::Hidden);
  waitCursor_->SetFocusableValue(false);
  waitCursor_->SetIsHitTestVisible(false);
  waitCursor_->SetHorizontalAlignment(::Tovi::HorizontalAlignment::Right);
  waitCursor_->SetVerticalAlignment(::Tovi::VerticalAlignment::Bottom);
  waitCursor_->SetMargin(::Tovi::Thickness{0.0f, 0.0f, kWaitCursorRightMargin, 0.0f});
  waitCursor_->SetToviStyleControlName(Utf8String(kWaitCursorSkin));
  AddVisualChild(*waitCursor_);
  AddLogicalChild(*waitCursor_);
  services_.RegisterLogControl(this);
}

LogControl::~LogControl() {
  destroying_ = true;
  RemoveLogicalChild(*waitCursor_);
  RemoveVisualChild(*waitCursor_);
  waitCursor_.reset();
  services_.UnregisterLogControl(this);
  timer_.reset();
  if (!signalCommand_.empty()) ::Tovi::Input::RoutedCommand::Release(Utf8String(signalCommand_.c_str()));
}

std::int32_t LogControl::GetLinesPerPage() const {
  const float height = GetLineHeight();
  auto& viewer = const_cast<LogControl*>(this)->GetScrollViewer();
  if (height <= 0.0f) return 1;
  return std::max(1, static_cast<std::int32_t>(viewer.GetViewportHeight() / height));
}

// --- values ---

bool LogControl::GetValueText(std::int32_t id, Utf8String& out) const {
  if (id < 0 || static_cast<std::size_t>(id) >= kValueNames.size()) return false;
  const std::string text = GetLogProperty(kValueNames[static_cast<std::size_t>(id)]);
  out = Utf8String(text.data(), static_cast<int>(text.size()));
  return true;
}

bool LogControl::SetValueText(std::int32_t id, const Utf8String& text, ::Tovi::ValueSource) {
  if (id < 0 || static_cast<std::size_t>(id) >= kValueNames.size()) return false;
  return SetLogProperty(kValueNames[static_cast<std::size_t>(id)],
                        std::string_view(text.GetBuffer(), text.GetByteLength()));
}

bool LogControl::SetLogProperty(std::string_view name, std::string_view text) {
  const int managed = ManagedTextIndex(name);
  if (managed < 0) return StoreLogProperty(name, text);
  // A reference is kept for the refresh; a plain text written replaces it.
  std::string& reference = references_[static_cast<std::size_t>(managed)];
  if (!text.starts_with('@')) {
    reference.clear();
    return StoreLogProperty(name, text);
  }
  reference = text;
  return ResolveAndStore(name, reference);
}

bool LogControl::ResolveAndStore(std::string_view name, const std::string& reference) {
  // The host's answer (empty while the string waits; the host writes the
  // text by name once it is there).
  std::string answer = reference;
  if (::Tovi::ToviInterface* host = ::Tovi::ToviInterface::GetInstance()) {
    const Utf8String resolved =
        host->ResolveText(Utf8String(reference.c_str()), Utf8String(std::string(name).c_str()), *this);
    answer.assign(resolved.GetBuffer(), resolved.GetByteLength());
  }
  return StoreLogProperty(name, answer);
}

void LogControl::SetValueFromString(const Utf8String& property, const Utf8String& text) {
  const std::string_view name(property.GetBuffer(), property.GetByteLength());
  if (ManagedTextIndex(name) < 0) {
    ::Tovi::Controls::TextBox::SetValueFromString(property, text);
    return;
  }
  // The host delivers a reference's text: stored, the reference kept.
  StoreLogProperty(name, std::string_view(text.GetBuffer(), text.GetByteLength()));
}

void LogControl::OnLayoutScaleChanged() {
  TextBox::OnLayoutScaleChanged();
  RefreshTextReferences();
}

void LogControl::RefreshTextReferences() {
  for (std::size_t i = 0; i < kManagedTexts.size(); ++i) {
    // A copy: the store may be asked to replace the reference.
    const std::string reference = references_[i];
    if (!reference.empty()) ResolveAndStore(kManagedTexts[i], reference);
  }
}

bool LogControl::StoreLogProperty(std::string_view name, std::string_view text) {
  if (name == "LinesPerSec") {
    linesPerSecond_ = ReadFloat(text);
  } else if (name == "LinesPerSecHi") {
    fastLinesPerSecond_ = ReadFloat(text);
  } else if (name == "LinesBeginHi") {
    linesBeginFast_ = ::Tovi::ParseInteger(std::string(text).c_str());
  } else if (name == "Categories") {
    categories_ = ParseLogCategories(text);
    categoriesText_ = FormatLogCategories(categories_);
    document_->ResetAndScan();
    OnLogTextChanged();
  } else if (name == "LogFormat") {
    logFormat_ = text;
  } else if (name == "LogFormat2") {
    logFormat2_ = text;
  } else if (name == "IndentHasName" || name == "IndentNoName") {
    const bool named = name == "IndentHasName";
    (named ? indentWithNameText_ : indentWithoutNameText_) = text;
    if (!text.starts_with('@')) {
      (named ? indentWithName_ : indentWithoutName_) = ReadFloat(text);
      indentChanged_ = true;
    }
  } else if (name == "SignalText") {
    signalText_ = text;
  } else if (name == "SignalCommand") {
    if (!signalCommand_.empty()) ::Tovi::Input::RoutedCommand::Release(Utf8String(signalCommand_.c_str()));
    signalCommand_ = text;
    // Kept alive while the control names it.
    if (!signalCommand_.empty())
      ::Tovi::Input::RoutedCommand::GetOrCreate(Utf8String(signalCommand_.c_str()));
  } else if (name == "Action") {
    if (text == kClearAction && module_ != nullptr) {
      document_->Clear();
      OnLogTextChanged();
    }
    // Emptied again, so that the same action can be asked for again.
    action_.clear();
  } else if (name == "Talker") {
    talker_ = text;
  } else if (name == "IsEnableKeyWait") {
    keyWait_ = ::Tovi::ParseBoolean(std::string(text).c_str());
  } else {
    return false;
  }
  return true;
}

std::string LogControl::GetLogProperty(std::string_view name) const {
  if (name == "LinesPerSec") return Decimal(linesPerSecond_);
  if (name == "LinesPerSecHi") return Decimal(fastLinesPerSecond_);
  if (name == "LinesBeginHi") return std::to_string(linesBeginFast_);
  if (name == "Categories") return categoriesText_;
  if (name == "LogFormat") return logFormat_;
  if (name == "LogFormat2") return logFormat2_;
  if (name == "IndentHasName") return indentWithNameText_;
  if (name == "IndentNoName") return indentWithoutNameText_;
  if (name == "SignalText") return signalText_;
  if (name == "SignalCommand") return signalCommand_;
  if (name == "Action") return action_;
  if (name == "Talker") return talker_;
  if (name == "IsEnableKeyWait") return keyWait_ ? "True" : "False";
  return {};
}

// --- the frame ---

void LogControl::OnTimer(int) {
  Tick();
}

void LogControl::Tick() {
  // Nothing while the control is not shown in the desktop's tree (outside
  // one, or it or a parent hidden): its log waits, unread, until it is.
  if (destroying_ || !IsVisible()) return;
  if (indentChanged_) {
    indentChanged_ = false;
    document_->SetIndents(indentWithName_, indentWithoutName_);
    return;
  }
  bool attached = false;
  if (module_ == nullptr) {
    module_ = services_.GetLogEntries();
    if (module_ == nullptr) return;
    document_->AttachLogModule(module_);
    attached = true;
  }
  const bool changed = document_->Update(pageStart_, GetLinesPerPage());
  if (changed || attached) {
    auto& viewer = GetScrollViewer();
    if (!following_ && viewer.GetVerticalOffset() + viewer.GetViewportHeight() >= viewer.GetExtentHeight()) {
      following_ = true;
    }
    AfterChange();
  }
  FollowStep();
}

void LogControl::AfterChange() {
  OnLogTextChanged();
  pageStart_ = std::max(document_->GetWaitLine() - GetLinesPerPage(), 0);
  ShowWaitCursor(document_->GetWaitCount() > 0);
}

void LogControl::ShowWaitCursor(bool visible) {
  waitCursorVisible_ = visible;
  waitCursor_->SetVisibility(visible ? ::Tovi::Visibility::Visible : ::Tovi::Visibility::Hidden);
}

void LogControl::FollowStep() {
  if (!following_ || GetSelectionStart() >= 0) return;
  auto& viewer = GetScrollViewer();
  const float offset = viewer.GetVerticalOffset();
  const float viewport = viewer.GetViewportHeight();
  const float extent = viewer.GetExtentHeight();
  float speed = linesPerSecond_;
  if (fastUntil_ != 0) {
    if (static_cast<std::uint32_t>(fastUntil_) >= wrap_->GetLineCount() ||
        wrap_->GetLineFromY(offset + viewport) >= fastUntil_) {
      fastUntil_ = 0;
    } else {
      speed = fastLinesPerSecond_;
    }
  }
  if (fastUntil_ == 0) {
    const std::int32_t end = wrap_->GetLineFromY(extent);
    if (end - wrap_->GetLineFromY(offset + viewport) >= linesBeginFast_) {
      fastUntil_ = end;
      speed = fastLinesPerSecond_;
    }
  }
  const ::Tovi::Threading::ClockTime now = ::Tovi::Threading::Timer::GetCurrentTime();
  if (extent > offset + viewport && now - lastFollowStep_ >= kFollowStepInterval) {
    const float step =
        GetLineHeight() * static_cast<float>(kFollowStepInterval) * speed / kMillisecondsPerSecond;
    viewer.ScrollToVerticalOffset(std::min(offset + step, extent - viewport));
    lastFollowStep_ = now;
  }
}

void LogControl::FollowToEnd() {
  if (!following_) return;
  auto& viewer = GetScrollViewer();
  viewer.ScrollToVerticalOffset(viewer.GetExtentHeight() - viewer.GetViewportHeight());
}

// --- key presses and commands ---

bool LogControl::AcknowledgeOnce(std::int32_t parameter) {
  if (module_ == nullptr) return false;
  if (!document_->Acknowledge(pageStart_, GetLinesPerPage(), parameter)) return false;
  OnLogTextChanged();
  pageStart_ = std::max(document_->GetWaitLine() - GetLinesPerPage(), 0);
  if (document_->GetWaitCount() == 0) ShowWaitCursor(false);
  ++pressedKeys_;
  ExecuteOnSelf(std::string(kPressedKey), 0);
  return true;
}

bool LogControl::ExecuteLogCommand(const std::string& name, const Element::LogCommandParam& param) {
  if (name == kPressKey) return AcknowledgeOnce(param.value);
  if (name == kPressKeyCancel) {
    bool handled = false;
    // Every pending wait at once: acknowledge, let the output catch up and
    // wait again, until nothing waits or a round no longer moves the output
    // on.
    while (document_->GetWaitCount() > 0) {
      const std::uint32_t cursor = document_->GetDisplayCursor();
      const std::int32_t appended = document_->GetLastAppendedLine();
      const std::int32_t waits = document_->GetWaitCount();
      if (!AcknowledgeOnce(param.value)) break;
      handled = true;
      Tick();
      if (document_->GetDisplayCursor() == cursor && document_->GetLastAppendedLine() == appended &&
          document_->GetWaitCount() >= waits) {
        break;
      }
    }
    return handled;
  }
  return false;
}

void LogControl::OnExecuted(::Tovi::RoutedEventArgs& args) {
  TextBox::OnExecuted(args);
  auto* executed = dynamic_cast<::Tovi::ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr) return;
  const std::string_view name = executed->command->GetCommandName();
  if (name == kLineUp) {
    following_ = false;
    fastUntil_ = 0;
  }
  if (args.IsHandled()) return;
  if (name == kPressKey || name == kPressKeyCancel) {
    if (ExecuteLogCommand(std::string(name), Element::LogCommandParam{})) args.handled = 1;
  } else if (name == kOperate) {
    services_.ExecuteContainerCommand(std::string(kContainerPressKey));
  }
}

void LogControl::ExecuteOnSelf(const std::string& name, std::int32_t value) {
  ::Tovi::Input::RoutedCommand* command = ::Tovi::Input::RoutedCommand::Find(std::string_view(name));
  if (command == nullptr) return;
  ::Tovi::Input::CommandParameter parameter;
  parameter.kind = ::Tovi::Input::CommandParameter::kKindOneInteger;
  parameter.value1 = value;
  ::Tovi::Input::ElementCommandTarget target(*this);
  command->Execute(parameter, &target, nullptr);
}

// --- what the document asks ---

std::array<float, 4> LogControl::GetTextColour() const {
  return ColourOf(GetForeground());
}

std::array<float, 4> LogControl::GetEdgeColour() const {
  return ColourOf(GetFontEdgeColor());
}

std::int64_t LogControl::GetLogTime() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void LogControl::OnLogSignal(std::int32_t position, std::string_view) {
  if (!signalCommand_.empty()) ExecuteOnSelf(signalCommand_, position);
}

void LogControl::OnLogTextChanged() {
  const ::Tovi::RoutedEvent* event = ::Tovi::RoutedEvents::Get(::Tovi::RoutedEventId::TextChanged);
  ::Tovi::RoutedEventArgs args(event);
  args.source = this;
  args.originalSource = this;
  if (event == nullptr) {
    OnTextChanged(args);
    return;
  }
  RaiseEvent(args, this);
}

void LogControl::OnSignalAcknowledged() {
  services_.ExecuteContainerCommand(std::string(kContainerWait));
}

// --- drawing ---

void LogControl::DrawLine(::Tovi::DrawingContext& context, std::uint32_t line,
                          const ::Tovi::Media::TextFormat& format, const ::Tovi::Point& origin,
                          const ::Tovi::Media::Color& color, const ::Tovi::Media::Color& edge) {
  if (wrap_->GetLastPosition() == 0 || line >= wrap_->GetLineCount()) return;
  const std::int32_t waitLine = document_->GetWaitLine();
  if (waitLine >= 0 && static_cast<std::int64_t>(line) >= waitLine) return;
  LogAttribute* start = document_->GetDisplayAttribute(static_cast<std::int32_t>(line) - 1);
  float indent = 0.0f;
  const std::int32_t lineStart = wrap_->GetLineStart(line);
  const std::int32_t source =
      lineStart < 0 ? -1 : document_->GetLineFromPosition(static_cast<std::uint32_t>(lineStart));
  if (source >= 0) {
    const std::int32_t sourceStart = document_->GetLineStart(static_cast<std::uint32_t>(source));
    if (sourceStart >= 0 && sourceStart != lineStart) {
      std::string text;
      bool hasName = false;
      if (document_->FormatLine(static_cast<std::uint32_t>(source), text, hasName)) {
        indent = (hasName ? indentWithName_ : indentWithoutName_) * GetLineHeight() / 100.0f;
      }
    }
  }
  const ::Tovi::Media::FormattedText run(wrap_->GetLineText(line), format, start);
  context.DrawText(run, ::Tovi::Point{origin.x + indent, origin.y},
                   ::Tovi::Size{kLineDrawLimit, kLineDrawLimit}, {color.a, color.r, color.g, color.b},
                   {edge.a, edge.r, edge.g, edge.b});
}

::Tovi::Size LogControl::GetTextSize() const {
  const float width = wrap_->GetMaxLineWidth();
  const std::int32_t waitLine = document_->GetWaitLine();
  if (document_->GetWaitCount() > 0 && waitLine >= 0) {
    // Nothing below the wait line can be scrolled into view.
    return ::Tovi::Size{width, wrap_->GetLineTop(static_cast<std::uint32_t>(waitLine)) -
                                   static_cast<float>(GetFontHeightSpacing())};
  }
  return ::Tovi::Size{width, wrap_->GetTextHeight()};
}

}  // namespace Application::Main::ToviInterface
