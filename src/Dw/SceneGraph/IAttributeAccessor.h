#pragma once

namespace YORB::Ulka::Engine::Dw::SceneGraph {

// Named channels of a node or joint, read and written by text ("tx", "rx",
// "quat", ...). Channel names are compared as whole texts.
class IAttributeAccessor {
 public:
  virtual ~IAttributeAccessor() = default;
  virtual const char* GetName() const = 0;
  virtual const char* GetParentName() const = 0;
  virtual bool GetFloat(const char* channel, float* out) const = 0;
  virtual bool SetFloat(const char* channel, float value) = 0;
  virtual bool GetInteger(const char* channel, int* out) const = 0;
  virtual bool GetQuaternionAddress(const char* channel, float** out) = 0;
  virtual bool GetVectorAddress(const char* channel, float** out) = 0;
  virtual bool GetFloatAddress(const char* channel, float** out) = 0;
  virtual float* GetInitialTranslation() = 0;
  virtual float* GetInitialRotation() = 0;
  virtual float* GetInitialScale() = 0;
  virtual int GetUserValue() const = 0;
};

// The channel names the animation runtime binds, in its table order.
inline constexpr const char* kAnimationChannelNames[14] = {"tx", "ty", "tz", "rx", "ry", "rz", "sx",
                                                           "sy", "sz", "qx", "qy", "qz", "qw", "qrot"};

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
