#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/Cut/Plugins/Curves/CurveSource.h"
#include "src/Cut/Plugins/Listeners/CameraRecords.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

class CameraResourceNode;

// Byte layout of cut camera data.
namespace CameraData {
inline constexpr std::size_t kHeaderLengthOffset = 14;
inline constexpr std::size_t kSwitchColumnOffset = 54;
inline constexpr std::size_t kTimeOffsetOffset = 60;
inline constexpr std::size_t kCurveSizeOffset = 88;
inline constexpr std::size_t kTableOffsetOffset = 92;
inline constexpr std::size_t kTableBase = 80;
inline constexpr std::size_t kCurveDataOffset = 96;
inline constexpr std::size_t kTableHeaderSize = 16;
inline constexpr std::size_t kTableCountOffset = 6;
inline constexpr std::size_t kEntrySize = 80;
inline constexpr std::size_t kVerticalApertureOffset = 32;
inline constexpr std::size_t kHorizontalApertureOffset = 36;
inline constexpr std::size_t kNearOffset = 40;
inline constexpr std::size_t kFarOffset = 44;
inline constexpr std::size_t kChainCountOffset = 48;   // A, B, C: int8 each
inline constexpr std::size_t kChainListOffset = 52;    // A, B, C: int32 each, from the table
inline constexpr std::size_t kFocalColumnOffset = 64;  // uint16
inline constexpr std::size_t kRollColumnOffset = 66;   // uint16
}  // namespace CameraData

// An animated cut camera evaluated from camera data: at a time it picks the
// active camera entry, evaluates its lens and its three node chains and
// keeps the result; listeners hear when the active camera changes.
//
// Every offset, count and column of the data is checked against the data
// and its curves: a camera index outside the table leaves the camera as it
// was, a chain list or column outside the data is not used.
class CameraObject {
 public:
  class IEventListener {
   public:
    virtual void OnCameraSwitched(std::int32_t time, const CameraParameter* current,
                                  const CameraParameter* previous) = 0;
    virtual ~IEventListener() = default;
  };

  static constexpr float kDegreesToRadians = 0.017453292f;
  static constexpr float kRadiansToDegrees = 57.29578f;

  CameraObject(CameraResourceNode* node, Memory::Alternative::IHandle* block);
  ~CameraObject();
  CameraObject(const CameraObject&) = delete;
  CameraObject& operator=(const CameraObject&) = delete;

  // Locates the camera block and table and makes the curve node (once).
  // False when the data does not hold them.
  bool Setup();
  bool IsReady() const { return ready_; }
  void Update(std::int32_t time);

  void AddListener(IEventListener* listener);
  void RemoveListener(IEventListener* listener);

  std::int32_t GetCameraIndex() const { return index_; }
  const CameraParameter& GetParameter() const { return current_; }
  const Math::Vector& GetEye() const { return current_.eye; }
  const Math::Vector& GetTarget() const { return current_.target; }
  const Math::Vector& GetUpPoint() const { return current_.upPoint; }
  float GetAspect() const;
  float GetNear() const { return current_.nearDistance; }
  float GetFar() const { return current_.farDistance; }
  float GetRoll() const { return current_.roll; }
  float GetFieldOfView() const;  // vertical, degrees
  // The up vector turned about the view direction by -roll.
  Math::Vector GetRolledUp() const;
  static Math::Vector RolledUp(const Math::Vector& eye, const Math::Vector& target,
                               const Math::Vector& upPoint, float roll);
  Math::Matrix GetViewMatrix() const;
  Math::Matrix GetProjectionMatrix() const;
  void SetEyeOffset(const Math::Vector& offset) { eyeOffset_ = offset; }
  void SetTargetOffset(const Math::Vector& offset) { targetOffset_ = offset; }
  CameraResourceNode* GetNode() const { return node_.Get(); }

 private:
  const std::uint8_t* Data() const;
  std::size_t Size() const;
  const CurveList* Track(std::uint32_t column) const;
  // Column i of a chain list inside the data; false when outside it.
  bool Column(std::size_t list, std::int32_t node, std::uint16_t* out) const;

  Dw::SceneGraph::Held<CameraResourceNode> node_;
  CurveSource curves_;
  bool ready_ = false;
  std::size_t block_ = 0;  // offsets from the data start
  std::size_t table_ = 0;
  std::int32_t count_ = 0;
  std::int32_t index_ = -1;
  CameraParameter current_;
  CameraParameter previous_;
  std::vector<IEventListener*> listeners_;
  Math::Vector eyeOffset_{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector targetOffset_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace YORB::Ulka::Engine::Cut::Plugins
