#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Application::Main::ToviInterface {

// What the log document reads from and tells the control that owns it.
class LogDocumentHost {
 public:
  LogDocumentHost() = default;
  LogDocumentHost(const LogDocumentHost&) = delete;
  LogDocumentHost& operator=(const LogDocumentHost&) = delete;
  virtual ~LogDocumentHost() = default;

  // Format lists for entries with and without a sender name.
  virtual const std::string& GetLogFormat() const = 0;
  virtual const std::string& GetLogFormatWithoutName() const = 0;
  // Signal tokens separated by ",".
  virtual const std::string& GetSignalText() const = 0;
  // Entry kinds shown; empty shows every entry.
  virtual const std::vector<std::int32_t>& GetCategories() const = 0;
  // Whether signals and full pages stop the output until a key.
  virtual bool IsKeyWaitEnabled() const = 0;
  virtual float GetLogLineHeight() const = 0;
  // The control's own width, which decides whether a narrower wrap width is
  // taken.
  virtual float GetControlWidth() const = 0;
  // Text and edge colour as the control keeps them (alpha, red, green,
  // blue).
  virtual std::array<float, 4> GetTextColour() const = 0;
  virtual std::array<float, 4> GetEdgeColour() const = 0;
  // The clock that paces the output, in milliseconds.
  virtual std::int64_t GetLogTime() const = 0;

  // A new line matched signal token `position`.
  virtual void OnLogSignal(std::int32_t position, std::string_view line) = 0;
  // The sender of the entry formatted last.
  virtual void SetTalker(std::string_view name) = 0;
  // Show the end of the text when following it.
  virtual void FollowToEnd() = 0;
  virtual void ShowWaitCursor(bool visible) = 0;
  virtual void OnLogTextChanged() = 0;
  // A key press released a signal wait.
  virtual void OnSignalAcknowledged() = 0;
};

}  // namespace Application::Main::ToviInterface
