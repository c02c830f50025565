#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolWorld.h"
#include "src/Common/TaskManager.h"
#include "src/Cut/Listeners/CutPostEffectListener.h"
#include "src/Cut/Plugins/Light/CutLightCounters.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Fw/Graphics/ShadowManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/World.h"
#include "src/Util/Cut/AuthoringResourceNode.h"
#include "src/Util/Cut/BlockInstanceHistory.h"
#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/SyncToolSchedulerListener.h"
#include "src/Util/ITargetCommunicator.h"
#include "src/Util/LocalToolTransport.h"
#include "tests/src/Cut/CutScenePlayer/PlayerFixture.h"
#include "tests/src/Fw/Graphics/GraphicsDoubles.h"
#include "tests/src/Fw/SceneObject/SceneObjectDoubles.h"
#include "tests/support/TempFolder.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test {

namespace P = ::Tools::CutToolPacket;
namespace PT = Engine::Cut::CutScenePlayer::PlayerTest;
using PT::Event;
using PT::kFrame;
using PT::Log;
using TestSupport::TempFolder;
using ToolTest::Transport;
using ToolTest::World;
using Util::LocalToolTransport;

// One block of 100 frames with one clip over all of it.
CutDataFiles::CutFileWriter LongClip() {
  CutDataFiles::CutFileWriter writer = PT::BaseWriter();
  CutDataFiles::Block block = PT::MakeBlock("main", 100 * kFrame, 1);
  block.clips = {PT::LogClipRecord(0, 0, {100 * kFrame})};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

// Two blocks of 5 frames: "first" goes on to "second" (the end block).
CutDataFiles::CutFileWriter TwoBlocks() {
  CutDataFiles::CutFileWriter writer = PT::BaseWriter();
  CutDataFiles::Block first = PT::MakeBlock("first", 5 * kFrame);
  first.clips = {PT::LogClipRecord(0, 0, {5 * kFrame})};
  CutDataFiles::Block second = PT::MakeBlock("second", 5 * kFrame, 1);
  second.clips = {PT::LogClipRecord(0, 0, {5 * kFrame})};
  writer.blocks = {first, second};
  writer.instances = {{0, {{1, 0, {}}}}, {1, {}}};
  return writer;
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// The link built over a test world and the player fixture's player, with
// schedules written into a data root.
class ToolLink : public PT::PlayerFixture {
 protected:
  void SetUp() override {
    PT::PlayerFixture::SetUp();
    TempFolder::Write(root_ / "cuts/long.scb", AsText(LongClip().Build()));
    TempFolder::Write(root_ / "cuts/two.scb", AsText(TwoBlocks().Build()));
    link_.SetTransport(&transport_);
    auto* control = new CutScenePlayerControl();
    control->SetDataRoot(root_.String());
    ASSERT_TRUE(link_.InitializeWithControl(target_, &world_, player_.get(), control));
  }
  void TearDown() override {
    link_.Finalize();
    link_.SetControl(nullptr);
    PT::PlayerFixture::TearDown();
  }

  CutScenePlayerControl& control() { return *link_.GetControl(); }
  void Tool(const P::Bytes& packet) {
    transport_.Deliver(packet);
    link_.Update();
  }
  P::ScheduleHeader Header(const std::string& path, std::uint8_t sync = 0) {
    P::ScheduleHeader h;
    h.path = path;
    h.speed = 1;
    h.firstFrame = 0;
    h.lastFrame = 1000;
    h.syncMode = sync;
    return h;
  }
  // One frame of the world clock as the framework runs it.
  void WorldFrames(int count) {
    for (int i = 0; i < count; ++i) {
      const std::int64_t elapsed = world_.configuration.TakeElapsedTicks(kFrame);
      std::int64_t ticks = elapsed;
      player_->Update(Engine::Common::FrameTicks(ticks));
      link_.Update();
    }
  }
  std::int32_t LastReply(const char* name) {
    const auto replies = transport_.Named(name);
    return replies.empty() ? 99 : static_cast<std::int32_t>(replies.back().values.at(0));
  }

  TempFolder root_{"corvane_cut_tool_"};
  World world_;
  Transport transport_;
  Common::ITargetCommunicator* target_ = nullptr;
  Communicator link_;
};

TEST_F(ToolLink, StartOfSyncToolLoadsOnlySchedulesInsideTheDataRoot) {
  struct Case {
    std::string path;
    std::int32_t answer;
  };
  const std::string outside = (root_ / "cuts/long.scb").string();
  const Case cases[] = {
      {"cuts/long.scb", 0},
      {"cuts\\two.scb", 0},
      {"cuts/missing.scb", -1},
      {"../long.scb", -1},
      {"cuts/../cuts/long.scb", -1},
      {outside, -1},
      {"", -1},
  };
  for (const Case& c : cases) {
    Tool(P::StartOfSyncTool(Header(c.path)));
    EXPECT_EQ(LastReply("StartOfSyncToolResponse"), c.answer) << c.path;
    EXPECT_EQ(control().GetCut() != nullptr, c.answer == 0) << c.path << ": no cut stays after a failed load";
  }
}

TEST_F(ToolLink, APackListWithoutATargetInterfaceAnswersMinusTwo) {
  P::ScheduleHeader header = Header("cuts/long.scb");
  header.packListPath = "lists/cut.pkl";
  Tool(P::StartOfSyncTool(header));
  EXPECT_EQ(LastReply("StartOfSyncToolResponse"), -2);
  EXPECT_NE(control().GetCut(), nullptr);
}

TEST_F(ToolLink, PlayStopAndEndOfSyncToolDriveTheAttachedCut) {
  Tool(P::PlaySchedule(Header("")));
  EXPECT_TRUE(transport_.replies.empty()) << "nothing attached: nothing plays and nothing is sent";
  Tool(P::StartOfSyncTool(Header("cuts/long.scb")));
  Tool(P::PlaySchedule(Header("")));
  WorldFrames(3);
  EXPECT_EQ(control().GetCut()->GetState(), CutScenePlayerControl::kStatePlaying);
  EXPECT_GT(control().GetCut()->GetTime(), 0);
  Tool(P::StopSchedule());
  EXPECT_TRUE(transport_.Named("CurrentFrame").empty()) << "a clip runs: no report";
  EXPECT_TRUE(world_.configuration.IsPaused());
  const std::int64_t paused = control().GetCut()->GetTime();
  WorldFrames(3);
  EXPECT_EQ(control().GetCut()->GetTime(), paused) << "paused: the cut does not advance";
  Tool(P::EndOfSyncTool());
  EXPECT_EQ(control().GetCut(), nullptr);
  EXPECT_FALSE(world_.configuration.IsPaused());
  EXPECT_EQ(world_.graph.held.size(), 0u) << "the cut's resource left the graph";
  EXPECT_FALSE(control().Play()) << "stopped: no cut to play";
}

// Seeking runs the paused cut forward on the stepped world clock: the clip
// sees every frame up to the target, then the cut holds there, paused.
TEST_F(ToolLink, SetCurrentFrameRunsEveryFrameUpToTheTarget) {
  Tool(P::StartOfSyncTool(Header("cuts/long.scb")));
  Tool(P::PlaySchedule(Header("")));
  WorldFrames(2);
  Log().clear();
  Tool(P::SetCurrentFrame(30));
  const std::int32_t target = static_cast<std::int32_t>(CutScenePlayerControl::FrameToTicks(30, 29.97003f));
  EXPECT_EQ(control().GetSyncTarget(), target);
  EXPECT_FALSE(world_.configuration.IsVariableFrameTime()) << "the world clock steps while seeking";
  for (int i = 0; i < 40 && control().GetSyncTarget() >= 0; ++i) WorldFrames(1);
  EXPECT_LT(control().GetSyncTarget(), 0) << "the target was reached";
  EXPECT_TRUE(world_.configuration.IsVariableFrameTime());
  EXPECT_TRUE(world_.configuration.IsPaused()) << "the seek ends paused";
  std::vector<std::int32_t> idles;
  for (const Event& e : Log())
    if (e.what == "idle") idles.push_back(e.local);
  ASSERT_FALSE(idles.empty());
  for (std::size_t i = 1; i < idles.size(); ++i)
    EXPECT_LE(idles[i] - idles[i - 1], kFrame)
        << "no frame skipped between " << idles[i - 1] << " and " << idles[i];
  EXPECT_GE(idles.back(), target - kFrame);
  EXPECT_GE(control().GetCut()->GetTime(), target);
}

TEST_F(ToolLink, ASeekBeforeTheCurrentTimeRewindsAndPastTheRangeIsClamped) {
  P::ScheduleHeader header = Header("cuts/long.scb");
  header.lastFrame = 20;
  Tool(P::StartOfSyncTool(header));
  Tool(P::PlaySchedule(header));
  WorldFrames(10);
  const std::int64_t before = control().GetCut()->GetTime();
  ASSERT_GT(before, 2 * kFrame);
  Tool(P::SetCurrentFrame(2));
  EXPECT_LT(control().GetCut()->GetTime(), before) << "rewound before the target was set";
  Tool(P::SetCurrentFrame(500));
  EXPECT_EQ(control().GetSyncTarget(), CutScenePlayerControl::FrameToTicks(20, 29.97003f));
  Tool(P::SetCurrentFrame(-5));
  EXPECT_EQ(control().GetSyncTarget(), -1) << "a negative frame cancels the target";
}

// Synchronised: the cut holds at a block end until the tool's reply.
TEST_F(ToolLink, EndOfBlockWaitsForReplyEndOfBlock) {
  Tool(P::StartOfSyncTool(Header("cuts/two.scb", 1)));
  Tool(P::PlaySchedule(Header("", 1)));
  for (int i = 0; i < 20 && transport_.Named("EndOfBlock").empty(); ++i) WorldFrames(1);
  ASSERT_EQ(transport_.Named("EndOfBlock").size(), 1u);
  EXPECT_FALSE(transport_.Named("CurrentFrame").empty()) << "synchronised: every frame is reported";
  WorldFrames(1);
  const std::int64_t held = control().GetCut()->GetTime();
  WorldFrames(5);
  EXPECT_EQ(control().GetCut()->GetTime(), held) << "holding at the block end";
  EXPECT_TRUE(control().GetSchedulerListener()->IsWaitingForReply());
  Tool(P::ReplyEndOfBlock(12345));
  WorldFrames(3);
  EXPECT_GT(control().GetCut()->GetTime(), held);
  EXPECT_FALSE(control().GetSchedulerListener()->IsWaitingForReply());
}

TEST_F(ToolLink, NotSynchronisedTheCutNeverWaitsNorReportsFrames) {
  Tool(P::StartOfSyncTool(Header("cuts/two.scb", 0)));
  Tool(P::PlaySchedule(Header("", 0)));
  WorldFrames(20);
  EXPECT_TRUE(transport_.Named("EndOfBlock").empty());
  EXPECT_TRUE(transport_.Named("CurrentFrame").empty());
  EXPECT_EQ(transport_.Named("StartOfSchedule").size(), 1u);
  EXPECT_EQ(transport_.Named("EndOfSchedule").size(), 1u);
}

TEST_F(ToolLink, APreviewEndingAtFrameZeroStopsTheCutAtOnce) {
  P::ScheduleHeader header = Header("cuts/long.scb");
  header.lastFrame = 0;
  Tool(P::StartOfSyncTool(header));
  Tool(P::PlaySchedule(header));
  WorldFrames(2);
  EXPECT_EQ(control().GetCut()->GetState(), CutScenePlayerControl::kStateStopped);
}

TEST_F(ToolLink, TheEditorCameraTakesTheToolsMatrices) {
  float view[16] = {};
  float projection[16] = {};
  view[0] = 2.0f;
  projection[15] = 3.0f;
  Tool(P::SetCameraParameter(view, projection));
  ToolTest::Camera* camera = static_cast<ToolTest::Camera*>(world_.cameras.FindCamera("CutEditorCamera"));
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetFlag(), 17);
  EXPECT_EQ(reinterpret_cast<const float*>(camera->GetMatrixA())[0], 2.0f);
  EXPECT_EQ(reinterpret_cast<const float*>(camera->GetMatrixB())[15], 3.0f);
  // A short array is refused: the camera keeps its matrices.
  const std::uint8_t shortArray[64] = {};
  Tool(P::PacketWriter("SetCameraParameter").ByteArray(shortArray, sizeof(shortArray)).bytes());
  EXPECT_EQ(reinterpret_cast<const float*>(camera->GetMatrixA())[0], 2.0f);
  Tool(P::StartOfSyncTool(Header("cuts/long.scb")));
  Tool(P::PlaySchedule(Header("")));
  EXPECT_EQ(world_.cameras.FindCamera("CutEditorCamera"), nullptr) << "playing shows the cut's own cameras";
}

TEST(CutToolControl, FramesBecomeTicksAtTheWorldsRate) {
  struct Case {
    std::int32_t frame;
    float rate;
    std::int64_t ticks;
  };
  const Case cases[] = {{30, 29.97003f, 300300},
                        {1, 30.0f, 10000},
                        {0, 29.97003f, 0},
                        {-3, 30.0f, -30000},
                        {1, 29.97003f, 10010}};
  for (const Case& c : cases)
    EXPECT_EQ(CutScenePlayerControl::FrameToTicks(c.frame, c.rate), c.ticks) << c.frame;
}

TEST(CutToolControl, TheBlockHistorySkipsItsStartingBlock) {
  BlockInstanceHistory history;
  const std::uint16_t blocks[] = {4, 7, 9};
  history.Set(blocks, 3);
  EXPECT_EQ(history.Next(), 7);
  EXPECT_EQ(history.Next(), 9);
  EXPECT_EQ(history.Next(), -1);
  history.Set(nullptr, 0);
  EXPECT_EQ(history.Next(), -1);
}

TEST(CutToolControl, ToolPathsResolveOnlyInsideTheRoot) {
  TempFolder root("corvane_cut_paths_");
  TempFolder::Write(root / "a/b.scb", "x");
  std::filesystem::create_directories(root / "a");
  std::error_code ignored;
  std::filesystem::create_symlink("/etc", root / "a/out", ignored);
  struct Case {
    const char* path;
    bool inside;
  };
  const Case cases[] = {{"a/b.scb", true}, {"a\\b.scb", true},   {"a/./b.scb", true},
                        {"..", false},     {"a/../../x", false}, {"/etc/passwd", false},
                        {"\\x", false},    {"C:\\x", false},     {"a/out/passwd", false},
                        {"", false}};
  for (const Case& c : cases)
    EXPECT_EQ(!CutScenePlayerControl::ResolveDataPath(root.String(), c.path).empty(), c.inside) << c.path;
}

TEST(CutToolControl, TheTargetCommunicatorHasNoViewingContext) {
  ASSERT_NE(Common::GetTargetCommunicator(), nullptr);
  EXPECT_EQ(Common::GetTargetCommunicator()->GetViewingContext(), nullptr);
  EXPECT_EQ(Common::GetTargetCommunicator(), Common::GetTargetCommunicator());
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test {

// Connects to the socket, sends one record and waits (bounded) for the first
// reply; answers the reply's first value, or 99.
std::int32_t ToolProcessRoundTrip(const std::string& path, const P::Bytes& packet) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return 99;
  const P::Bytes record = P::TransportRecord(P::kMessageId, 0, packet);
  if (send(fd, record.data(), record.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(record.size())) return 99;
  P::Bytes pending;
  for (int round = 0; round < 100; ++round) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    std::uint8_t buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) break;
    pending.insert(pending.end(), buffer, buffer + n);
    if (pending.size() < 12) continue;
    const std::uint32_t length = pending[8] | (pending[9] << 8) | (pending[10] << 16) |
                                 (static_cast<std::uint32_t>(pending[11]) << 24);
    if (pending.size() < 12 + static_cast<std::size_t>(length)) continue;
    P::Reply reply;
    P::ReadReply(P::Bytes(pending.begin() + 12, pending.begin() + 12 + length), reply);
    close(fd);
    return reply.name == "StartOfSyncToolResponse" && !reply.values.empty()
               ? static_cast<std::int32_t>(reply.values[0])
               : 98;
  }
  close(fd);
  return 99;
}

class LocalSocketLink : public PT::PlayerFixture {};

// The tool runs in a second process and drives "StartOfSyncTool" through the
// real local socket to its reply.
TEST_F(LocalSocketLink, ASecondProcessLoadsAScheduleThroughTheSocket) {
  TempFolder root("corvane_cut_socket_");
  TempFolder::Write(root / "cuts/long.scb", AsText(LongClip().Build()));
  LocalToolTransport transport;
  ASSERT_TRUE(transport.Open((root / "tool.sock").string()));
  World world;
  Communicator link;
  link.SetTransport(&transport);
  auto* control = new CutScenePlayerControl();
  control->SetDataRoot(root.String());
  ASSERT_TRUE(link.InitializeWithControl(nullptr, &world, player_.get(), control));
  struct Case {
    const char* path;
    std::int32_t answer;
  };
  for (const Case c : {Case{"cuts/long.scb", 0}, Case{"cuts/none.scb", -1}}) {
    P::ScheduleHeader header;
    header.path = c.path;
    header.lastFrame = 100;
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t tool = fork();
    ASSERT_GE(tool, 0);
    if (tool == 0) {
      const std::int32_t value = ToolProcessRoundTrip(transport.GetPath(), P::StartOfSyncTool(header));
      (void)!write(answer[1], &value, sizeof(value));
      _exit(0);
    }
    close(answer[1]);
    std::int32_t value = 97;
    for (int frame = 0; frame < 400; ++frame) {
      transport.Pump();
      link.Update();
      pollfd p{answer[0], POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        if (read(answer[0], &value, sizeof(value)) != sizeof(value)) value = 96;
        break;
      }
    }
    close(answer[0]);
    int status = 0;
    waitpid(tool, &status, 0);
    EXPECT_EQ(value, c.answer) << c.path;
    for (int i = 0; i < 100 && transport.IsConnected(); ++i) transport.Pump();
  }
  link.Finalize();
  link.SetControl(nullptr);
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test {

// Records the bindings the tool asks for.
class ProxyRecordingControl : public CutScenePlayerControl {
 public:
  struct Binding {
    std::string id;
    std::uint32_t type;
    std::string name;
    std::int32_t proxyId;
    bool named;
  };
  bool BindDefaultProxy(const Engine::Cut::Scheduler::IProxyActor& proxy, const std::uint8_t (&id)[16],
                        std::uint32_t type) override {
    bindings.push_back(
        {std::string(reinterpret_cast<const char*>(id), strnlen(reinterpret_cast<const char*>(id), 16)), type,
         proxy.GetProxyName(), proxy.GetProxyId(), proxy.IsNamed()});
    return true;
  }
  std::vector<Binding> bindings;
};

TEST(CutToolControl, SetDefaultProxyActorBindsEachEntryWithTheLastFifteenCharacters) {
  Transport transport;
  Communicator link;
  link.SetTransport(&transport);
  auto* control = new ProxyRecordingControl();
  ASSERT_TRUE(link.InitializeWithControl(nullptr, nullptr, nullptr, control));
  transport.Deliver(P::SetDefaultProxyActor({{"abcdefghijklmnopqrst", 0x6D646C00, "Hero", 5, 1},
                                             {"short", 7, "target", 9, 0},
                                             {"exactlyfifteen!", 8, "x", 1, 0}}));
  transport.Deliver(P::PacketWriter("SetDefaultProxyActor").I32(-3).bytes());
  transport.Deliver(P::PacketWriter("SetDefaultProxyActor").U32(1000000).bytes());
  link.Update();
  ASSERT_EQ(control->bindings.size(), 3u) << "a negative count and a count past the packet bind nothing more";
  EXPECT_EQ(control->bindings[0].id, "fghijklmnopqrst");
  EXPECT_EQ(control->bindings[0].type, 0x6D646C00u);
  EXPECT_EQ(control->bindings[0].name, "Hero");
  EXPECT_TRUE(control->bindings[0].named);
  EXPECT_EQ(control->bindings[1].id, "short");
  EXPECT_EQ(control->bindings[1].proxyId, 9);
  EXPECT_FALSE(control->bindings[1].named);
  EXPECT_EQ(control->bindings[2].id, "exactlyfifteen!");
  link.Finalize();
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test {

using Set = Engine::Fw::Framework::Graphics::PostEffectParameter;

TEST_F(ToolLink, TheLinksCutSceneNodeHangsUnderTheRootAndTheToolsCutsUnderIt) {
  Engine::Dw::SceneGraph::Resource::ResourceNode* node = control().GetAuthoringNode();
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName(), "CutScene");
  EXPECT_EQ(node->GetType(), AuthoringResourceNode::kTypeCode);
  EXPECT_TRUE(Engine::Dw::SceneGraph::IsKindOf(node, Engine::Dw::SceneGraph::Resource::ResourceNode::kType));
  EXPECT_EQ(node->GetParent(), world_.graph.GetRoot());
  EXPECT_EQ(static_cast<AuthoringResourceNode*>(node)->GetWorld(), &world_);
  ASSERT_TRUE(control().LoadAndStart("cuts/long.scb", nullptr, 0, nullptr, 0, 0));
  EXPECT_EQ(world_.graph.lastParent, node);
}

struct Applied {
  std::uint32_t mask = 0;
  int count = 0;
};
Applied& LastApply() {
  static Applied applied;
  return applied;
}

// The cut player's default listener set with a real post-effect listener;
// the framework's apply is replaced by a recording hook.
class ScreenBlocks : public ToolLink {
 protected:
  void SetUp() override {
    ToolLink::SetUp();
    auto* holders = new Engine::Cut::Scheduler::ClipListenerHolderContainer();
    auto* holder = new Engine::Cut::Plugins::ClipListenerHolder();
    holder->postEffect = &postEffect_;
    holders->SetDefault(holder);
    player_->SetClipListenerHolderContainer(holders);
    control().SetApplyHook([](std::intptr_t, const Set*, std::uint32_t mask, std::intptr_t) {
      LastApply().mask = mask;
      ++LastApply().count;
    });
    LastApply() = {};
  }
  const Set& Current() { return *postEffect_.GetParameterBlock(); }
  static std::vector<std::uint8_t> Block(std::size_t size,
                                         std::initializer_list<std::pair<std::size_t, float>> floats,
                                         std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    std::vector<std::uint8_t> block(size, 0);
    for (const auto& [at, value] : floats) std::memcpy(block.data() + at, &value, sizeof(value));
    for (const auto& [at, value] : bytes) block[at] = value;
    return block;
  }

  Engine::Cut::Listeners::CutPostEffectListener postEffect_;
};

TEST_F(ScreenBlocks, ShadowDirectionChangesOnlyTheFlaggedComponentsWhenEnabled) {
  const Set::Shadow before = Current().shadow;
  auto on = Block(16, {{4, 1.5f}, {8, 2.5f}, {12, 3.5f}}, {{0, 1}, {1, 1}, {3, 1}});
  ASSERT_TRUE(control().SetParameter(nullptr, 19, on.data(), on.size()));
  EXPECT_EQ(Current().shadow.directionFixed, 1);
  EXPECT_EQ(Current().shadow.direction.x, 1.5f);
  EXPECT_EQ(Current().shadow.direction.y, before.direction.y) << "flag 2 clear";
  EXPECT_EQ(Current().shadow.direction.z, 3.5f);
  EXPECT_EQ(LastApply().mask, 0x40u);
  auto off = Block(16, {{4, 9.0f}}, {{0, 0}, {1, 1}});
  ASSERT_TRUE(control().SetParameter(nullptr, 19, off.data(), off.size()));
  EXPECT_EQ(Current().shadow.directionFixed, 0);
  EXPECT_EQ(Current().shadow.direction.x, 1.5f) << "switched off only: the direction stays";
}

TEST_F(ScreenBlocks, GroupBFlagsPickTheirFloatsInTheGroupsOrder) {
  struct Case {
    std::size_t flag;  // flag byte 1..7
    float Set::DepthOfField::*field;
  };
  const Case cases[] = {{1, &Set::DepthOfField::farLimit},       {2, &Set::DepthOfField::farRange},
                        {3, &Set::DepthOfField::focusDistance},  {4, &Set::DepthOfField::focusRangeFar},
                        {5, &Set::DepthOfField::focusRangeNear}, {6, &Set::DepthOfField::nearLimit},
                        {7, &Set::DepthOfField::nearRange}};
  for (const Case& c : cases) {
    const float value = 100.0f + static_cast<float>(c.flag);
    auto block = Block(36, {{8 + 4 * (c.flag - 1), value}}, {{0, 1}, {c.flag, 1}});
    ASSERT_TRUE(control().SetParameter(nullptr, 20, block.data(), block.size()));
    EXPECT_EQ(Current().depthOfField.*c.field, value) << c.flag;
    EXPECT_EQ(Current().depthOfField.enabled, 1);
    EXPECT_EQ(LastApply().mask, 4u);
  }
}

TEST_F(ScreenBlocks, GroupCTakesItsTypeAndThreeFlaggedFloatsAndAlwaysTheLastTwo) {
  auto block =
      Block(32, {{12, 1.25f}, {16, 7.0f}, {24, 0.5f}, {28, 64.0f}}, {{0, 1}, {1, 1}, {8, 3}, {2, 1}});
  const float saturation = Current().glare.saturation;
  ASSERT_TRUE(control().SetParameter(nullptr, 21, block.data(), block.size()));
  EXPECT_EQ(Current().glare.enabled, 1);
  EXPECT_EQ(Current().glare.type, 3);
  EXPECT_EQ(Current().glare.threshold, 1.25f);
  EXPECT_NE(Current().glare.brightness, 7.0f) << "flag 3 clear";
  EXPECT_EQ(Current().glare.saturation, saturation);
  EXPECT_EQ(Current().glare.spare, 0.5f);
  EXPECT_EQ(Current().glare.extra, 64.0f);
  EXPECT_EQ(LastApply().mask, 2u);
  EXPECT_EQ(LastApply().count, 1);
}

// Each flag byte of the shadow block lets one value into its place in the
// shadow group: the group's eleven values counted from the bias, its third
// vector (the colour) and its fourth.
TEST_F(ScreenBlocks, ShadowSettingsCopyEachFlaggedValueIntoItsPlaceInTheShadowGroup) {
  using Shadow = Set::Shadow;
  struct Case {
    const char* place;
    std::size_t flag;
    std::size_t offset;
    float (*read)(const Shadow&);
  };
  const Case cases[] = {
      {"third vector x", 3, 72, [](const Shadow& g) { return g.colour.x; }},
      {"third vector y", 4, 76, [](const Shadow& g) { return g.colour.y; }},
      {"third vector z", 5, 80, [](const Shadow& g) { return g.colour.z; }},
      {"third vector w", 6, 84, [](const Shadow& g) { return g.colour.w; }},
      {"eleventh value", 7, 92, [](const Shadow& g) { return g.value9; }},
      {"first value", 8, 88, [](const Shadow& g) { return g.bias; }},
      {"fourth vector x", 9, 24, [](const Shadow& g) { return g.values3to5[0]; }},
      {"fourth vector y", 10, 28, [](const Shadow& g) { return g.values3to5[1]; }},
      {"fourth vector z", 11, 32, [](const Shadow& g) { return g.values3to5[2]; }},
      {"fourth vector w", 12, 36, [](const Shadow& g) { return g.spareValue; }},
      {"third value", 13, 40, [](const Shadow& g) { return g.value2; }},
      {"fourth value", 14, 44, [](const Shadow& g) { return g.values6and7[0]; }},
      {"sixth value", 15, 48, [](const Shadow& g) { return g.value8; }},
      {"seventh value", 16, 52, [](const Shadow& g) { return g.values10to12[0]; }},
      {"eighth value", 17, 56, [](const Shadow& g) { return g.values10to12[1]; }},
      {"ninth value", 18, 60, [](const Shadow& g) { return g.values10to12[2]; }},
      {"fifth value", 19, 64, [](const Shadow& g) { return g.values6and7[1]; }},
      {"tenth value", 20, 68, [](const Shadow& g) { return g.value13; }},
  };
  // Every value of the block is set; only one flag at a time lets it in.
  std::vector<std::uint8_t> full(96, 0);
  for (std::size_t at = 24; at < 96; at += 4) {
    const float v = 1000.0f + static_cast<float>(at);
    std::memcpy(full.data() + at, &v, sizeof v);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const Shadow before = Current().shadow;
    std::vector<std::uint8_t> block = full;
    block[0] = 1;
    block[1] = 7;  // any non-zero byte is on
    block[c.flag] = 1;
    ASSERT_TRUE(control().SetParameter(nullptr, 18, block.data(), block.size()));
    const Shadow& after = Current().shadow;
    EXPECT_EQ(c.read(after), 1000.0f + static_cast<float>(c.offset));
    for (const Case& other : cases)
      if (other.flag != c.flag) EXPECT_EQ(other.read(after), other.read(before)) << other.place;
    EXPECT_EQ(after.enabled, 1);
    EXPECT_EQ(after.spare, 1) << "the group's second switch byte";
    EXPECT_EQ(after.mode, before.mode) << "the second value is not touched";
    EXPECT_EQ(after.direction.x, before.direction.x) << "nor the first two vectors";
    EXPECT_EQ(after.vector3.y, before.vector3.y);
    EXPECT_EQ(after.switch2, before.switch2) << "nor the closing switch";
    EXPECT_EQ(LastApply().mask, 0x40u);
  }
  const Shadow before = Current().shadow;
  ASSERT_TRUE(control().SetParameter(nullptr, 18, full.data(), full.size()));
  EXPECT_EQ(Current().shadow.enabled, 0) << "both switches are always set";
  EXPECT_EQ(Current().shadow.spare, 0);
  for (const Case& c : cases) EXPECT_EQ(c.read(Current().shadow), c.read(before)) << c.place;
  const int applied = LastApply().count;
  EXPECT_FALSE(control().SetParameter(nullptr, 18, full.data(), 95));
  EXPECT_EQ(LastApply().count, applied) << "a short block changes nothing";
}

// A world whose draw manager keeps the renderer's shadow settings.
class ShadowWorld : public World {
 public:
  Engine::Fw::SceneObject::IDrawManager* GetDrawManager() override { return &draw; }
  Engine::Fw::Framework::FwGraphicsTest::RendererDrawManagerDouble draw;
};

// Byte 2 of the shadow block reaches the renderer's second shadow switch at
// once; the set's own closing switch stays as it was.
TEST_F(ScreenBlocks, ShadowSettingsSetTheRenderersSecondSwitchAtOnce) {
  ShadowWorld world;
  Engine::Fw::Framework::Graphics::ShadowManager shadows(16, 16, 1.0f);
  shadows.Initialize(&world);
  const std::uint8_t setSwitch = Current().shadow.switch2;
  for (const std::uint8_t value : {std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{9}}) {
    std::vector<std::uint8_t> block(96, 0);
    block[2] = value;
    ASSERT_TRUE(control().SetParameter(nullptr, 18, block.data(), block.size()));
    EXPECT_EQ(world.draw.shadow.switch2, value != 0 ? 1 : 0) << int{value};
    EXPECT_EQ(Current().shadow.switch2, setSwitch);
  }
  shadows.Finalize();
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test {

// A draw manager that hands out one draw environment.
class DrawManager : public Engine::Fw::SceneObject::IDrawManager {
 public:
  void RegisterNode(Engine::Fw::SceneObject::IModelNode*) override {}
  void UnregisterNode(Engine::Fw::SceneObject::IModelNode*) override {}
  std::uintptr_t GetDrawEnvironment() override { return reinterpret_cast<std::uintptr_t>(&env); }
  void SetView(const Engine::Math::Matrix&) override {}
  void ClearLayers() override {}
  void AddRule(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void AddLayer(const char*, std::uint8_t) override {}
  std::int32_t GetLayerCount() const override { return 0; }
  void SetLayerSwitches(std::int32_t, const LayerSwitches&) override {}
  void SetLayerActive(std::int32_t, bool) override {}
  std::int32_t FindLayer(const char*) const override { return -1; }
  std::int32_t CountActiveItems() const override { return 0; }

  Engine::Dw::Renderer::DrawEnv env{false};
};

class LightWorld : public World {
 public:
  Engine::Fw::SceneObject::IDrawManager* GetDrawManager() override { return &draw; }
  DrawManager draw;
};

std::vector<std::uint8_t> SceneLights(std::uint32_t count, float angle) {
  std::vector<std::uint8_t> block(4 + 72 * static_cast<std::size_t>(count), 0);
  std::memcpy(block.data(), &count, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const float position[] = {5.0f + static_cast<float>(i), 0.0f, -2.0f};
    std::memcpy(block.data() + 4 + 72 * i, position, sizeof position);
    std::memcpy(block.data() + 4 + 72 * i + 64, &angle, 4);
  }
  return block;
}

// The tool's scene lights replace group 1 of the world's light environment,
// count in the cut-light counters and go once no cut plays.
TEST(ToolSceneLights, ReplaceTheWorldsGroupOneAndGoWhenNoCutPlays) {
  using Engine::Cut::Plugins::CutLightCounters;
  LightWorld world;
  Engine::Cut::CutScenePlayer::CutScenePlayer player;
  CutScenePlayerControl control;
  control.SetWorld(&world);
  control.SetPlayer(&player);
  Engine::Dw::Renderer::LightEnv& lights = *world.draw.env.GetLightEnv();
  Engine::Dw::Renderer::LightNode scene;
  lights.AddLight(1, &scene);
  const std::int32_t counter = CutLightCounters::Get(3);

  auto two = SceneLights(2, 180.0f);
  ASSERT_TRUE(control.SetParameter(&world, 37, two.data(), two.size()));
  ASSERT_EQ(lights.GetLightCount(1), 2u) << "the scene's own group-1 light was cleared";
  EXPECT_EQ(lights.GetLight(1, 0)->GetCategory(), 1);
  EXPECT_FLOAT_EQ(lights.GetLight(1, 1)->GetPosition().x, 6.0f) << "no cut: world space";
  EXPECT_FLOAT_EQ(lights.GetLight(1, 0)->GetConeAngle(), 3.1415927f);
  EXPECT_EQ(CutLightCounters::Get(3), counter + 1);

  auto none = SceneLights(0, 0.0f);
  ASSERT_TRUE(control.SetParameter(&world, 37, none.data(), none.size()));
  EXPECT_EQ(lights.GetLightCount(1), 0u);
  ASSERT_NE(control.GetToolLights(), nullptr) << "an empty set is installed";
  EXPECT_EQ(CutLightCounters::Get(3), counter + 1) << "released then raised again";

  auto shortBlock = SceneLights(1, 0.0f);
  shortBlock.pop_back();
  EXPECT_FALSE(control.SetParameter(&world, 37, shortBlock.data(), shortBlock.size()));
  EXPECT_NE(control.GetToolLights(), nullptr) << "a refused block leaves the lights alone";

  control.FollowCurrentCut();
  EXPECT_EQ(control.GetToolLights(), nullptr);
  EXPECT_EQ(CutLightCounters::Get(3), counter);
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test {

namespace SO = Engine::Fw::SceneObject;
using SO::SceneObjectTest::CreatorDouble;
using SO::SceneObjectTest::DrawManagerDouble;
using SO::SceneObjectTest::ModelNodeDouble;

class ActorWorld : public SO::BaseWorld {
 public:
  ActorWorld(SO::IDrawManager* draw, SO::IModelInstanceCreator* creator) {
    SetActorContainer(new SO::ActorContainer(this, draw, creator));
  }
};

// Kind 17 sets the three colour factors of every character's meshes (all
// groups) and leaves other actors alone; reset and the "use 1.0" flags
// replace values by 1.0.
TEST(ToolCharacterColours, SetTheThreeFactorsOfEveryCharactersMeshes) {
  Engine::Common::TaskManager tasks{Engine::Common::TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  DrawManagerDouble draw;
  CreatorDouble creator;
  ActorWorld world{&draw, &creator};
  auto build = [&creator](SO::Actor* actor) {
    SO::ResourceNode* none = nullptr;
    EXPECT_TRUE(actor->GetModelObject()->CreateModel(&none, 1, false, 0, true));
    return creator.last;
  };
  auto* chara = new SO::Actor("chara", 1, world.GetActorContainer());
  auto* prop = new SO::Actor("prop", 2, world.GetActorContainer());
  auto* unbuilt = new SO::Actor("unbuilt", 1, world.GetActorContainer());
  auto* second = new SO::Actor("second", 1, world.GetActorContainer());
  ModelNodeDouble* charaNode = build(chara);
  ModelNodeDouble* propNode = build(prop);
  ModelNodeDouble* secondNode = build(second);
  CutScenePlayerControl control;
  control.SetWorld(&world);

  struct Case {
    const char* name;
    std::uint8_t reset;
    std::uint8_t useOne[3];
    float values[3];
    float expected[3];
  };
  const Case cases[] = {
      {"the three values", 0, {0, 0, 0}, {0.5f, 2.0f, 0.25f}, {0.5f, 2.0f, 0.25f}},
      {"the second flag uses 1.0", 0, {0, 1, 0}, {0.5f, 2.0f, 0.25f}, {0.5f, 1.0f, 0.25f}},
      {"any non-zero flag is on", 0, {9, 0, 1}, {0.5f, 2.0f, 0.25f}, {1.0f, 2.0f, 1.0f}},
      {"reset ignores flags and values", 1, {0, 0, 0}, {0.5f, 2.0f, 0.25f}, {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> block(16, 0);
    block[0] = c.reset;
    std::memcpy(block.data() + 1, c.useOne, 3);
    std::memcpy(block.data() + 4, c.values, sizeof c.values);
    for (ModelNodeDouble* node : {charaNode, propNode, secondNode}) node->colorFactors.clear();
    ASSERT_TRUE(control.SetParameter(&world, 17, block.data(), block.size()));
    for (ModelNodeDouble* node : {charaNode, secondNode}) {
      ASSERT_EQ(node->colorFactors.size(), 3u);
      for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(node->colorFactors[static_cast<std::size_t>(i)].index, i);
        EXPECT_EQ(node->colorFactors[static_cast<std::size_t>(i)].mask, 0xFFFFFFFFu);
        EXPECT_EQ(node->colorFactors[static_cast<std::size_t>(i)].value, c.expected[i]) << i;
      }
    }
    EXPECT_TRUE(propNode->colorFactors.empty()) << "not a character";
  }
  charaNode->colorFactors.clear();
  const std::vector<std::uint8_t> shortBlock(15, 0);
  EXPECT_FALSE(control.SetParameter(&world, 17, shortBlock.data(), shortBlock.size()));
  EXPECT_TRUE(charaNode->colorFactors.empty());
  for (SO::Actor* actor : {chara, prop, unbuilt, second}) delete actor;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::tool_control_test
