#pragma once

// What the application polls: one face per device kind. Per main tick, for
// each device: Update, GetState and a copy of the record, Clear (the pad has
// no Clear: its Update rebuilds the state).

#include <cstdint>

namespace Yorb::Input {

struct KeyboardState;
struct MouseState;
struct PadState;
struct PadConfig;

class KeyboardDeviceInterface {
 public:
  virtual ~KeyboardDeviceInterface() = default;
  virtual bool Initialize() = 0;
  virtual void Update() = 0;
  virtual void Finalize() = 0;
  virtual KeyboardState* GetState() = 0;
  virtual void Clear() = 0;
};

class MouseDeviceInterface {
 public:
  virtual ~MouseDeviceInterface() = default;
  virtual bool Initialize() = 0;
  virtual void Update() = 0;
  virtual void Finalize() = 0;
  virtual MouseState* GetState() = 0;
  virtual void Clear() = 0;
};

class PadDeviceInterface {
 public:
  virtual ~PadDeviceInterface() = default;
  virtual bool Initialize(const PadConfig* config) = 0;
  virtual void Update() = 0;
  virtual void Finalize() = 0;
  virtual std::int32_t GetPadCount() = 0;
  // The one state of the selected pad, whatever the index.
  virtual PadState* GetState(std::int32_t index) = 0;
  // pad -1: the selected pad. Strengths 0 to 100.
  virtual void SetVibration(std::int32_t pad, std::int32_t right, std::int32_t left) = 0;
};

}  // namespace Yorb::Input
