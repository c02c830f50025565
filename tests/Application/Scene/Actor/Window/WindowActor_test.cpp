#include <gtest/gtest.h>

#include <vector>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/Window/Renderer/RenderIcon.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowContext.h"
#include "Application/Scene/Actor/Window/WindowDesktop.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "platform/D3D9/D3DX9.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"

namespace WindowTest {
namespace {

namespace W = Application::Scene::Actor::Window;
using Application::Scene::Actor::TalmereActorContainer;

constexpr std::uint32_t kDesktop = 0xC1000001;
constexpr std::uint32_t kChild = 0xC1000002;

// Window actors made by the container from scene packets, drawn into a
// recording target on an injected clock.
class WindowActorTest : public ::testing::Test {
 protected:
  WindowActorTest() {
    W::RegisterWindowActorCreator(container.GetFactory(), system);
    for (std::uint32_t id : {kDesktop, kChild}) {
      const std::int32_t kind = W::WindowActor::kKind;
      container.OnScenePacket(TalmereActorContainer::kPacketCreate, id, &kind, sizeof kind);
    }
  }

  static W::WindowServices Services(RecordingTarget& target, RecordingFonts& fonts, std::uint64_t& now) {
    W::WindowServices s;
    s.target = &target;
    s.fonts = &fonts;
    s.clock = [&now] { return now; };
    return s;
  }

  void Send(std::uint32_t actor, std::int32_t command, const Payload& payload) {
    container.OnScenePacket(static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase), actor,
                            payload.bytes.data(), static_cast<std::uint16_t>(payload.bytes.size()));
  }
  void SendBuffer(std::uint32_t actor, const std::vector<std::uint8_t>& buffer) {
    ASSERT_TRUE(
        Cmd::SendCommandBuffer(buffer, [&](std::int32_t command, const void* data, std::uint32_t size) {
          container.OnScenePacket(static_cast<std::uint16_t>(command + Cmd::kWindowCommandPacketBase), actor,
                                  data, static_cast<std::uint16_t>(size));
          return true;
        }));
  }
  // Desktop window 1 (320 x 240, blue-grey background) and window 2 of the
  // second actor under it.
  void BuildTree() {
    Send(kDesktop, Cmd::kCreateContext, Payload().U(kDesktop).U(1));
    Send(kDesktop, Cmd::kCreateContext, Payload().U(kChild).U(2));
    Send(kDesktop, Cmd::kSelectContext, Payload().U(1));
    Send(kDesktop, Cmd::kSetRectangle, Payload().F(0).F(0).F(320).F(240));
    Send(kDesktop, Cmd::kSetBackground, Payload().F(1).F(0.25f).F(0.5f).F(0.75f));
    Send(kDesktop, Cmd::kSelectContext, Payload().U(2));
    Send(kDesktop, Cmd::kSetRectangle, Payload().F(10.7f).F(20).F(100).F(50));
    Send(kDesktop, Cmd::kSetOffset, Payload().F(5).F(6).F(0));
    Send(kDesktop, Cmd::kSetColour, Payload().F(0.5f).F(1).F(1).F(1));
    Send(kDesktop, Cmd::kAttach, Payload().U(1).U(2));
  }
  W::WindowDesktop& Desktop() { return *system.GetDesktop(); }
  W::WindowActor& ActorOf(std::uint32_t id) {
    return *dynamic_cast<W::WindowActor*>(container.FindActor(id));
  }

  RecordingTarget target;
  RecordingFonts fonts;
  std::uint64_t now = 1000;
  W::WindowSystem system{Services(target, fonts, now)};
  TalmereActorContainer container;
};

TEST_F(WindowActorTest, ATreeDrivenByCommandsDrawsWhatTheCommandsSay) {
  BuildTree();
  Cmd::DrawParam::DrawParamWriter w;
  w.DrawRectangle(0, 0, 4, 4, Cmd::kWhite);
  w.PushColor({0.5f, 0.5f, 0.5f, 1});
  for (int i = 0; i < 8; ++i)
    w.DrawLine(0, 0, static_cast<float>(i), 1, Cmd::kWhite);  // > 120 bytes: 3 chunks
  w.PopColor();
  SendBuffer(kDesktop, w.Bytes());
  EXPECT_TRUE(ActorOf(kDesktop).IsDesktop());
  EXPECT_EQ(ActorOf(kChild).GetParent(), &ActorOf(kDesktop));
  EXPECT_EQ(ActorOf(kChild).GetMode(), W::WindowActor::kChildMode);

  container.RunDraw();
  std::vector<std::string> expected = {
      "3d off",
      "scissor 0,0,320,240",
      "transform 1,1 t0,0",
      "rect 0,0,320,240 src 0,0,0,0 c 0.25,0.5,0.75,1",
      "scissor 0,0,320,240",
      "transform 1,1 t5,6",  // the child's offset
      "rect 0,0,4,4 src 0,0,0,0 c 1,1,1,0.5",
  };
  for (int i = 0; i < 8; ++i) expected.push_back("line 0,0-" + std::to_string(i) + ",1 c 0.5,0.5,0.5,0.5");
  for (const char* line : {"scissor off", "transform 1,1 t0,0", "flush", "linear", "scissor off"})
    expected.push_back(line);
  EXPECT_EQ(target.Take(), expected);

  // The buffer replays every frame until a newer complete one arrives; a
  // first chunk alone replaces nothing yet and draws nothing.
  container.RunDraw();
  EXPECT_EQ(target.Take().size(), expected.size());
  Send(kDesktop, Cmd::kBufferChunk, Payload().Put(w.Bytes().data(), 36));
  container.RunDraw();
  EXPECT_EQ(target.Take().size(), expected.size() - 9);
  Send(kDesktop, Cmd::kBufferLastChunk, Payload());
  container.RunDraw();
  EXPECT_EQ(target.Take().size(), expected.size() - 8);
}

TEST_F(WindowActorTest, ClipRules) {
  BuildTree();
  struct Case {
    const char* name;
    Payload clip;
    std::vector<std::string> childDraw;  // between the desktop's rectangle and the end state
  };
  const std::vector<Case> cases = {
      {"clip inside the screen",
       Payload().F(0).F(0).F(20).F(30),
       {"scissor 5,6,25,36", "transform 1,1 t5,6"}},
      // The window's state is still set, but neither its renderers nor the
      // grandchild draw.
      {"negative width culls the window and its children",
       Payload().F(0).F(0).F(-1).F(30),
       {"scissor 0,0,5,6", "transform 1,1 t5,6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Send(kDesktop, Cmd::kSelectContext, Payload().U(2));
    Send(kDesktop, Cmd::kSetClip, c.clip);
    // A grandchild with a background, to see whether it is drawn.
    Send(kDesktop, Cmd::kCreateContext, Payload().U(0).U(3));
    Send(kDesktop, Cmd::kSelectContext, Payload().U(3));
    Send(kDesktop, Cmd::kSetRectangle, Payload().F(0).F(0).F(8).F(8));
    Send(kDesktop, Cmd::kSetBackground, Payload().F(1).F(1).F(0).F(0));
    Send(kDesktop, Cmd::kAttach, Payload().U(2).U(3));
    target.Take();
    container.RunDraw();
    std::vector<std::string> calls = target.Take();
    const std::vector<std::string> middle(calls.begin() + 4, calls.end() - 5);
    std::vector<std::string> expected = c.childDraw;
    if (c.childDraw.size() == 2 && c.childDraw[0] == "scissor 5,6,25,36") {
      expected.insert(expected.end(),
                      {expected[0], "transform 1,1 t5,6", "rect 0,0,8,8 src 0,0,0,0 c 1,0,0,0.5"});
    }
    EXPECT_EQ(middle, expected);
  }
}

TEST_F(WindowActorTest, TheScreenIs640By480UntilTheDesktopsFirstRectangle) {
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kDesktop).U(1));
  Send(kDesktop, Cmd::kSelectContext, Payload().U(1));
  Send(kDesktop, Cmd::kSetClip, Payload().F(-50).F(-50).F(5000).F(5000));
  container.RunDraw();
  EXPECT_EQ(target.Take()[1], "scissor 0,0,640,480");
  Send(kDesktop, Cmd::kSetRectangle, Payload().F(0).F(0).F(1280).F(720));
  container.RunDraw();  // the new screen applies from the next layout
  container.RunDraw();
  EXPECT_EQ(target.Take().back(), "scissor off");
  EXPECT_EQ(Desktop().GetScreen(), (Cmd::IntRect{0, 0, 1280, 720}));
}

TEST_F(WindowActorTest, MendedFaultsOfTheCommands) {
  BuildTree();
  // 19 with a count above 8 takes the eight ids the payload holds.
  Payload icons;
  icons.U(9);
  for (std::uint32_t i = 1; i <= 8; ++i) icons.U(i);
  Send(kDesktop, Cmd::kSetIcons, icons);
  W::WindowContext* two = Desktop().Find(2);
  ASSERT_NE(two->GetIcon(), nullptr);
  EXPECT_EQ(two->GetIcon()->GetIcons().size(), 8u);

  // 29 under an existing key frees the old context (ASan sees a leak or a
  // dangling parent otherwise) and drops it from the actors addressing it.
  EXPECT_EQ(ActorOf(kChild).GetOwnContext(), two);
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kChild).U(2));
  EXPECT_EQ(Desktop().GetContextCount(), 2u);
  EXPECT_NE(Desktop().Find(2), nullptr);
  EXPECT_EQ(ActorOf(kChild).GetOwnContext(), Desktop().Find(2));
  EXPECT_EQ(ActorOf(kDesktop).GetCurrentContext(), nullptr);
  EXPECT_TRUE(Desktop().Find(1)->GetChildren().empty());
  Send(kDesktop, Cmd::kSetColour, Payload().F(1).F(1).F(1).F(1));  // no current context: nothing

  // 30 destroys; 28 with an unknown key keeps the current context.
  Send(kDesktop, Cmd::kSelectContext, Payload().U(1));
  Send(kDesktop, Cmd::kSelectContext, Payload().U(77));
  EXPECT_EQ(ActorOf(kDesktop).GetCurrentContext(), Desktop().Find(1));
  Send(kDesktop, Cmd::kDestroyContext, Payload().U(2));
  EXPECT_EQ(ActorOf(kChild).GetOwnContext(), nullptr);
  EXPECT_EQ(Desktop().GetContextCount(), 1u);
  container.RunDraw();
}

TEST_F(WindowActorTest, TheDrawIsBracketedByItsPerformanceEvent) {
  BuildTree();
  Platform::D3D9::PerfEventRecorder recorder;
  Platform::D3D9::ClearPerfEvents();
  container.RunDraw();
  const std::vector<Platform::D3D9::PerfEvent> events = Platform::D3D9::GetPerfEvents();
  ASSERT_EQ(events.size(), 4u);  // both actors' OnDraw
  EXPECT_TRUE(events[0].begin);
  EXPECT_EQ(events[0].color, 0xFF0000u);
  EXPECT_EQ(events[0].name, u"WindowActor::OnDraw");
  EXPECT_FALSE(events[1].begin);
}

TEST_F(WindowActorTest, NamePlateSuppressionAndTransform) {
  system.Set2DSuppress(true);
  EXPECT_TRUE(system.Is2DSuppressed());
  system.Push2DTransform(Cmd::Matrix4::Translation(3, 4, 0));
  EXPECT_EQ(system.GetStacks().matrices.Top().m[12], 3.0f);
  system.Pop2DTransform();
  EXPECT_EQ(system.GetStacks().matrices.Top().m[12], 0.0f);
  system.Set2DSuppress(false);
  EXPECT_FALSE(system.Is2DSuppressed());
}

}  // namespace
}  // namespace WindowTest

namespace WindowTest {
namespace {

TEST(WindowActorRegistrationTest, ASharedSystemLivesUntilTheFactoryAndItsActorsAreGone) {
  namespace W = Application::Scene::Actor::Window;
  RecordingTarget target;
  W::WindowServices services;
  services.target = &target;
  auto system = std::make_shared<W::WindowSystem>(services);
  const std::weak_ptr<W::WindowSystem> watch = system;
  {
    Application::Scene::Actor::TalmereActorContainer container;
    ASSERT_TRUE(W::RegisterWindowActorCreator(container.GetFactory(), std::move(system)));
    const std::int32_t kind = W::WindowActor::kKind;
    container.OnScenePacket(Application::Scene::Actor::TalmereActorContainer::kPacketCreate, 0xC1000001,
                            &kind, sizeof kind);
    EXPECT_NE(dynamic_cast<W::WindowActor*>(container.FindActor(0xC1000001)), nullptr);
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(W::RegisterWindowActorCreator(Application::Scene::Actor::TalmereActorContainer().GetFactory(),
                                             std::shared_ptr<W::WindowSystem>()));
}

}  // namespace
}  // namespace WindowTest
