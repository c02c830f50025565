#include "Application/Main/ToviInterface/CustomControl/LabelControls.h"

#include <cstdlib>
#include <string>

#include "Application/Main/ToviInterface/CustomControl/LabelFormats.h"
#include "Application/Main/ToviInterface/CustomControl/NetworkStatus.h"
#include "Component/source/Tovi/Media/Color.h"

namespace Application::Main::ToviInterface::CustomControl {

using Tovi::Threading::Timer;
using Tovi::Threading::TimerCallback;
using Yorb::Misc::Utf8String;

namespace {

constexpr Tovi::Media::Color kNormalForeground{1.0F, 0.953F, 0.953F, 0.953F};
constexpr Tovi::Media::Color kAlertForeground{1.0F, 0.898F, 0.4783F, 0.2706F};
constexpr Tovi::Media::Color kFontEdge{1.0F, 0.149F, 0.149F, 0.149F};
constexpr Tovi::Threading::ClockTime kMillisecondsPerSecond = 1000;
constexpr Tovi::Threading::ClockTime kBlinkOff = 500;
constexpr const char* kNullStyle = "LAB_null";

template <class Owner>
std::unique_ptr<Timer> MakeTimer(Owner* owner, void (Owner::*tick)(int), Tovi::Threading::ClockTime period) {
  return std::make_unique<Timer>(std::make_unique<TimerCallback<Owner>>(owner, tick), 0, 0, period);
}

Utf8String LabelText(const std::string& text) {
  return Utf8String(text.data(), static_cast<int>(text.size()));
}

// An attached property's text; empty when the object has none.
std::string AttachedText(const Tovi::DependencyObject& object, const char* name) {
  Utf8String text;
  if (!object.GetValueAsString(name, text)) {
    return {};
  }
  return std::string(text.GetBuffer(), text.GetByteLength());
}

}  // namespace

DateLabel::DateLabel(const CustomControlContext& context)
    : context_(context), timer_(MakeTimer(this, &DateLabel::Refresh, kPeriod)) {}

DateLabel::~DateLabel() {
  timer_.reset();
}

void DateLabel::Refresh(int /*userData*/) {
  SetContentText(LabelText(context_.network != nullptr ? FormatWorldDate(context_.network->GetServerTime())
                                                       : std::string(kDatePlaceholder)));
}

ClockLabel::ClockLabel(const CustomControlContext& context)
    : context_(context), timer_(MakeTimer(this, &ClockLabel::Refresh, kPeriod)) {}

ClockLabel::~ClockLabel() {
  timer_.reset();
}

void ClockLabel::Refresh(int /*userData*/) {
  SetContentText(LabelText(context_.network != nullptr ? FormatWorldClock(context_.network->GetServerTime())
                                                       : std::string(kClockPlaceholder)));
}

TimerLabel::TimerLabel(const CustomControlContext& context)
    : context_(context), timer_(MakeTimer(this, &TimerLabel::Tick, kPeriod)) {
  SetToviStyle(Utf8String(kNullStyle));
}

TimerLabel::~TimerLabel() {
  timer_.reset();
}

void TimerLabel::Tick(int /*userData*/) {
  const double start = std::strtod(AttachedText(*this, "FloatData.Value0").c_str(), nullptr);
  const double limit = std::strtod(AttachedText(*this, "FloatData.Value1").c_str(), nullptr);
  const double threshold = std::strtod(AttachedText(*this, "FloatData.Value2").c_str(), nullptr);
  if (start != start_) {
    start_ = start;
    // A new start counts from 0 again.
    timer_->Start(0, kPeriod);
  }
  const Tovi::Threading::ClockTime elapsed = timer_->GetElapsed();
  const TimerReading reading = ReadTimer(start, limit, threshold, elapsed / kMillisecondsPerSecond);
  SetContentText(LabelText(FormatTimerText(reading.seconds)));
  alert_ = reading.alert;
  SetFontEdgeColor(kFontEdge);
  if (reading.alert) {
    SetForeground(kAlertForeground);
    SetVisibility(elapsed % kMillisecondsPerSecond < kBlinkOff ? Tovi::Visibility::Hidden
                                                               : Tovi::Visibility::Visible);
  } else {
    SetForeground(kNormalForeground);
    SetVisibility(Tovi::Visibility::Visible);
  }
}

ConnectionLabel::ConnectionLabel(const CustomControlContext& context)
    : context_(context), timer_(MakeTimer(this, &ConnectionLabel::Tick, kPeriod)) {
  SetToviStyle(Utf8String(kNullStyle));
}

ConnectionLabel::~ConnectionLabel() {
  timer_.reset();
}

void ConnectionLabel::Tick(int /*userData*/) {
  const std::int32_t mode = std::atoi(AttachedText(*this, "IntData.Value0").c_str());
  const std::int32_t value =
      context_.network != nullptr
          ? ConnectionLabelValue(mode, context_.network->GetRateA(), context_.network->GetRateB())
          : 0;
  SetContentText(LabelText(std::to_string(value)));
}

ConnectionSparkle::ConnectionSparkle(const CustomControlContext& context)
    : context_(context), timer_(MakeTimer(this, &ConnectionSparkle::Tick, kPeriod)) {
  SetSource(Utf8String(kSparkleFile));
}

ConnectionSparkle::~ConnectionSparkle() {
  timer_.reset();
}

void ConnectionSparkle::Tick(int /*userData*/) {
  const std::int32_t state = context_.network != nullptr ? ConnectionState(context_.network->GetRateB(),
                                                                           context_.network->GetEchoTime())
                                                         : ConnectionState(0, 0);
  if (state != state_) {
    state_ = state;
    SetSequence(Utf8String(ConnectionSequence(state)));
  }
}

}  // namespace Application::Main::ToviInterface::CustomControl
