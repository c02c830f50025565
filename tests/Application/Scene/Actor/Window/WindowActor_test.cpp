#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/Window/Renderer/RenderIcon.h"
#include "Application/Scene/Actor/Window/Renderer/RenderRectangleSkin.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSkin.h"
#include "Application/Scene/Actor/Window/Renderer/RenderSparkle.h"
#include "Application/Scene/Actor/Window/Renderer/SparklePlayer.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowContext.h"
#include "Application/Scene/Actor/Window/WindowDesktop.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/DrawParamWriter.h"
#include "Application/Scene/Command/Window/WindowCommands.h"
#include "platform/D3D9/D3DX9.h"
#include "tests/Application/Scene/Actor/Window/WindowDoubles.h"
#include "tools/SparkleData/SparkleWriter.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::WindowTest {
namespace {

namespace W = Application::Scene::Actor::Window;
namespace R = Application::Scene::Actor::Window::Renderer;
using Application::Scene::Actor::TalmereActorContainer;

// Characters by id, each with one joint position.
class PlacedCharacters : public W::WindowCharacters {
 public:
  bool IsCharacter(std::uint32_t actorId) override { return joints.count(actorId) != 0; }
  bool GetJointPosition(std::uint32_t actorId, W::JointName& joint, float out[4]) override {
    const auto it = joints.find(actorId);
    if (it == joints.end()) return false;
    asked.push_back(joint.name);
    std::copy(it->second.begin(), it->second.end(), out);
    return true;
  }
  std::map<std::uint32_t, std::array<float, 4>> joints;
  std::vector<std::string> asked;
};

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

  W::WindowServices Services() {
    W::WindowServices s;
    s.target = &target;
    s.fonts = &fonts;
    s.textures = &textures;
    s.sparkleFiles = &sparkles;
    s.characters = &characters;
    s.clock = [this] { return now; };
    s.sparkleClock = [this] { return now; };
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
  RecordingTextures textures;
  MemorySparkleFiles sparkles;
  PlacedCharacters characters;
  std::uint64_t now = 1000;
  W::WindowSystem system{Services()};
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

// The commands that set a window's matrix, skin, animation, image
// references, UI scale and highlight, each followed by what it changed. No
// skin toolkit is given: the skin renderer is made and takes the names and
// values, but draws nothing.
TEST_F(WindowActorTest, MatrixSkinAnimationImageAndScaleCommandsReachTheCurrentWindow) {
  sparkles.files["fx.menu.spk"] = SparkleData::SampleAnimation();
  BuildTree();
  W::WindowContext& two = *Desktop().Find(2);
  auto text = [](R::NameRegistry::Name name) { return std::string(R::NameText(name)); };
  auto drawn = [&](const std::string& line) {
    target.Take();
    container.RunDraw();
    const std::vector<std::string> calls = target.Take();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  };

  // 3: a matrix scaling by 2 draws the window scaled at its offset; one that
  // is the identity in its first three columns clears the own-matrix flag.
  Payload scale;
  for (float v : {2.0f, 0.f, 0.f, 0.f, 0.f, 2.0f, 0.f, 0.f, 0.f, 0.f, 1.0f, 0.f, 0.f, 0.f, 0.f, 1.0f})
    scale.F(v);
  Send(kDesktop, Cmd::kSetMatrix, scale);
  EXPECT_NE(two.GetFlags() & W::WindowContext::kOwnMatrix, 0);
  EXPECT_TRUE(drawn("transform 2,2 t5,6"));
  Payload linearIdentity;
  for (float v : {1.0f, 0.f, 0.f, 9.f, 0.f, 1.0f, 0.f, 0.f, 0.f, 0.f, 1.0f, 0.f, 0.f, 0.f, 0.f, 1.0f})
    linearIdentity.F(v);
  Send(kDesktop, Cmd::kSetMatrix, linearIdentity);
  EXPECT_EQ(two.GetFlags() & W::WindowContext::kOwnMatrix, 0);
  EXPECT_TRUE(drawn("transform 1,1 t5,6"));

  // 6, 8, 9 before any skin: the rectangle skin (the background of a window
  // that has none of its own) takes the key, row and state.
  Send(kDesktop, Cmd::kSetSkinStyleKey, Payload().Text("Button", Cmd::kNameFieldSize));
  Send(kDesktop, Cmd::kSetSkinValue1, Payload().U(1));
  Send(kDesktop, Cmd::kSetSkinValue2, Payload().U(3));
  ASSERT_NE(two.GetRectangleSkin(), nullptr);
  EXPECT_EQ(two.GetSlot(W::WindowContext::kBackgroundSlot), two.GetRectangleSkin());
  EXPECT_EQ(two.GetRectangleSkin()->GetRow(), 1);
  EXPECT_EQ(two.GetRectangleSkin()->GetState(), 3);
  // 7: the skin renderer becomes the frame and the active rectangle skin goes.
  Send(kDesktop, Cmd::kSetSkinResource, Payload().Text("ui.skin", Cmd::kNameFieldSize));
  R::RenderSkin* skin = two.GetSkin();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(two.GetSlot(W::WindowContext::kFrameSlot), skin);
  EXPECT_EQ(two.GetRectangleSkin(), nullptr);
  EXPECT_EQ(two.GetSlot(W::WindowContext::kBackgroundSlot), nullptr);
  EXPECT_EQ(text(skin->GetResource()), "ui.skin");
  // A skin made by 7 takes the key, row and state sent before it (the main
  // side sends them first): it finds its style without their being resent.
  EXPECT_EQ(text(skin->GetStyleKey()), "Button");
  EXPECT_EQ(skin->GetRow(), 1);
  EXPECT_EQ(skin->GetState(), 3);
  // 5, 6, 8, 9, 10, 32 reach the skin renderer.
  Send(kDesktop, Cmd::kSetSkinStyleName, Payload().Text("Button.Normal", Cmd::kNameFieldSize));
  Send(kDesktop, Cmd::kSetSkinStyleKey, Payload().Text("ScrollBar:UpButton", Cmd::kNameFieldSize));
  Send(kDesktop, Cmd::kSetSkinValue1, Payload().U(1));
  Send(kDesktop, Cmd::kSetSkinValue2, Payload().U(4));
  Send(kDesktop, Cmd::kSetSkinVariant, Payload().Text("Dark", Cmd::kNameFieldSize));
  Send(kDesktop, Cmd::kSetHighlight, Payload().Put("\1", 1));
  EXPECT_EQ(skin->GetStyleName(), "Button.Normal");
  EXPECT_EQ(text(skin->GetStyleKey()), "ScrollBar:UpButton");
  EXPECT_EQ(Desktop().StyleKeys().CountOf("Button"), 0);  // released when replaced
  EXPECT_EQ(Desktop().StyleKeys().CountOf("ScrollBar:UpButton"), 1);
  EXPECT_EQ(two.GetSkinValue1(), 1u);
  EXPECT_EQ(skin->GetRow(), 1);
  EXPECT_EQ(two.GetSkinValue2(), 4);
  EXPECT_EQ(skin->GetState(), 4);
  EXPECT_EQ(text(skin->GetVariant()), "Dark");
  EXPECT_NE(two.GetFlags() & W::WindowContext::kHighlight, 0);
  EXPECT_TRUE(skin->IsFrameVisible());
  // An empty resource name removes the skin renderer.
  Send(kDesktop, Cmd::kSetSkinResource, Payload().Text("", Cmd::kNameFieldSize));
  EXPECT_EQ(two.GetSkin(), nullptr);
  EXPECT_EQ(two.GetSlot(W::WindowContext::kFrameSlot), nullptr);
  EXPECT_EQ(Desktop().ResourceNames().Size(), 0u);

  // 11: image references hold and release through the world's textures.
  Send(kDesktop, Cmd::kImageReference, Payload().U(1).U(42));
  EXPECT_EQ(textures.heldImages[42], 1);
  Send(kDesktop, Cmd::kImageReference, Payload().U(0).U(42));
  EXPECT_EQ(textures.heldImages[42], 0);

  // 12: the UI scale is process-wide and marks the desktop's own window.
  Send(kDesktop, Cmd::kSetUiScale, Payload().F(1.5f).F(2.0f));
  EXPECT_EQ(Desktop().GetUiScale()[0], 1.5f);
  EXPECT_EQ(Desktop().GetUiScale()[1], 2.0f);
  EXPECT_NE(Desktop().Find(1)->GetFlags() & W::WindowContext::kLayoutDirty, 0);

  // 15 to 18: the animation becomes the frame renderer; a label, play and
  // stop, and the blend mode reach it.
  Send(kDesktop, Cmd::kSetAnimation, Payload().Text("fx.menu.spk", Cmd::kNameFieldSize));
  R::RenderSparkle* sparkle = two.GetSparkle();
  ASSERT_NE(sparkle, nullptr);
  EXPECT_EQ(two.GetSlot(W::WindowContext::kFrameSlot), sparkle);
  EXPECT_TRUE(sparkle->IsEnabled());
  ASSERT_TRUE(sparkle->HasFile());
  EXPECT_EQ(sparkles.uses["fx.menu.spk"], 1);
  Send(kDesktop, Cmd::kGotoLabel, Payload().Text("end", Cmd::kNameFieldSize));
  EXPECT_EQ(sparkle->GetRoot()->CurrentFrame(), 3);
  Send(kDesktop, Cmd::kSetAnimationPlaying, Payload().Put("\0", 1));
  EXPECT_TRUE(sparkle->GetRoot()->IsStopped());
  Send(kDesktop, Cmd::kSetAnimationPlaying, Payload().Put("\1", 1));
  EXPECT_FALSE(sparkle->GetRoot()->IsStopped());
  Send(kDesktop, Cmd::kSetAnimationBlend, Payload().U(1));
  EXPECT_EQ(sparkle->GetBlendMode(), 1u);
  EXPECT_TRUE(drawn("additive"));
}

// The commands handled by the actor (z, anchoring) and the font colour
// source, with a command buffer whose text takes the source's font colour
// and whose tiled image is cut at the edges.
TEST_F(WindowActorTest, ZAnchorAndFontColourSourceCommands) {
  BuildTree();
  // 13: window 3 joins the desktop's window after 2; raising 2's z puts it
  // last, and its owner actor's draw order follows.
  Send(kDesktop, Cmd::kCreateContext, Payload().U(0).U(3));
  Send(kDesktop, Cmd::kAttach, Payload().U(1).U(3));
  auto order = [&] {
    std::vector<std::uint32_t> keys;
    for (const auto& [z, child] : Desktop().Find(1)->GetChildren()) keys.push_back(child->GetKey());
    return keys;
  };
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{2, 3}));
  Send(kDesktop, Cmd::kSetZ, Payload().U(2).F(5.0f));
  EXPECT_EQ(order(), (std::vector<std::uint32_t>{3, 2}));
  EXPECT_EQ(ActorOf(kChild).GetDrawOrder(), 5.0f);

  // 23 to 26 reach the owner actor of the current window (2: the child actor).
  Send(kDesktop, Cmd::kSelectContext, Payload().U(2));
  Send(kDesktop, Cmd::kSetAnchorFlags, Payload().U(3));
  Send(kDesktop, Cmd::kSetAnchorTarget, Payload().U(0x1234));
  Send(kDesktop, Cmd::kSetAnchorJoint, Payload().Text("head_joint_long_name", Cmd::kJointNameSize));
  Send(kDesktop, Cmd::kSetAnchorOffset, Payload().F(1).F(2).F(3).F(4));
  const W::WindowActor& child = ActorOf(kChild);
  EXPECT_EQ(child.GetAnchorFlags(), 3u);
  EXPECT_EQ(child.GetTargetId(), 0x1234u);
  EXPECT_STREQ(child.GetJoint().name, "head_joint_long");  // 15 characters
  EXPECT_EQ(child.GetJoint().index, -2);
  EXPECT_EQ(std::vector<float>(child.GetAnchorOffset(), child.GetAnchorOffset() + 4),
            (std::vector<float>{1, 2, 3, 4}));
  // No character 0x1234 in the world: the window stays a 2D child.
  EXPECT_FALSE(child.IsAnchored());
  Send(kDesktop, Cmd::kSetAnchorTarget, Payload().U(W::WindowActor::kNoTarget));

  // 20 on window 1 and 33 on window 2: 2's text without colours of its own
  // draws in 1's font colour, times 2's window colour (alpha 0.5).
  Send(kDesktop, Cmd::kSelectContext, Payload().U(1));
  Send(kDesktop, Cmd::kSetFontColour, Payload().F(1).F(0.5f).F(0).F(1).F(0).F(0).F(0).F(1));
  Send(kDesktop, Cmd::kSelectContext, Payload().U(2));
  Send(kDesktop, Cmd::kSetFontColourSource, Payload().U(1));
  textures.images.insert(42);
  Cmd::DrawParam::DrawParamWriter w;
  w.DrawText("hi", {});
  w.DrawImage(42, Cmd::DrawParam::kImageTile, {0, 0, 40, 20}, {0, 0, 16, 16});
  SendBuffer(kDesktop, w.Bytes());
  target.Take();
  container.RunDraw();
  EXPECT_EQ(fonts.draws, (std::vector<std::string>{"hi limit 0 c 1,0.5,0,0.5"}));
  std::vector<std::string> tiles;
  for (const std::string& call : target.Take())
    if (call.find(" tex") != std::string::npos) tiles.push_back(call);
  // (40 - 1) / 16 = 2 whole columns and (20 - 1) / 16 = 1 whole row, then
  // the 8-pixel and 4-pixel strips.
  const std::vector<std::string> expected = {
      "rect 0,0,16,16 src 0,0,16,16 c 1,1,1,0.5 tex", "rect 16,0,16,16 src 0,0,16,16 c 1,1,1,0.5 tex",
      "rect 32,0,8,16 src 0,0,8,16 c 1,1,1,0.5 tex",  "rect 0,16,16,4 src 0,0,16,4 c 1,1,1,0.5 tex",
      "rect 16,16,16,4 src 0,0,16,4 c 1,1,1,0.5 tex", "rect 32,16,8,4 src 0,0,8,4 c 1,1,1,0.5 tex",
  };
  EXPECT_EQ(tiles, expected);
}

// Windows made by flushes in the main side's order (key, hide, highlight,
// buffer chunks, values, show); a later flush that hides the child takes
// it and its buffer off the screen, one that shows it again brings back the
// buffer it kept.
TEST_F(WindowActorTest, FlushesInTheMainSidesOrderDrawWhatTheyCarry) {
  const auto send = [&](std::int32_t command, const Payload& payload) { Send(kDesktop, command, payload); };
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kDesktop).U(1));
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kChild).U(2));
  Send(kDesktop, Cmd::kAttach, Payload().U(1).U(2));
  WindowFlush desktop;
  desktop.key = 1;
  desktop.values[Cmd::kSetRectangle] = Payload().F(0).F(0).F(320).F(240);
  desktop.values[Cmd::kSetBackground] = Payload().F(1).F(0.25f).F(0.5f).F(0.75f);
  desktop.SendTo(send);
  WindowFlush child;
  child.key = 2;
  child.values[Cmd::kSetRectangle] = Payload().F(0).F(0).F(100).F(50);
  child.values[Cmd::kSetOffset] = Payload().F(5).F(6).F(0);
  child.values[Cmd::kSetColour] = Payload().F(0.5f).F(1).F(1).F(1);
  Cmd::DrawParam::DrawParamWriter w;
  for (int i = 1; i <= 4; ++i) w.DrawRectangle(0, 0, static_cast<float>(i), 2, Cmd::kWhite);  // 144 bytes
  child.buffer = w.Bytes();
  child.sendBuffer = true;
  child.show = true;
  child.SendTo(send);

  const std::vector<std::string> desktopDraw = {"3d off", "scissor 0,0,320,240", "transform 1,1 t0,0",
                                                "rect 0,0,320,240 src 0,0,0,0 c 0.25,0.5,0.75,1"};
  std::vector<std::string> childDraw = {"scissor 0,0,320,240", "transform 1,1 t5,6"};
  for (int i = 1; i <= 4; ++i)
    childDraw.push_back("rect 0,0," + std::to_string(i) + ",2 src 0,0,0,0 c 1,1,1,0.5");
  const std::vector<std::string> endState = {"scissor off", "transform 1,1 t0,0", "flush", "linear",
                                             "scissor off"};
  auto frame = [](std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> out;
    for (const auto* part : parts) out.insert(out.end(), part->begin(), part->end());
    return out;
  };
  container.RunDraw();
  EXPECT_EQ(target.Take(), frame({&desktopDraw, &childDraw, &endState}));

  WindowFlush hide;
  hide.key = 2;
  hide.hide = true;
  hide.SendTo(send);
  container.RunDraw();
  // The hidden child's actor is hidden too: its end state (scissor off) goes.
  const std::vector<std::string> desktopEnd(endState.begin() + 1, endState.end());
  EXPECT_EQ(target.Take(), frame({&desktopDraw, &desktopEnd}));

  WindowFlush show;
  show.key = 2;
  show.show = true;
  show.SendTo(send);
  container.RunDraw();
  EXPECT_EQ(target.Take(), frame({&desktopDraw, &childDraw, &endState}));
}

// A window anchored to a character is drawn in the 3D pass only, as a
// billboard at the character's joint, scaled by its distance from the
// camera; the name plates' suppression leaves its state changes but draws
// nothing.
// The main side's follow packet (the scene's parent packet, type 17, to the
// window element) hangs the window's actor under the scene element's actor;
// an id of no actor takes it off again.
TEST_F(WindowActorTest, AFollowPacketHangsTheWindowUnderTheElementItFollows) {
  constexpr std::uint32_t kFollowed = 0xC1000003;
  constexpr std::uint16_t kFollowPacket = TalmereActorContainer::kPacketParent;
  const std::int32_t kind = W::WindowActor::kKind;
  container.OnScenePacket(TalmereActorContainer::kPacketCreate, kFollowed, &kind, sizeof kind);
  // The window's context is made, not linked: a following window's link is
  // the follow packet.
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kDesktop).U(1));
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kChild).U(2));
  ASSERT_EQ(ActorOf(kChild).GetMode(), W::WindowActor::kTopLevelMode);
  container.OnScenePacket(kFollowPacket, kChild, &kFollowed, sizeof kFollowed);
  EXPECT_EQ(ActorOf(kChild).GetParent(), &ActorOf(kFollowed));
  EXPECT_EQ(ActorOf(kChild).GetMode(), W::WindowActor::kChildMode);
  const std::uint32_t nobody = 0xC10000FF;
  container.OnScenePacket(kFollowPacket, kChild, &nobody, sizeof nobody);
  EXPECT_EQ(ActorOf(kChild).GetParent(), nullptr);
  EXPECT_EQ(ActorOf(kChild).GetMode(), W::WindowActor::kTopLevelMode);
}

TEST_F(WindowActorTest, AnchoredWindowsAreBillboardsScaledByTheirDistance) {
  constexpr std::uint32_t kCharacter = 77;
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kDesktop).U(1));
  Send(kDesktop, Cmd::kSelectContext, Payload().U(1));
  Send(kDesktop, Cmd::kSetRectangle, Payload().F(0).F(0).F(320).F(240));
  Send(kDesktop, Cmd::kCreateContext, Payload().U(kChild).U(3));  // a root of its own
  Send(kDesktop, Cmd::kSelectContext, Payload().U(3));
  Send(kDesktop, Cmd::kSetRectangle, Payload().F(0).F(0).F(40).F(10));
  Send(kDesktop, Cmd::kSetBackground, Payload().F(1).F(1).F(0).F(0));
  Send(kDesktop, Cmd::kSetAnchorJoint, Payload().Text("head", Cmd::kJointNameSize));
  characters.joints[kCharacter] = {0, 0, -5, 1};
  Send(kDesktop, Cmd::kSetAnchorTarget, Payload().U(kCharacter));
  ASSERT_TRUE(ActorOf(kChild).IsAnchored());
  EXPECT_EQ(ActorOf(kChild).GetMode(), W::WindowActor::kAnchoredMode);

  struct Case {
    const char* name;
    float z;  // of the joint; the view is the identity, so the distance is -z
    std::uint32_t flags;
    const char* scale;
  };
  const Case cases[] = {
      {"5 units in front: scaled down with the distance", -5, 0, "0.00375"},
      {"20 units: the full scale", -20, 0, "0.0075"},
      {"behind the camera: the full scale", 3, 0, "0.0075"},
      {"constant size at 12.8 units, with the depth test", -12.8f, 3, "0.015"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    characters.joints[kCharacter] = {0, 0, c.z, 1};
    Send(kDesktop, Cmd::kSetAnchorFlags, Payload().U(c.flags));
    target.Take();
    container.RunDraw();  // the 2D pass leaves the anchored window alone
    for (const std::string& call : target.Take()) EXPECT_EQ(call.find("rect 0,0,40,10"), std::string::npos);
    container.RunDraw3D();
    const std::vector<std::string> expected = {
        "3d on",
        "anchor 0,0," + Num(c.z),
        "linear",
        (c.flags & W::WindowActor::kAnchorDepthTest) != 0 ? "depth on" : "depth off",
        "scissor off",  // unclipped: only the screen
        std::string("transform ") + c.scale + ",-" + c.scale + " t0,0",
        "rect 0,0,40,10 src 0,0,0,0 c 1,0,0,1",
        "transform 1,1 t0,0",
        "flush",
        "linear",
        "scissor off",
        "3d off",
        "scissor off",
    };
    EXPECT_EQ(target.Take(), expected);
  }
  EXPECT_EQ(characters.asked.back(), "head");

  system.Set2DSuppress(true);
  container.RunDraw3D();
  const std::vector<std::string> calls = target.Take();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.rfind("rect", 0) == 0; }),
            0);
  EXPECT_EQ(calls.front(), "3d on");
  EXPECT_EQ(calls.back(), "scissor off");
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
}  // namespace Application::Scene::Actor::Window::WindowTest

namespace Application::Scene::Actor::Window::WindowTest {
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
}  // namespace Application::Scene::Actor::Window::WindowTest
