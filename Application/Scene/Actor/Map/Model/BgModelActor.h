#pragma once

// The scene actor of a background model with its own renderer model
// (BgPlateActor for BGChip, BgObjActor for BGParts instances). Every frame it
// decides from the camera distance whether its model is drawn and writes the
// near and far fade distances. Layouts of kind 0 and 1 are never culled;
// low-detail layouts (kind 4096) follow rules of their own.

#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Map/Model/BgCullingTable.h"
#include "Application/Scene/Actor/Map/Model/ModelPorts.h"

namespace Application::Scene::Actor::Map::Model {

class BgModelActor;

class IBgActorListener {
 public:
  virtual ~IBgActorListener() = default;
  virtual void OnActorReleased(BgModelActor* actor) = 0;
};

class BgModelActor {
 public:
  static constexpr std::int32_t kLowDetailKind = 4096;
  static constexpr std::int32_t kStreamingState = 8;
  static constexpr float kDefaultRange = 128.0f;
  static constexpr float kNoCullingFar = 10000.0f;
  static constexpr float kMinimumNearFade = 0.1f;
  static constexpr float kPlateNearReduction = 32.0f;
  static constexpr float kPlateMinimumNear = 16.0f;

  BgModelActor(std::int32_t kind, IBgCullingView& view);
  virtual ~BgModelActor();
  BgModelActor(const BgModelActor&) = delete;
  BgModelActor& operator=(const BgModelActor&) = delete;

  std::int32_t GetKind() const { return kind_; }
  // The map actor whose camera, focus and distances the culling reads.
  IBgCullingView& GetMapActor() const { return view_; }
  // The layout and block of the drawable's instance; null without them.
  IMapLayoutInfo* GetLayoutManager() const;
  IShareGroupBlock* GetBlock() const;
  // Background actors keep no actor value.
  std::int32_t GetActorValue() const { return 0; }
  bool IsPlate() const;
  void SetListener(IBgActorListener* listener) { listener_ = listener; }
  IBgActorListener* GetListener() const { return listener_; }
  void SetDrawable(LayDefaultModelObject* drawable) {
    drawable_ = drawable;
    RefreshCullingEntry();
  }
  LayDefaultModelObject* GetDrawable() const { return drawable_; }
  void SetModel(std::unique_ptr<IMapModel> model);
  IMapModel* GetModel() const { return model_.get(); }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) {
    visible_ = visible;
    RefreshCullingEntry();
  }
  void SetControllerEnabled(bool enabled) { controllerEnabled_ = enabled; }
  bool IsControllerEnabled() const { return controllerEnabled_; }

  void SetFarDistance(float distance) {
    far_ = distance;
    RefreshCullingEntry();
  }
  void SetNearDistance(float distance) {
    near_ = distance;
    RefreshCullingEntry();
  }
  float GetFarDistance() const { return far_; }
  float GetNearDistance() const { return near_; }
  bool HasFarDistance() const { return far_ != 0.0f; }
  bool HasNearDistance() const { return near_ != 0.0f; }

  // The late-update hook. An actor in its view's culling table is culled by
  // the table's pass instead.
  void LateUpdate() {
    if (table_ == nullptr) UpdateDistanceCulling();
  }
  // The culling table's side: the entry read again from the drawable, the
  // instance and the model (called whenever one of them changes what the
  // culling reads), the box alone, and the entry's new place.
  bool InCullingTable() const { return table_ != nullptr; }
  void RefreshCullingEntry();
  void ReadCullingBox(BgCullingEntry& entry) const;
  // The box alone changed (a share-group member moved or hid its slot): read by the next pass.
  void MarkCullingBoxStale();
  void SetCullingIndex(std::uint32_t index) { cullingIndex_ = index; }
  void ForgetCullingTable() { table_ = nullptr; }
  virtual void UpdateDistanceCulling();
  virtual bool EvaluateLowDetailVisibility();
  virtual bool EvaluateVisibility();
  virtual float ComputeFarDistance();
  virtual float ComputeNearDistance(IMapLayoutInfo* layout);
  virtual bool IsWithinDistance(float distance);
  virtual bool IsBeyondDistance(float distance);
  bool IsFarCullingActive(IMapLayoutInfo* layout) const;
  bool IsNearCullingActive(IMapLayoutInfo* layout) const;

 private:
  IMapLayoutInfo* OwnLayout() const;
  Vector Position() const;
  // |camera to actor - focus to actor|; 0 without camera or focus.
  float CameraDifference() const;
  // Camera to the nearest point of the drawable's world box (0 inside), and
  // the box diagonal; false without a box. Taken once per culling update.
  // The camera's distance to the nearest point of the world box and the
  // square of the box's diagonal (its root is taken only by the near test).
  bool BoxDistance(float& nearest, float& diagonalSquared);
  const BgCullingFrame& Frame() const { return *frame_; }
  // Visibility and fade distances from the far limit; the near limit is
  // asked for only when near culling applies (nearActive).
  template <class NearLimit>
  bool FinishEvaluation(IMapLayoutInfo* layout, float far, bool nearActive, NearLimit nearLimit);

  std::int32_t kind_;
  IBgCullingView& view_;
  BgCullingTable* table_ = nullptr;
  std::uint32_t cullingIndex_ = 0;
  const BgCullingFrame* frame_;
  // The box distance of the running culling update.
  bool inUpdate_ = false, boxKnown_ = false, boxFound_ = false;
  // The drawable's layout, looked up once per culling update.
  IMapLayoutInfo* updateLayout_ = nullptr;
  float nearest_ = 0.0f, diagonalSquared_ = 0.0f;
  IBgActorListener* listener_ = nullptr;
  LayDefaultModelObject* drawable_ = nullptr;
  std::unique_ptr<IMapModel> model_;
  float far_ = 0.0f;
  float near_ = 0.0f;
  bool visible_ = true;
  bool controllerEnabled_ = true;
};

class BgObjActor final : public BgModelActor {
 public:
  static constexpr std::int32_t kKind = 20;
  explicit BgObjActor(IBgCullingView& view) : BgModelActor(kKind, view) {}
};

class BgPlateActor final : public BgModelActor {
 public:
  static constexpr std::int32_t kKind = 21;
  explicit BgPlateActor(IBgCullingView& view) : BgModelActor(kKind, view) {}
};

// Range of a layout: its far distance, 128 when it is none.
float LayoutRange(const IMapLayoutInfo* layout);

}  // namespace Application::Scene::Actor::Map::Model
