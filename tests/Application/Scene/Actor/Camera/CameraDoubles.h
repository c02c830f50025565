#pragma once

// A scripted camera actor and characters for the camera contexts: the
// stick, buttons and zoom are set per frame, characters are plain records,
// and the collision answers come from a list of axis-aligned walls (a
// segment or a swept sphere that crosses a wall's plane inside its bounds
// hits it, with the wall's normal, when the normal faces the start).

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "Application/Scene/Actor/Camera/CameraContextHost.h"

namespace Application::Scene::Actor::Camera::Testing {

inline Vector P(float x, float y, float z) {
  return Vector{x, y, z, 1.0f};
}

class CharacterDouble : public ICameraCharacter {
 public:
  Vector position = P(0, 0, 0);
  float yaw = 0.0f;
  Vector headOffset = P(0, 1.6f, 0);
  // Body point = position + (0, bodyBase + bodySpan x fraction, 0).
  float bodyBase = 1.0f;
  float bodySpan = 0.0f;
  Vector faceOffset = P(0, 1.5f, 0);
  Vector lockOnOffset = P(0, 1.0f, 0);
  std::int32_t turnInput = 0;
  bool takesYaw = false;
  bool keepsDistance = false;
  std::int32_t movementKind = 0;
  bool boundToCut = false;
  std::vector<float> headings;

  Vector GetPosition() const override { return position; }
  float GetYaw() const override { return yaw; }
  Vector GetHeadPosition() const override { return Offset(headOffset); }
  Vector GetBodyPoint(float fraction) const override {
    return P(position.x, position.y + bodyBase + bodySpan * fraction, position.z);
  }
  Vector GetFacePoint() const override { return Offset(faceOffset); }
  Vector GetLockOnPoint() const override { return Offset(lockOnOffset); }
  std::int32_t GetTurnInput() const override { return turnInput; }
  bool LetsCameraTakeYaw() const override { return takesYaw; }
  bool KeepsCameraDistance() const override { return keepsDistance; }
  std::int32_t GetMovementKind() const override { return movementKind; }
  bool IsBoundToCut() const override { return boundToCut; }
  void SetHeading(float y) override { headings.push_back(y); }

 private:
  Vector Offset(const Vector& o) const { return P(position.x + o.x, position.y + o.y, position.z + o.z); }
};

// A wall: the plane axis = value, limited to [low, high] on the other two axes.
struct Wall {
  int axis;  // 0 x, 1 y, 2 z
  float value;
  float low[2];
  float high[2];
};

class CameraHostDouble : public ICameraContextHost {
 public:
  CameraInput input;
  ICameraCharacter* target = nullptr;
  ICameraCharacter* lockOn = nullptr;
  std::vector<Wall> walls;
  int segmentQueries = 0;
  int sweepQueries = 0;

  CameraInput& GetCameraInput() override { return input; }
  ICameraCharacter* GetTargetActor() override { return target; }
  ICameraCharacter* FindActor(std::uint32_t id) override { return id == findId ? target : nullptr; }
  ICameraCharacter* GetLockOnTarget() override { return lockOn; }
  bool RaycastScene(const Vector& from, const Vector& to, Vector& hit, Vector& normal) override {
    ++segmentQueries;
    return Cast(from, to, 0.0f, hit, normal);
  }
  bool SweepSphereScene(const Vector& from, const Vector& to, float radius, Vector& hit,
                        Vector& normal) override {
    ++sweepQueries;
    return Cast(from, to, radius, hit, normal);
  }

  std::uint32_t findId = 0xC1000001u;

 private:
  bool Cast(const Vector& from, const Vector& to, float radius, Vector& hit, Vector& normal) const {
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    std::optional<float> best;
    for (const Wall& w : walls) {
      const float side = a[w.axis] - w.value;
      if (std::fabs(side) <= radius) continue;  // starts inside: the sweep ignores it
      const float plane = w.value + (side > 0 ? radius : -radius);
      const float d = b[w.axis] - a[w.axis];
      if (d == 0.0f) continue;
      const float t = (plane - a[w.axis]) / d;
      if (t < 0.0f || t > 1.0f) continue;
      bool inside = true;
      int k = 0;
      for (int axis = 0; axis < 3; ++axis) {
        if (axis == w.axis) continue;
        const float p = a[axis] + (b[axis] - a[axis]) * t;
        inside = inside && p >= w.low[k] && p <= w.high[k];
        ++k;
      }
      if (!inside || (best && *best <= t)) continue;
      best = t;
      float n[3] = {0, 0, 0};
      n[w.axis] = side > 0 ? 1.0f : -1.0f;
      // The hit point is the touching sphere's centre moved onto the wall.
      float p[3];
      for (int axis = 0; axis < 3; ++axis) p[axis] = a[axis] + (b[axis] - a[axis]) * t - n[axis] * radius;
      hit = P(p[0], p[1], p[2]);
      normal = Vector{n[0], n[1], n[2], 0.0f};
    }
    return best.has_value();
  }
};

}  // namespace Application::Scene::Actor::Camera::Testing
