#include "Application/Lua/Script/Client/Control/Widget/ResultProcessors.h"

namespace Application::Lua::Script::Client::Control::Widget {

using Component::Lua::GameEngine::ValueAppender;

std::int32_t GetPropertyProcessor::PadTo(int pushed) {
  for (int n = pushed; n < kResultCount; ++n) ValueAppender::AppendNil(results_);
  return 0;
}

std::int32_t GetPropertyProcessor::SetInt(std::int32_t value) {
  ValueAppender::AppendInteger(results_, value);
  return PadTo(1);
}

std::int32_t GetPropertyProcessor::SetBool(bool value) {
  ValueAppender::AppendBoolean(results_, value);
  return PadTo(1);
}

std::int32_t GetPropertyProcessor::SetText(const Yorb::Misc::Utf8String& text) {
  ValueAppender::AppendString(results_, text);
  return PadTo(1);
}

std::int32_t GetPropertyProcessor::SetFloat(float value) {
  ValueAppender::AppendFloat(results_, value);
  return PadTo(1);
}

std::int32_t GetPropertyProcessor::SetFloat2(float x, float y) {
  ValueAppender::AppendFloat(results_, x);
  ValueAppender::AppendFloat(results_, y);
  return PadTo(2);
}

std::int32_t GetPropertyProcessor::SetFloat4(float a, float b, float c, float d) {
  for (float value : {a, b, c, d}) ValueAppender::AppendFloat(results_, value);
  return 0;
}

void GetKeyboardFocusedControlProcessor::ReportNone() {
  ValueAppender::AppendNil(results_);
  ValueAppender::AppendNil(results_);
}

void GetKeyboardFocusedControlProcessor::ReportControl(const Yorb::Misc::Utf8String& control) {
  ValueAppender::AppendNil(results_);
  ValueAppender::AppendString(results_, control);
}

void GetKeyboardFocusedControlProcessor::ReportFormControl(const Yorb::Misc::Utf8String& form,
                                                           const Yorb::Misc::Utf8String& control) {
  ValueAppender::AppendString(results_, form);
  ValueAppender::AppendString(results_, control);
}

}  // namespace Application::Lua::Script::Client::Control::Widget
