#pragma once

// The screenshot the environment variable CORVANE_SCREENSHOT asks for: the
// result screen, saved once as a PNG file when the scene thread has drawn it
// in full. The pixels are the picture the frame presents: the swap chain's
// back buffer, where the scene's composition target ends up at the end of a
// frame, read back through the device (GetRenderTargetData into a
// system-memory surface), so the same path serves the drawing device,
// headless or on a display, and the recording device.
//
// The back buffer holds the previous frame when a frame's overlays are
// drawn (the composition into it comes later), and a render thread draws a
// frame after the scene thread has recorded it. So the capture waits until
// the result screen has been complete in two frames in a row, and the
// caller lets the render thread finish what it was given first.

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

  static constexpr int kCompleteFramesBeforeCapture = 2;

  // A file is asked for and has not been written yet.
  bool IsPending() const { return !path_.empty() && !taken_; }
  // Called once a frame with whether the result screen was drawn in full in
  // it; true when the picture in the back buffer is such a frame.
  bool IsDue(bool resultScreenComplete);
  // Reads the back buffer of the device's first swap chain and writes it as
  // PNG. One attempt: a failure says why once on the debugger output and the
  // standard error and is not retried. True when the file was written.
  bool Capture(Platform::D3D9::IDirect3DDevice9* device);
  const std::string& GetPath() const { return path_; }

 private:
  void Say(const std::string& text) const;

  std::string path_;
  bool taken_ = false;
  int completeFrames_ = 0;
};

}  // namespace Application::Scene
