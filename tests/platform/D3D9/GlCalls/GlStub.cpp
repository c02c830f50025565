#include "GlStub.h"

#ifndef EGL_EGLEXT_PROTOTYPES
#define EGL_EGLEXT_PROTOTYPES 1
#endif
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>

#include "platform/D3D9/GlApi.h"

namespace Platform::D3D9::GlStub {
namespace {

#define CORVANE_GL_STUB_FUNCTIONS      \
  X(eglBindAPI)                        \
  X(eglCreateContext)                  \
  X(eglDestroyContext)                 \
  X(eglGetCurrentContext)              \
  X(eglGetError)                       \
  X(eglGetPlatformDisplayEXT)          \
  X(eglGetProcAddress)                 \
  X(eglInitialize)                     \
  X(eglMakeCurrent)                    \
  X(eglQueryString)                    \
  X(glActiveTexture)                   \
  X(glAttachShader)                    \
  X(glBeginQuery)                      \
  X(glBindAttribLocation)              \
  X(glBindBuffer)                      \
  X(glBindFramebuffer)                 \
  X(glBindSampler)                     \
  X(glBindTexture)                     \
  X(glBindVertexArray)                 \
  X(glBlendColor)                      \
  X(glBlendEquationSeparate)           \
  X(glBlendFuncSeparate)               \
  X(glBlitFramebuffer)                 \
  X(glBufferData)                      \
  X(glCheckFramebufferStatus)          \
  X(glClear)                           \
  X(glClearColor)                      \
  X(glClearDepth)                      \
  X(glClearStencil)                    \
  X(glColorMask)                       \
  X(glCompileShader)                   \
  X(glCompressedTexImage2D)            \
  X(glCompressedTexImage3D)            \
  X(glCreateProgram)                   \
  X(glCreateShader)                    \
  X(glCullFace)                        \
  X(glDeleteBuffers)                   \
  X(glDeleteFramebuffers)              \
  X(glDeleteProgram)                   \
  X(glDeleteQueries)                   \
  X(glDeleteSamplers)                  \
  X(glDeleteShader)                    \
  X(glDeleteTextures)                  \
  X(glDeleteVertexArrays)              \
  X(glDepthFunc)                       \
  X(glDepthMask)                       \
  X(glDepthRange)                      \
  X(glDisable)                         \
  X(glDisableVertexAttribArray)        \
  X(glDrawArrays)                      \
  X(glDrawBuffers)                     \
  X(glDrawElements)                    \
  X(glDrawElementsInstancedBaseVertex) \
  X(glEnable)                          \
  X(glEnableVertexAttribArray)         \
  X(glEndQuery)                        \
  X(glFinish)                          \
  X(glFlush)                           \
  X(glFramebufferTexture2D)            \
  X(glFrontFace)                       \
  X(glGenBuffers)                      \
  X(glGenFramebuffers)                 \
  X(glGenQueries)                      \
  X(glGenSamplers)                     \
  X(glGenTextures)                     \
  X(glGenVertexArrays)                 \
  X(glGetError)                        \
  X(glGetFloatv)                       \
  X(glGetIntegerv)                     \
  X(glGetProgramInfoLog)               \
  X(glGetProgramiv)                    \
  X(glGetQueryObjectuiv)               \
  X(glGetShaderInfoLog)                \
  X(glGetShaderiv)                     \
  X(glGetString)                       \
  X(glGetStringi)                      \
  X(glGetUniformLocation)              \
  X(glLinkProgram)                     \
  X(glPixelStorei)                     \
  X(glPolygonMode)                     \
  X(glPointParameteri)                 \
  X(glPolygonOffset)                   \
  X(glProvokingVertex)                 \
  X(glReadBuffer)                      \
  X(glReadPixels)                      \
  X(glSamplerParameterf)               \
  X(glSamplerParameterfv)              \
  X(glSamplerParameteri)               \
  X(glScissor)                         \
  X(glShaderSource)                    \
  X(glStencilFuncSeparate)             \
  X(glStencilMask)                     \
  X(glStencilOpSeparate)               \
  X(glTexImage2D)                      \
  X(glTexImage2DMultisample)           \
  X(glTexImage3D)                      \
  X(glTexParameteri)                   \
  X(glTexParameteriv)                  \
  X(glTexSubImage2D)                   \
  X(glUniform1f)                       \
  X(glUniform1i)                       \
  X(glUniform1iv)                      \
  X(glUniform2f)                       \
  X(glUniform4f)                       \
  X(glUniform4fv)                      \
  X(glUniform4iv)                      \
  X(glUniformMatrix4fv)                \
  X(glUseProgram)                      \
  X(glVertexAttrib4f)                  \
  X(glVertexAttribDivisor)             \
  X(glVertexAttribPointer)             \
  X(glViewport)

enum class Function : int {
#define X(name) name,
  CORVANE_GL_STUB_FUNCTIONS
#undef X
      kCount
};

constexpr const char* kNames[] = {
#define X(name) #name,
    CORVANE_GL_STUB_FUNCTIONS
#undef X
};

// What Mesa's software rasteriser offers beyond GL 3.3 that the device asks for.
constexpr const char* kExtensions[] = {"GL_EXT_texture_filter_anisotropic", "GL_EXT_texture_sRGB_decode"};
constexpr GLint kMaxSamples = 4;
constexpr GLfloat kMaxAnisotropy = 16.0f;
constexpr GLfloat kMaxPointSize = 255.0f;

// What noting a call touches, kept apart from the rest and constant
// initialised, so that a call costs an increment: the stand-in's counting is
// not the device's cost the benchmarks measure.
struct CallCounts {
  std::array<std::uint64_t, static_cast<std::size_t>(Function::kCount)> counts{};
  bool logging = false;
};

CallCounts& Counts() {
  static CallCounts counts;
  return counts;
}

struct StandIn {
  int display = 0;  // addresses stand for the EGL display and context
  int context = 0;
  std::vector<Function> log;
  GLuint lastName = 0;
  std::map<GLuint, std::string> sources;           // shader text by shader name
  std::map<GLuint, std::vector<GLuint>> programs;  // attached shaders by program name
  GLint lastLocation = -1;
  bool failUploads = false;  // texture images are refused
  GLenum pendingError = GL_NO_ERROR;
};

StandIn& Stand() {
  static StandIn stand;
  return stand;
}

thread_local EGLContext tCurrent = EGL_NO_CONTEXT;

bool IsGlCall(Function function) {
  return kNames[static_cast<int>(function)][0] != 'e';  // egl*: not a GL call
}

// Out of line and cold: noting a call while the log is off stays an
// increment and a test, without the log's register saving on every call.
[[gnu::noinline, gnu::cold]] void Log(Function function) {
  if (IsGlCall(function)) Stand().log.push_back(function);
}

void Note(Function function) {
  CallCounts& c = Counts();
  ++c.counts[static_cast<std::size_t>(function)];
  if (c.logging) [[unlikely]]
    Log(function);
}

void RefuseIfAsked() {
  if (Stand().failUploads) Stand().pendingError = GL_INVALID_OPERATION;
}

void NewNames(GLsizei count, GLuint* names) {
  for (GLsizei i = 0; i < count; ++i) names[i] = ++Stand().lastName;
}

GLuint NewShader() {
  const GLuint name = ++Stand().lastName;
  Stand().sources[name];
  return name;
}

GLuint NewProgram() {
  const GLuint name = ++Stand().lastName;
  Stand().programs[name];
  return name;
}

void SetSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* lengths) {
  std::string& source = Stand().sources[shader];
  source.clear();
  for (GLsizei i = 0; i < count; ++i)
    source.append(lengths && lengths[i] >= 0 ? std::string_view(text[i], static_cast<std::size_t>(lengths[i]))
                                             : std::string_view(text[i]));
}

bool IsNamePart(char c) {
  return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A uniform is found when an attached shader's text names it as a whole
// word (declarations and uses alike): what the device sets then matches
// what a real program would take.
GLint UniformLocation(GLuint program, const GLchar* name) {
  StandIn& s = Stand();
  const std::string_view wanted(name);
  for (const GLuint shader : s.programs[program]) {
    const std::string& text = s.sources[shader];
    for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
      const std::size_t end = at + wanted.size();
      if ((at == 0 || !IsNamePart(text[at - 1])) && (end == text.size() || !IsNamePart(text[end])))
        return ++s.lastLocation;
    }
  }
  return -1;
}

void EmptyLog(GLsizei size, GLsizei* length, GLchar* log) {
  if (length) *length = 0;
  if (size > 0) log[0] = '\0';
}

}  // namespace

std::uint64_t GlCallCount() {
  std::uint64_t calls = 0;
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (IsGlCall(static_cast<Function>(i))) calls += Counts().counts[i];
  return calls;
}

std::uint64_t CallCount(const std::string& function) {
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (function == kNames[i]) return Counts().counts[i];
  return 0;
}

std::vector<std::string> LoggedCalls() {
  std::vector<std::string> names;
  for (const Function f : Stand().log) names.emplace_back(kNames[static_cast<int>(f)]);
  return names;
}

void LogCalls(bool on) {
  Counts().logging = on;
}

void RefuseTextureImages(bool on) {
  Stand().failUploads = on;
}

void ResetCalls() {
  Counts().counts.fill(0);
  Stand().log.clear();
}

}  // namespace Platform::D3D9::GlStub

// The functions themselves, with the C names libOpenGL and libEGL export.
using namespace Platform::D3D9::GlStub;

extern "C" {

EGLBoolean EGLAPIENTRY eglBindAPI(EGLenum) {
  Note(Function::eglBindAPI);
  return EGL_TRUE;
}

EGLContext EGLAPIENTRY eglCreateContext(EGLDisplay, EGLConfig, EGLContext, const EGLint*) {
  Note(Function::eglCreateContext);
  return &Stand().context;
}

EGLBoolean EGLAPIENTRY eglDestroyContext(EGLDisplay, EGLContext) {
  Note(Function::eglDestroyContext);
  return EGL_TRUE;
}

EGLContext EGLAPIENTRY eglGetCurrentContext() {
  Note(Function::eglGetCurrentContext);
  return tCurrent;
}

EGLint EGLAPIENTRY eglGetError() {
  Note(Function::eglGetError);
  return EGL_SUCCESS;
}

EGLDisplay EGLAPIENTRY eglGetPlatformDisplayEXT(EGLenum, void*, const EGLint*) {
  Note(Function::eglGetPlatformDisplayEXT);
  return &Stand().display;
}

__eglMustCastToProperFunctionPointerType EGLAPIENTRY eglGetProcAddress(const char* name) {
  Note(Function::eglGetProcAddress);
  return std::strcmp(name, "eglGetPlatformDisplayEXT") == 0
             ? reinterpret_cast<__eglMustCastToProperFunctionPointerType>(&eglGetPlatformDisplayEXT)
             : nullptr;
}

EGLBoolean EGLAPIENTRY eglInitialize(EGLDisplay, EGLint* major, EGLint* minor) {
  Note(Function::eglInitialize);
  if (major) *major = 1;
  if (minor) *minor = 5;
  return EGL_TRUE;
}

EGLBoolean EGLAPIENTRY eglMakeCurrent(EGLDisplay, EGLSurface, EGLSurface, EGLContext context) {
  Note(Function::eglMakeCurrent);
  tCurrent = context;
  return EGL_TRUE;
}

const char* EGLAPIENTRY eglQueryString(EGLDisplay, EGLint) {
  Note(Function::eglQueryString);
  return "EGL_MESA_platform_surfaceless EGL_KHR_surfaceless_context";
}

void APIENTRY glActiveTexture(GLenum) {
  Note(Function::glActiveTexture);
}

void APIENTRY glAttachShader(GLuint program, GLuint shader) {
  Note(Function::glAttachShader);
  Stand().programs[program].push_back(shader);
}

void APIENTRY glBeginQuery(GLenum, GLuint) {
  Note(Function::glBeginQuery);
}

void APIENTRY glBindAttribLocation(GLuint, GLuint, const GLchar*) {
  Note(Function::glBindAttribLocation);
}

void APIENTRY glBindBuffer(GLenum, GLuint) {
  Note(Function::glBindBuffer);
}

void APIENTRY glBindFramebuffer(GLenum, GLuint) {
  Note(Function::glBindFramebuffer);
}

void APIENTRY glBindSampler(GLuint, GLuint) {
  Note(Function::glBindSampler);
}

void APIENTRY glBindTexture(GLenum, GLuint) {
  Note(Function::glBindTexture);
}

void APIENTRY glBindVertexArray(GLuint) {
  Note(Function::glBindVertexArray);
}

void APIENTRY glBlendColor(GLfloat, GLfloat, GLfloat, GLfloat) {
  Note(Function::glBlendColor);
}

void APIENTRY glBlendEquationSeparate(GLenum, GLenum) {
  Note(Function::glBlendEquationSeparate);
}

void APIENTRY glBlendFuncSeparate(GLenum, GLenum, GLenum, GLenum) {
  Note(Function::glBlendFuncSeparate);
}

void APIENTRY glBlitFramebuffer(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) {
  Note(Function::glBlitFramebuffer);
}

void APIENTRY glBufferData(GLenum, GLsizeiptr, const void*, GLenum) {
  Note(Function::glBufferData);
}

GLenum APIENTRY glCheckFramebufferStatus(GLenum) {
  Note(Function::glCheckFramebufferStatus);
  return GL_FRAMEBUFFER_COMPLETE;
}

void APIENTRY glClear(GLbitfield) {
  Note(Function::glClear);
}

void APIENTRY glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) {
  Note(Function::glClearColor);
}

void APIENTRY glClearDepth(GLdouble) {
  Note(Function::glClearDepth);
}

void APIENTRY glClearStencil(GLint) {
  Note(Function::glClearStencil);
}

void APIENTRY glColorMask(GLboolean, GLboolean, GLboolean, GLboolean) {
  Note(Function::glColorMask);
}

void APIENTRY glCompileShader(GLuint) {
  Note(Function::glCompileShader);
}

void APIENTRY glCompressedTexImage2D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*) {
  Note(Function::glCompressedTexImage2D);
  RefuseIfAsked();
}

void APIENTRY glCompressedTexImage3D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLsizei,
                                     const void*) {
  Note(Function::glCompressedTexImage3D);
  RefuseIfAsked();
}

GLuint APIENTRY glCreateProgram() {
  Note(Function::glCreateProgram);
  return NewProgram();
}

GLuint APIENTRY glCreateShader(GLenum) {
  Note(Function::glCreateShader);
  return NewShader();
}

void APIENTRY glCullFace(GLenum) {
  Note(Function::glCullFace);
}

void APIENTRY glDeleteBuffers(GLsizei, const GLuint*) {
  Note(Function::glDeleteBuffers);
}

void APIENTRY glDeleteFramebuffers(GLsizei, const GLuint*) {
  Note(Function::glDeleteFramebuffers);
}

void APIENTRY glDeleteProgram(GLuint) {
  Note(Function::glDeleteProgram);
}

void APIENTRY glDeleteQueries(GLsizei, const GLuint*) {
  Note(Function::glDeleteQueries);
}

void APIENTRY glDeleteSamplers(GLsizei, const GLuint*) {
  Note(Function::glDeleteSamplers);
}

void APIENTRY glDeleteShader(GLuint) {
  Note(Function::glDeleteShader);
}

void APIENTRY glDeleteTextures(GLsizei, const GLuint*) {
  Note(Function::glDeleteTextures);
}

void APIENTRY glDeleteVertexArrays(GLsizei, const GLuint*) {
  Note(Function::glDeleteVertexArrays);
}

void APIENTRY glDepthFunc(GLenum) {
  Note(Function::glDepthFunc);
}

void APIENTRY glDepthMask(GLboolean) {
  Note(Function::glDepthMask);
}

void APIENTRY glDepthRange(GLdouble, GLdouble) {
  Note(Function::glDepthRange);
}

void APIENTRY glDisable(GLenum) {
  Note(Function::glDisable);
}

void APIENTRY glDisableVertexAttribArray(GLuint) {
  Note(Function::glDisableVertexAttribArray);
}

void APIENTRY glDrawArrays(GLenum, GLint, GLsizei) {
  Note(Function::glDrawArrays);
}

void APIENTRY glDrawBuffers(GLsizei, const GLenum*) {
  Note(Function::glDrawBuffers);
}

void APIENTRY glDrawElements(GLenum, GLsizei, GLenum, const void*) {
  Note(Function::glDrawElements);
}

void APIENTRY glDrawElementsInstancedBaseVertex(GLenum, GLsizei, GLenum, const void*, GLsizei, GLint) {
  Note(Function::glDrawElementsInstancedBaseVertex);
}

void APIENTRY glEnable(GLenum) {
  Note(Function::glEnable);
}

void APIENTRY glEnableVertexAttribArray(GLuint) {
  Note(Function::glEnableVertexAttribArray);
}

void APIENTRY glEndQuery(GLenum) {
  Note(Function::glEndQuery);
}

void APIENTRY glFinish() {
  Note(Function::glFinish);
}

void APIENTRY glFlush() {
  Note(Function::glFlush);
}

void APIENTRY glFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) {
  Note(Function::glFramebufferTexture2D);
}

void APIENTRY glFrontFace(GLenum) {
  Note(Function::glFrontFace);
}

void APIENTRY glGenBuffers(GLsizei count, GLuint* names) {
  Note(Function::glGenBuffers);
  NewNames(count, names);
}

void APIENTRY glGenFramebuffers(GLsizei count, GLuint* names) {
  Note(Function::glGenFramebuffers);
  NewNames(count, names);
}

void APIENTRY glGenQueries(GLsizei count, GLuint* names) {
  Note(Function::glGenQueries);
  NewNames(count, names);
}

void APIENTRY glGenSamplers(GLsizei count, GLuint* names) {
  Note(Function::glGenSamplers);
  NewNames(count, names);
}

void APIENTRY glGenTextures(GLsizei count, GLuint* names) {
  Note(Function::glGenTextures);
  NewNames(count, names);
}

void APIENTRY glGenVertexArrays(GLsizei count, GLuint* names) {
  Note(Function::glGenVertexArrays);
  NewNames(count, names);
}

GLenum APIENTRY glGetError() {
  Note(Function::glGetError);
  const GLenum error = Stand().pendingError;
  Stand().pendingError = GL_NO_ERROR;
  return error;
}

void APIENTRY glGetFloatv(GLenum what, GLfloat* value) {
  Note(Function::glGetFloatv);
  if (what == GL_POINT_SIZE_RANGE) {
    value[0] = 1.0f;
    value[1] = kMaxPointSize;
    return;
  }
  *value = what == GL_MAX_TEXTURE_MAX_ANISOTROPY ? kMaxAnisotropy : 0.0f;
}

void APIENTRY glGetIntegerv(GLenum what, GLint* value) {
  Note(Function::glGetIntegerv);
  *value = what == GL_NUM_EXTENSIONS ? static_cast<GLint>(std::size(kExtensions))
           : what == GL_MAX_SAMPLES  ? kMaxSamples
                                     : 0;
}

void APIENTRY glGetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* log) {
  Note(Function::glGetProgramInfoLog);
  EmptyLog(size, length, log);
}

void APIENTRY glGetProgramiv(GLuint, GLenum what, GLint* value) {
  Note(Function::glGetProgramiv);
  *value = what == GL_LINK_STATUS ? GL_TRUE : 0;
}

void APIENTRY glGetQueryObjectuiv(GLuint, GLenum what, GLuint* value) {
  Note(Function::glGetQueryObjectuiv);
  *value = what == GL_QUERY_RESULT_AVAILABLE ? 1u : 0u;
}

void APIENTRY glGetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* log) {
  Note(Function::glGetShaderInfoLog);
  EmptyLog(size, length, log);
}

void APIENTRY glGetShaderiv(GLuint, GLenum what, GLint* value) {
  Note(Function::glGetShaderiv);
  *value = what == GL_COMPILE_STATUS ? GL_TRUE : 0;
}

const GLubyte* APIENTRY glGetString(GLenum what) {
  Note(Function::glGetString);
  return reinterpret_cast<const GLubyte*>(what == GL_VERSION ? "3.3 (stand-in)" : "Corvane GL stand-in");
}

const GLubyte* APIENTRY glGetStringi(GLenum what, GLuint index) {
  Note(Function::glGetStringi);
  return what == GL_EXTENSIONS && index < std::size(kExtensions)
             ? reinterpret_cast<const GLubyte*>(kExtensions[index])
             : nullptr;
}

GLint APIENTRY glGetUniformLocation(GLuint program, const GLchar* name) {
  Note(Function::glGetUniformLocation);
  return UniformLocation(program, name);
}

void APIENTRY glLinkProgram(GLuint) {
  Note(Function::glLinkProgram);
}

void APIENTRY glPixelStorei(GLenum, GLint) {
  Note(Function::glPixelStorei);
}

void APIENTRY glPolygonMode(GLenum, GLenum) {
  Note(Function::glPolygonMode);
}

void APIENTRY glPointParameteri(GLenum, GLint) {
  Note(Function::glPointParameteri);
}

void APIENTRY glPolygonOffset(GLfloat, GLfloat) {
  Note(Function::glPolygonOffset);
}

void APIENTRY glProvokingVertex(GLenum) {
  Note(Function::glProvokingVertex);
}

void APIENTRY glReadBuffer(GLenum) {
  Note(Function::glReadBuffer);
}

void APIENTRY glReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) {
  Note(Function::glReadPixels);
}

void APIENTRY glSamplerParameterf(GLuint, GLenum, GLfloat) {
  Note(Function::glSamplerParameterf);
}

void APIENTRY glSamplerParameterfv(GLuint, GLenum, const GLfloat*) {
  Note(Function::glSamplerParameterfv);
}

void APIENTRY glSamplerParameteri(GLuint, GLenum, GLint) {
  Note(Function::glSamplerParameteri);
}

void APIENTRY glScissor(GLint, GLint, GLsizei, GLsizei) {
  Note(Function::glScissor);
}

void APIENTRY glShaderSource(GLuint shader, GLsizei count, const GLchar* const* text, const GLint* lengths) {
  Note(Function::glShaderSource);
  SetSource(shader, count, text, lengths);
}

void APIENTRY glStencilFuncSeparate(GLenum, GLenum, GLint, GLuint) {
  Note(Function::glStencilFuncSeparate);
}

void APIENTRY glStencilMask(GLuint) {
  Note(Function::glStencilMask);
}

void APIENTRY glStencilOpSeparate(GLenum, GLenum, GLenum, GLenum) {
  Note(Function::glStencilOpSeparate);
}

void APIENTRY glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {
  Note(Function::glTexImage2D);
  RefuseIfAsked();
}

void APIENTRY glTexImage2DMultisample(GLenum, GLsizei, GLenum, GLsizei, GLsizei, GLboolean) {
  Note(Function::glTexImage2DMultisample);
}

void APIENTRY glTexImage3D(GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum,
                           const void*) {
  Note(Function::glTexImage3D);
  RefuseIfAsked();
}

void APIENTRY glTexParameteri(GLenum, GLenum, GLint) {
  Note(Function::glTexParameteri);
}

void APIENTRY glTexParameteriv(GLenum, GLenum, const GLint*) {
  Note(Function::glTexParameteriv);
}

void APIENTRY glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*) {
  Note(Function::glTexSubImage2D);
}

void APIENTRY glUniform1f(GLint, GLfloat) {
  Note(Function::glUniform1f);
}

void APIENTRY glUniform1i(GLint, GLint) {
  Note(Function::glUniform1i);
}

void APIENTRY glUniform1iv(GLint, GLsizei, const GLint*) {
  Note(Function::glUniform1iv);
}

void APIENTRY glUniform2f(GLint, GLfloat, GLfloat) {
  Note(Function::glUniform2f);
}

void APIENTRY glUniform4f(GLint, GLfloat, GLfloat, GLfloat, GLfloat) {
  Note(Function::glUniform4f);
}

void APIENTRY glUniform4fv(GLint, GLsizei, const GLfloat*) {
  Note(Function::glUniform4fv);
}

void APIENTRY glUniform4iv(GLint, GLsizei, const GLint*) {
  Note(Function::glUniform4iv);
}

void APIENTRY glUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat*) {
  Note(Function::glUniformMatrix4fv);
}

void APIENTRY glUseProgram(GLuint) {
  Note(Function::glUseProgram);
}

void APIENTRY glVertexAttrib4f(GLuint, GLfloat, GLfloat, GLfloat, GLfloat) {
  Note(Function::glVertexAttrib4f);
}

void APIENTRY glVertexAttribDivisor(GLuint, GLuint) {
  Note(Function::glVertexAttribDivisor);
}

void APIENTRY glVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {
  Note(Function::glVertexAttribPointer);
}

void APIENTRY glViewport(GLint, GLint, GLsizei, GLsizei) {
  Note(Function::glViewport);
}

}  // extern "C"
