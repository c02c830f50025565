#pragma once

// The labels and the sparkle that refresh themselves from a toolkit timer:
// the world's date and clock, a running timer, a traffic rate and the
// connection quality.

#include <cstdint>
#include <memory>

#include "Application/Main/ToviInterface/CustomControl/CustomControlContext.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/SparkleControl.h"
#include "Component/source/Tovi/Threading/Timer.h"

namespace Application::Main::ToviInterface::CustomControl {

// Month and day of the server time, every 10 s (first at the next timer
// pass); "-/-" without a network module.
class DateLabel final : public Tovi::Controls::Label {
 public:
  static constexpr Tovi::Threading::ClockTime kPeriod = 10000;

  explicit DateLabel(const CustomControlContext& context);
  ~DateLabel() override;

  void Refresh(int userData);

 private:
  CustomControlContext context_;
  std::unique_ptr<Tovi::Threading::Timer> timer_;
};

// Hour and minute of the server time, every second; "--:--" without a
// network module.
class ClockLabel final : public Tovi::Controls::Label {
 public:
  static constexpr Tovi::Threading::ClockTime kPeriod = 1000;

  explicit ClockLabel(const CustomControlContext& context);
  ~ClockLabel() override;

  void Refresh(int userData);

 private:
  CustomControlContext context_;
  std::unique_ptr<Tovi::Threading::Timer> timer_;
};

// A clock counting from "FloatData.Value0" toward "FloatData.Value1" that
// blinks in the alert colour past "FloatData.Value2".
class TimerLabel final : public Tovi::Controls::Label {
 public:
  static constexpr Tovi::Threading::ClockTime kPeriod = 250;

  explicit TimerLabel(const CustomControlContext& context);
  ~TimerLabel() override;

  void Tick(int userData);
  bool IsAlert() const { return alert_; }

 private:
  CustomControlContext context_;
  std::unique_ptr<Tovi::Threading::Timer> timer_;
  double start_ = 0.0;
  bool alert_ = false;
};

// One traffic rate ("IntData.Value0": 0 rate B, 1 rate A) divided by 10.
class ConnectionLabel final : public Tovi::Controls::Label {
 public:
  static constexpr Tovi::Threading::ClockTime kPeriod = 5000;

  explicit ConnectionLabel(const CustomControlContext& context);
  ~ConnectionLabel() override;

  void Tick(int userData);

 private:
  CustomControlContext context_;
  std::unique_ptr<Tovi::Threading::Timer> timer_;
};

// Plays "high", "middle", "low" or "dead" of the connection sparkle file by
// the echo time.
class ConnectionSparkle final : public Tovi::Controls::SparkleControl {
 public:
  static constexpr Tovi::Threading::ClockTime kPeriod = 5000;
  static constexpr const char* kSparkleFile = "system/ingame/connection.le.spk";

  explicit ConnectionSparkle(const CustomControlContext& context);
  ~ConnectionSparkle() override;

  void Tick(int userData);
  std::int32_t GetState() const { return state_; }

 private:
  CustomControlContext context_;
  std::unique_ptr<Tovi::Threading::Timer> timer_;
  // 4 matches no sequence, so the first tick always plays one.
  std::int32_t state_ = 4;
};

}  // namespace Application::Main::ToviInterface::CustomControl
