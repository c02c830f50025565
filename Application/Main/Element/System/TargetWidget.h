#pragma once

// The target slots the desktop widget's scripts create in the target
// element: each owns a cursor window; all share one lock-on window, which
// the markers record (`TargetMarkers`) keeps with the two form files, read
// once on first use and kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Application/Main/Element/System/TargetWidgetWindow.h"
#include "Application/Main/Element/TargetElement.h"

namespace Application::Main::Element::System {

class TargetMarkers {
 public:
  static constexpr const char* kCursorForm = "\\system\\ingame\\TargetCursor.form";
  static constexpr const char* kLockonForm = "\\system\\ingame\\LockonImage.form";
  static constexpr const char* kCursorAttachPoint = "EID_NAME";
  static constexpr const char* kLockonAttachPoint = "EID_BODY_DYN";

  // Neither is owned; both outlive the markers.
  TargetMarkers(MarkerFormFiles& files, TargetWindowAttachments* attachments);
  ~TargetMarkers();

  // The form texts, read on first use (empty when unreadable).
  const std::string& GetCursorForm();
  const std::string& GetLockonForm();
  TargetWidgetWindow& GetLockonWindow();
  // Sets the lock-on window up once.
  void EnsureLockonWindow();
  TargetWindowAttachments* GetAttachments() const { return attachments_; }
  void SetMargins(float right, float bottom) {
    marginRight_ = right;
    marginBottom_ = bottom;
  }
  float GetMarginRight() const { return marginRight_; }
  float GetMarginBottom() const { return marginBottom_; }

 private:
  const std::string& Read(std::optional<std::string>& slot, const char* path);

  MarkerFormFiles& files_;
  TargetWindowAttachments* attachments_;
  std::optional<std::string> cursorForm_;
  std::optional<std::string> lockonForm_;
  TargetWidgetWindow lockon_;
  float marginRight_ = 0.0f;
  float marginBottom_ = 0.0f;
};

class TargetWidget final : public TargetInfo {
 public:
  explicit TargetWidget(TargetMarkers& markers);

  // TargetInfo: locked shows the lock-on window on this target; unlocked
  // takes it off any target.
  void OnLockChanged(bool locked) override;
  // The cursor follows the slot's new target.
  void OnElementChanged() override;
  void OnDecided() override {}

  TargetWidgetWindow& GetWindow() { return window_; }

 private:
  TargetMarkers& markers_;
  TargetWidgetWindow window_;
};

}  // namespace Application::Main::Element::System
