#pragma once

#include <string>
#include <vector>

#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/Timeline.h"
#include "Component/source/Tovi/Templates/TriggerBase.h"

namespace Tovi::Templates::Testing {

// A timeline that writes what happens to it into a shared log.
class LoggingTimeline final : public Timeline {
 public:
  LoggingTimeline(std::vector<std::string>& log, std::string name) : log_(&log), name_(std::move(name)) {}
  ~LoggingTimeline() override { log_->push_back(name_ + " deleted"); }

  void Begin() override { log_->push_back(name_ + " begin"); }
  void Stop() override { log_->push_back(name_ + " stop"); }
  void Pause() override { log_->push_back(name_ + " pause"); }
  void Resume() override { log_->push_back(name_ + " resume"); }
  void OnChildrenChanged(std::int32_t change) override {
    log_->push_back(name_ + " children " + std::to_string(change));
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// A trigger that logs its destruction.
class LoggingTrigger final : public TriggerBase {
 public:
  LoggingTrigger(std::vector<std::string>& log, std::string name) : log_(&log), name_(std::move(name)) {}
  ~LoggingTrigger() override { log_->push_back(name_ + " deleted"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

}  // namespace Tovi::Templates::Testing
