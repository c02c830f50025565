#pragma once

// The screenshot the environment variable CORVANE_SCREENSHOT asks for: the
// result screen, saved once as a PNG file when the scene thread has drawn it
// in full. The pixels come through the device's read-back of the current
// render target (GetRenderTargetData into a system-memory surface), so the
// same path serves the drawing device, headless or on a display, and the
// recording device.

#include <string>

#include "platform/D3D9/D3D9Forward.h"

namespace Application::Scene {

class ResultScreenshot {
 public:
  static constexpr const char kVariable[] = "CORVANE_SCREENSHOT";

  // The file named by CORVANE_SCREENSHOT; none when it is not set.
  static ResultScreenshot FromEnvironment();
  ResultScreenshot() = default;
  explicit ResultScreenshot(std::string path) : path_(std::move(path)) {}

  // A file is asked for and has not been written yet.
  bool IsPending() const { return !path_.empty() && !taken_; }
  // Reads render target 0 of the device back and writes it as PNG. One
  // attempt: a failure says why once on the debugger output and the standard
  // error and is not retried. True when the file was written.
  bool Capture(Platform::D3D9::IDirect3DDevice9* device);
  const std::string& GetPath() const { return path_; }

 private:
  void Say(const std::string& text) const;

  std::string path_;
  bool taken_ = false;
};

}  // namespace Application::Scene
