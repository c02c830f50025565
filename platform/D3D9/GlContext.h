#pragma once

// An OpenGL 3.3 core context made through EGL, with no window and no display
// server: Mesa's surfaceless platform (its software rasteriser when there is
// no GPU). The drawing device renders into its own framebuffer objects, so
// the context never needs a default framebuffer. A context is current on one
// thread at a time; MakeCurrent moves it to the calling thread.

#include <memory>
#include <string>

namespace Platform::D3D9 {

class GlContext {
 public:
  // Null, with the reason in *reason, when EGL or the context cannot be had.
  static std::unique_ptr<GlContext> Create(std::string* reason);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes the context current on the calling thread (a no-op when it is).
  bool MakeCurrent();
  // Releases it from the calling thread.
  void Release();
  // GL_RENDERER, GL_VERSION and GL_VENDOR, read when the context was made.
  const std::string& Renderer() const { return renderer_; }
  const std::string& Version() const { return version_; }
  const std::string& Vendor() const { return vendor_; }
  // The largest point size GL draws.
  float MaxPointSize() const { return maxPointSize_; }
  // Whether GL filters anisotropically (ARB/EXT_texture_filter_anisotropic).
  bool Anisotropic() const { return anisotropic_; }

 private:
  GlContext() = default;

  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  std::string renderer_;
  std::string version_;
  std::string vendor_;
  float maxPointSize_ = 1.0f;
  bool anisotropic_ = false;
};

// Whether a drawing context can be made here (tried once per process).
bool GlDrawingAvailable(std::string* reason = nullptr);

}  // namespace Platform::D3D9
