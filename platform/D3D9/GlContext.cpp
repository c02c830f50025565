#include "platform/D3D9/GlContext.h"

#include <algorithm>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <mutex>
#include <string_view>

#include "platform/D3D9/GlApi.h"

namespace Platform::D3D9 {

namespace {

std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof(code), "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code + ")";
}

bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::string all = std::string(" ") + list + " ";
  return all.find(std::string(" ") + name + " ") != std::string::npos;
}

// One EGL display for the process: initialising and terminating Mesa's
// display per device would cost a driver load each time.
struct SharedDisplay {
  std::mutex mutex;
  EGLDisplay display = EGL_NO_DISPLAY;
  std::string failure;
  bool tried = false;
};

SharedDisplay& Shared() {
  static SharedDisplay shared;
  return shared;
}

EGLDisplay OpenDisplay(std::string* reason) {
  SharedDisplay& s = Shared();
  std::lock_guard guard(s.mutex);
  if (!s.tried) {
    s.tried = true;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      s.failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    } else {
      auto getPlatformDisplay =
          reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
      EGLDisplay display =
          getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
      EGLint major = 0, minor = 0;
      if (display == EGL_NO_DISPLAY)
        s.failure = EglError("eglGetPlatformDisplayEXT(surfaceless)");
      else if (!eglInitialize(display, &major, &minor))
        s.failure = EglError("eglInitialize");
      else
        s.display = display;
    }
  }
  if (s.display == EGL_NO_DISPLAY && reason) *reason = s.failure;
  return s.display;
}

// The context this thread made current through a GlContext. EGL knows it
// too, but asking (eglGetCurrentContext) goes through libglvnd, which calls
// getpid on every call to notice a fork; the device asks before every call
// it forwards. Every make-current of the program goes through GlContext.
thread_local void* t_currentContext = nullptr;

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(std::string* reason) {
  std::string failure;
  EGLDisplay display = OpenDisplay(&failure);
  if (display == EGL_NO_DISPLAY) {
    if (reason) *reason = failure;
    return nullptr;
  }
  if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    if (reason) *reason = "EGL display cannot make a context current without a surface";
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_API)) {
    if (reason) *reason = EglError("eglBindAPI(OpenGL)");
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    if (reason) *reason = EglError("eglCreateContext(OpenGL 3.3 core)");
    return nullptr;
  }
  std::unique_ptr<GlContext> result(new GlContext);
  result->display_ = display;
  result->context_ = context;
  if (!result->MakeCurrent()) {
    if (reason) *reason = EglError("eglMakeCurrent");
    return nullptr;
  }
  const auto text = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  result->renderer_ = text(GL_RENDERER);
  result->version_ = text(GL_VERSION);
  result->vendor_ = text(GL_VENDOR);
  // The point sizes GL draws (aliased points: core GL's only kind).
  GLfloat range[2] = {1.0f, 1.0f};
  glGetFloatv(GL_POINT_SIZE_RANGE, range);
  result->maxPointSize_ = std::max(range[1], 1.0f);
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    const std::string_view extension = name ? reinterpret_cast<const char*>(name) : "";
    if (extension == "GL_ARB_texture_filter_anisotropic" || extension == "GL_EXT_texture_filter_anisotropic")
      result->anisotropic_ = true;
  }
  return result;
}

GlContext::~GlContext() {
  if (context_) {
    Release();
    eglDestroyContext(display_, context_);
  }
}

bool GlContext::MakeCurrent() {
  if (t_currentContext == context_) return true;
  if (eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) != EGL_TRUE) {
    // A failed switch may have left another context current (or none).
    t_currentContext = eglGetCurrentContext();
    return false;
  }
  t_currentContext = context_;
  return true;
}

void GlContext::Release() {
  if (t_currentContext != context_) return;
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  t_currentContext = nullptr;
}

bool GlDrawingAvailable(std::string* reason) {
  static std::once_flag once;
  static bool available = false;
  static std::string failure;
  std::call_once(once, [] {
    std::unique_ptr<GlContext> probe = GlContext::Create(&failure);
    available = probe != nullptr;
  });
  if (!available && reason) *reason = failure;
  return available;
}

}  // namespace Platform::D3D9
