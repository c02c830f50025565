// Which context is current, as GlContext remembers it per thread instead of
// asking EGL: each context's own GL names show which one GL calls reach.

#include "platform/D3D9/GlContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/D3D9/GlApi.h"

namespace Platform::D3D9 {
namespace {

std::unique_ptr<GlContext> MakeContext() {
  std::string reason;
  std::unique_ptr<GlContext> context = GlContext::Create(&reason);
  EXPECT_NE(context, nullptr) << reason;
  return context;
}

TEST(GlContextTest, TheRememberedCurrentContextFollowsSwitchesThreadsAndDestruction) {
  std::string reason;
  if (!GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
  std::unique_ptr<GlContext> a = MakeContext();
  std::unique_ptr<GlContext> b = MakeContext();
  ASSERT_TRUE(a && b);

  // A buffer name of a's (the contexts share nothing).
  ASSERT_TRUE(a->MakeCurrent());
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  EXPECT_EQ(glIsBuffer(buffer), GL_TRUE);
  ASSERT_TRUE(b->MakeCurrent());
  EXPECT_EQ(glIsBuffer(buffer), GL_FALSE) << "b's calls reached a";
  ASSERT_TRUE(a->MakeCurrent());
  EXPECT_EQ(glIsBuffer(buffer), GL_TRUE) << "a's calls reached b";
  ASSERT_TRUE(a->MakeCurrent());  // already current: nothing to do

  // Another thread can take a only when this one really let it go.
  a->Release();
  bool madeCurrent = false;
  GLboolean seen = GL_FALSE;
  std::thread([&] {
    madeCurrent = a->MakeCurrent();
    if (madeCurrent) seen = glIsBuffer(buffer);
    a->Release();
  }).join();
  EXPECT_TRUE(madeCurrent);
  EXPECT_EQ(seen, GL_TRUE);
  // This thread holds no context now: a is made current again.
  ASSERT_TRUE(a->MakeCurrent());
  EXPECT_EQ(glIsBuffer(buffer), GL_TRUE);

  // Destroying the current context leaves none remembered: a context made
  // afterwards (which may take its handle) is made current for real.
  glDeleteBuffers(1, &buffer);
  a.reset();
  std::unique_ptr<GlContext> c = MakeContext();
  ASSERT_TRUE(c && c->MakeCurrent());
  GLuint other = 0;
  glGenBuffers(1, &other);
  glBindBuffer(GL_ARRAY_BUFFER, other);
  EXPECT_EQ(glIsBuffer(other), GL_TRUE);
  glDeleteBuffers(1, &other);
  ASSERT_TRUE(b->MakeCurrent());
  EXPECT_EQ(glIsBuffer(other), GL_FALSE);
}

}  // namespace
}  // namespace Platform::D3D9
