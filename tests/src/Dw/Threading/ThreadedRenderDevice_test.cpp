#include "src/Dw/Threading/ThreadedRenderDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9CallLog.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DeviceCommands.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/ImmediateRenderDevice.h"
#include "src/Dw/Device/OcclusionQueryHolder.h"
#include "src/Dw/Device/TaskBase.h"
#include "src/Dw/Threading/FrameArena.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using namespace Platform::D3D9;

enum class Kind { Immediate, Deferred, Parallel };

// The device methods the back ends reach by name, from the back-end API list.
#define RENDER_DEVICE_CALL(Return, Name, ...)
#define RENDER_DEVICE_MIRROR(Name, ...) DeviceMethod::Name,
const DeviceMethod kDeviceMethods[] = {
#include "src/Dw/Device/RenderDeviceApi.inc"
};

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::Immediate:
      return "immediate";
    case Kind::Deferred:
      return "deferred";
    default:
      return "parallel";
  }
}

// A stand-in device with a set of objects that a scripted frame uses, and a
// trace of what reached the device, with the objects named so that traces of
// different devices compare.
class Scene {
 public:
  Scene() {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 16;
    pp.BackBufferHeight = 8;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    EXPECT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &pp, &device), S_OK);
    device->GetSwapChain(0, &chain);
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->GetDepthStencilSurface(&depth);
    device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr);
    device->CreateIndexBuffer(32, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr);
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    device->CreateRenderTarget(16, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          D3DDECL_END()};
    device->CreateVertexDeclaration(elements, &declaration);
    const DWORD vsCode[] = {0xFFFE0300u, 0x0000FFFFu};
    const DWORD psCode[] = {0xFFFF0300u, 0x0000FFFFu};
    device->CreateVertexShader(vsCode, &vs);
    device->CreatePixelShader(psCode, &ps);
    device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &occlusion.query);
    device->CreateQuery(D3DQUERYTYPE_EVENT, &event);
    AsRecording(device)->SetOcclusionResult(77);
    AsRecording(device)->SetQueryCompletionDelay(2);
    names_ = {{nullptr, "null"},
              {backBuffer, "backbuffer"},
              {depth, "depth"},
              {vb, "vb"},
              {ib, "ib"},
              {texture, "texture"},
              {target, "target"},
              {declaration, "decl"},
              {vs, "vs"},
              {ps, "ps"},
              {occlusion.query, "occl"},
              {event, "event"}};
    AsRecording(device)->ClearRecords();
    AsRecording(device)->ResetCallCounts();
  }

  ~Scene() {
    for (IUnknown* object : std::initializer_list<IUnknown*>{
             backBuffer, depth, vb, ib, texture, target, declaration, vs, ps, occlusion.query, event, chain})
      if (object) object->Release();
    if (device) {
      EXPECT_EQ(device->Release(), 0u);
    }
    d3d_->Release();
  }

  std::string Name(const void* p) const {
    auto it = names_.find(p);
    return it != names_.end() ? it->second : "unknown";
  }

  // Everything the device saw since the last Forget, in device terms.
  std::string Trace() {
    std::ostringstream out;
    std::map<std::string, int> counts;
    for (const DeviceMethod m : kDeviceMethods) out << m << "=" << AsRecording(device)->CallCount(m) << " ";
    out << "\n";
    for (const DrawRecord& d : AsRecording(device)->GetDraws()) {
      out << "draw " << static_cast<int>(d.kind) << " t" << d.type << " n" << d.primitiveCount << " b"
          << d.baseVertexIndex << " m" << d.minVertexIndex << " v" << d.numVertices << " s" << d.startIndex
          << " st" << d.stride << " f" << d.indexFormat << " decl=" << Name(d.declaration)
          << " vs=" << Name(d.vertexShader) << " ps=" << Name(d.pixelShader) << " ib=" << Name(d.indices)
          << " rt=" << Name(d.renderTarget0) << " vdata=" << Bytes(d.vertexData)
          << " idata=" << Bytes(d.indexData) << "\n";
    }
    for (const ClearRecord& c : AsRecording(device)->GetClears())
      out << "clear " << c.count << " " << c.flags << " " << c.color << " " << c.z << " " << c.stencil
          << "\n";
    for (const StretchRecord& s : AsRecording(device)->GetStretches())
      out << "stretch " << Name(s.source) << " " << Name(s.target) << " " << s.hasSourceRect
          << s.hasTargetRect << " " << s.sourceRect.right << " " << s.targetRect.bottom << " " << s.filter
          << "\n";
    const DeviceState st = AsRecording(device)->GetState();
    for (int k = 0; k < DeviceState::kRenderStateCount; ++k)
      out << "rs" << k << "=" << st.renderStates[k] << " ";
    for (int s = 0; s < DeviceState::kSamplerSlots; ++s)
      for (int t = 0; t < DeviceState::kSamplerStateCount; ++t)
        out << "ss" << s << "." << t << "=" << st.samplerStates[s][t] << " ";
    for (int s = 0; s < DeviceState::kSamplerSlots; ++s)
      if (st.textures[s]) out << "tex" << s << "=" << Name(st.textures[s]) << " ";
    out << "\n";
    for (int i = 0; i < DeviceState::kStreams; ++i)
      if (st.streams[i].buffer || st.streamFrequencies[i] != 1)
        out << "stream" << i << "=" << Name(st.streams[i].buffer) << "+" << st.streams[i].offset << "/"
            << st.streams[i].stride << " freq " << st.streamFrequencies[i] << " ";
    out << "ib=" << Name(st.indices) << " decl=" << Name(st.declaration) << " vs=" << Name(st.vertexShader)
        << " ps=" << Name(st.pixelShader) << " rt0=" << Name(st.renderTargets[0])
        << " ds=" << Name(st.depthStencil) << " vp=" << st.viewport.X << "," << st.viewport.Width << ","
        << st.viewport.MaxZ << " sc=" << st.scissor.left << "," << st.scissor.bottom << "\n";
    for (int r = 0; r < DeviceState::kFloatRegisters; ++r)
      for (int c = 0; c < 4; ++c) {
        if (st.vertexFloat[r][c] != 0) out << "vf" << r << "." << c << "=" << st.vertexFloat[r][c] << " ";
        if (st.pixelFloat[r][c] != 0) out << "pf" << r << "." << c << "=" << st.pixelFloat[r][c] << " ";
      }
    for (int r = 0; r < DeviceState::kIntRegisters; ++r)
      for (int c = 0; c < 4; ++c) {
        if (st.vertexInt[r][c] != 0) out << "vi" << r << "." << c << "=" << st.vertexInt[r][c] << " ";
        if (st.pixelInt[r][c] != 0) out << "pi" << r << "." << c << "=" << st.pixelInt[r][c] << " ";
      }
    for (int r = 0; r < DeviceState::kBoolRegisters; ++r) out << st.vertexBool[r] << st.pixelBool[r];
    out << "\nvb=" << Bytes(AsRecording(vb)->Storage().Bytes())
        << "\nib=" << Bytes(AsRecording(ib)->Storage().Bytes()) << "\n";
    out << "occlusion issues=" << AsRecording(occlusion.query)->IssueCount()
        << " event issues=" << AsRecording(event)->IssueCount();
    return out.str();
  }

  void Forget() {
    AsRecording(device)->ClearRecords();
    AsRecording(device)->ResetCallCounts();
  }

  // The device calls logged since the last take, in the order the device
  // received them (objects by creation index, which matches across scenes
  // because every scene creates its objects in the same order).
  std::vector<CallRecord> TakeCalls() {
    std::vector<CallRecord> calls = AsRecording(device)->CallLog().Records();
    AsRecording(device)->ClearCallLog();
    return calls;
  }

  static std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) text += static_cast<char>('a' + b % 26);
    return text;
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DSwapChain9* chain = nullptr;
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* depth = nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* target = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  IDirect3DQuery9* event = nullptr;
  OcclusionQueryHolder occlusion;
  std::uint8_t vbShadow[64] = {};
  std::uint8_t ibShadow[32] = {};

 private:
  std::map<const void*, std::string> names_;
};

std::unique_ptr<IRenderDevice> MakeBackEnd(Kind kind, IDirect3DDevice9* device) {
  switch (kind) {
    case Kind::Immediate:
      return std::make_unique<ImmediateRenderDevice>(device);
    case Kind::Deferred:
      return std::make_unique<DeferredRenderDevice>(device, false);
    default:
      return std::make_unique<ParallelRenderDevice>(device, 3, 1, false);
  }
}

// One frame of every recorded operation; the data handed over is changed
// right after each call, so a back end that does not copy at once shows it.
void ScriptFrame(IRenderDevice& be, Scene& s, int f) {
  const auto u = static_cast<std::uint32_t>(f);
  be.SetRenderState(D3DRS_ZENABLE, u & 1);
  be.SetRenderState(D3DRS_ALPHAREF, 10 + u);
  be.SetSamplerState(f % 3, D3DSAMP_ADDRESSU, 1 + u % 3);
  float floats[8] = {1.5f + f, 2, 3, 4, 5, 6, 7, 8.5f + f};
  be.SetVertexShaderConstantF(4 + f, 2, floats);
  be.SetPixelShaderConstantFAlt(1, 1, floats + 4);
  floats[0] = floats[4] = -1;
  std::int32_t ints[4] = {f, 2, 3, 4};
  be.SetVertexShaderConstantI(0, 1, ints);
  be.SetPixelShaderConstantI(1, 1, ints);
  ints[0] = -9;
  BOOL bools[3] = {1, 0, static_cast<BOOL>(u & 1)};
  be.SetVertexShaderConstantB(2, 3, bools);
  be.SetPixelShaderConstantB(0, 1, bools + 2);
  bools[0] = 0;
  RECT scissor{0, 0, 8 + f, 4};
  be.SetScissorRect(&scissor);
  scissor.left = 99;
  be.SetTexture(0, f % 2 ? s.texture : nullptr);
  be.SetVertexDeclaration(s.declaration);
  be.SetStreamSource(0, s.vb, 4 * u, 12);
  be.SetStreamSourceFreq(0, 1 + u % 2);
  be.SetIndices(s.ib);
  be.SetVertexShader(s.vs);
  be.SetPixelShader(s.ps);
  be.SetDepthStencilSurface(s.depth);
  D3DVIEWPORT9 viewport{u, 0, 8, 8, 0, 1};
  be.SetViewport(&viewport);
  viewport.Width = 1;

  // Buffer contents: a new buffer's first fill, then a range per frame.
  for (int i = 0; i < 64; ++i) s.vbShadow[i] = static_cast<std::uint8_t>(i + 3 * f);
  be.LockVertexBuffer(s.vb, f == 0 ? 0 : 8, f == 0 ? 64 : 16, 0, f == 0);
  be.UnlockVertexBuffer(s.vb, s.vbShadow);
  std::memset(s.vbShadow, 0xEE, sizeof s.vbShadow);
  for (int i = 0; i < 32; ++i) s.ibShadow[i] = static_cast<std::uint8_t>(i * (f + 1));
  be.LockIndexBuffer(s.ib, 4, 8, D3DLOCK_DISCARD, false);
  be.LockIndexBuffer(s.ib, 0, 32, D3DLOCK_READONLY, false);
  be.UnlockIndexBuffer(s.ib, s.ibShadow);
  be.UnlockIndexBuffer(s.ib, s.ibShadow);

  be.SetRenderTarget(0, s.target);
  be.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u + u, 1.0f, u);
  be.BeginScene();
  be.IssueTrackedQuery(&s.occlusion, D3DISSUE_BEGIN);
  be.DrawPrimitive(D3DPT_TRIANGLELIST, u, 1 + u);
  be.IssueTrackedQuery(&s.occlusion, D3DISSUE_END);
  be.DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, -static_cast<int>(u), 0, 4, 2, 2);
  std::uint8_t vertices[5 * 12];
  for (int i = 0; i < 60; ++i) vertices[i] = static_cast<std::uint8_t>(i + f);
  be.DrawPrimitiveUP(D3DPT_LINESTRIP, 4, vertices, 12);  // 5 vertices
  std::uint16_t indices[6] = {0, 1, 2, 2, 1, static_cast<std::uint16_t>(f % 3)};
  be.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 3, 2, indices, D3DFMT_INDEX16, vertices, 12);
  std::memset(vertices, 0, sizeof vertices);
  indices[0] = 7;
  be.EndScene();
  RECT from{0, 0, 4 + f % 4, 4};
  be.StretchRect(s.target, &from, s.backBuffer, nullptr, D3DTEXF_LINEAR);
  be.SetRenderTarget(0, s.backBuffer);
  be.IssueQuery(s.event, D3DISSUE_END);
  be.WaitForQuery(s.event);
}

// What the device saw of a scripted run.
struct ScriptRun {
  // Per frame, the device state and call counts the frame left (see Trace).
  std::vector<std::string> traces;
  // Per frame, the ordered device calls of the frame, up to and including the
  // presentation that shows it.
  std::vector<std::vector<CallRecord>> calls;
  // Threaded back ends: the calls made while frame 0 was recorded, before the
  // device thread had anything to run.
  std::vector<CallRecord> beforeFirstFrame;
  // The objects as call arguments (by creation index), for building expected records.
  CallArgument chain, vb, occlusion;
};

// Runs the script for a number of frames and answers, per frame, what the
// device saw of it. A threaded back end's frame reaches the device during the
// next frame, so its trace is taken after the next frame's Present (which
// shows that frame's image).
ScriptRun RunScript(Kind kind, int frames) {
  Scene scene;
  ScriptRun run;
  run.chain = CallArguments().Object(scene.chain).Take().front();
  run.vb = CallArguments().Object(scene.vb).Take().front();
  run.occlusion = CallArguments().Object(scene.occlusion.query).Take().front();
  AsRecording(scene.device)->EnableCallLog(true);
  {
    std::unique_ptr<IRenderDevice> be = MakeBackEnd(kind, scene.device);
    for (int f = 0; f < frames; ++f) {
      ScriptFrame(*be, scene, f);
      if (kind == Kind::Immediate) {
        run.traces.push_back(scene.Trace());
        scene.Forget();
        be->Present(scene.chain);
        run.calls.push_back(scene.TakeCalls());
      } else {
        be->Present(scene.chain);
        if (f == 0) {
          EXPECT_EQ(AsRecording(scene.device)->GetDraws().size(), 0u)
              << "frame 0 reached the device in its own frame";
          EXPECT_EQ(AsRecording(scene.device)->CallCount(DeviceMethod::SetRenderState), 0);
          run.beforeFirstFrame = scene.TakeCalls();
        } else {
          run.traces.push_back(scene.Trace());
          run.calls.push_back(scene.TakeCalls());
        }
        scene.Forget();
      }
      be->EndFrame();
    }
    if (kind != Kind::Immediate) {
      be->Present(scene.chain);
      run.traces.push_back(scene.Trace());
      run.calls.push_back(scene.TakeCalls());
    }
    EXPECT_EQ(AsRecording(scene.device)->PresentCount(),
              static_cast<std::uint32_t>(kind == Kind::Immediate ? frames : frames + 1));
  }
  return run;
}

std::vector<CallRecord> Concatenated(std::vector<CallRecord> head, const std::vector<CallRecord>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(ThreadedRenderDeviceTest, EveryBackEndGivesTheDeviceTheSameFramesTheThreadedOnesOneFrameLater) {
  constexpr int kFrames = 5;
  const ScriptRun immediate = RunScript(Kind::Immediate, kFrames);
  const std::vector<std::string>& expected = immediate.traces;
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(immediate.calls.size(), static_cast<std::size_t>(kFrames));
  EXPECT_NE(expected[0], expected[1]);  // the frames differ, so an off-by-one shows
  EXPECT_NE(immediate.calls[1], immediate.calls[2]);

  // The only differences the threaded back ends may make to the ordered call
  // stream, each named here:
  // 1. The first fill of a newly created buffer is written on the recording
  //    thread at its unlock, so that no recorded command can see the buffer
  //    unfilled; it reaches the device before any of frame 0's recorded calls,
  //    not at its place inside frame 0.
  const CallArgument zero = CallArgument::Integer(CallArgument::Kind::Int, 0);
  const CallArgument noFlags = CallArgument::Integer(CallArgument::Kind::Hex, 0);
  const CallRecord firstFillLock{
      DeviceMethod::VertexBufferLock,
      {immediate.vb, zero, CallArgument::Integer(CallArgument::Kind::Int, 64), noFlags}};
  const auto firstFill = std::find(immediate.calls[0].begin(), immediate.calls[0].end(), firstFillLock);
  ASSERT_NE(firstFill, immediate.calls[0].end());
  ASSERT_NE(firstFill + 1, immediate.calls[0].end());
  ASSERT_EQ((firstFill + 1)->method, DeviceMethod::VertexBufferUnlock);
  const std::vector<CallRecord> firstFillCalls(firstFill, firstFill + 2);
  std::vector<CallRecord> frame0WithoutFirstFill(immediate.calls[0].begin(), firstFill);
  frame0WithoutFirstFill.insert(frame0WithoutFirstFill.end(), firstFill + 2, immediate.calls[0].end());
  // 2. The pipeline's first presentation shows an empty frame: one more
  //    presentation than frames, before frame 0 has run.
  const std::vector<CallRecord> beforeFirstFrame = Concatenated(
      firstFillCalls, {CallRecord{DeviceMethod::SwapChainPresent,
                                  {immediate.chain, CallArgument::Null(), CallArgument::Null(), noFlags}}});
  // 3. The end of frame N publishes the tracked occlusion query of frame N-1:
  //    the recording thread polls it (with the flush, until it answers; the
  //    device answers after two "not yet") before frame N's commands run. The
  //    immediate back end polls only when asked to (PollTrackedQuery), which
  //    the script does not do.
  const std::vector<CallRecord> publication(
      3, CallRecord{DeviceMethod::QueryGetData,
                    {immediate.occlusion, CallArgument::Word("data"),
                     CallArgument::Integer(CallArgument::Kind::Int, 4),
                     CallArgument::Integer(CallArgument::Kind::Hex, D3DGETDATA_FLUSH)}});
  // Nothing else: every other call arrives with the same arguments in the
  // same order, including the buffer updates and query issues between the
  // draws.

  for (Kind kind : {Kind::Deferred, Kind::Parallel}) {
    SCOPED_TRACE(Name(kind));
    const ScriptRun threaded = RunScript(kind, kFrames);
    ASSERT_EQ(threaded.traces.size(), expected.size());
    for (int f = 0; f < kFrames; ++f) EXPECT_EQ(threaded.traces[f], expected[f]) << "frame " << f;

    ASSERT_EQ(threaded.calls.size(), immediate.calls.size());
    EXPECT_EQ(threaded.beforeFirstFrame, beforeFirstFrame);
    EXPECT_EQ(threaded.calls[0], frame0WithoutFirstFill) << "frame 0";
    for (int f = 1; f < kFrames; ++f)
      EXPECT_EQ(threaded.calls[f], Concatenated(publication, immediate.calls[f])) << "frame " << f;
  }
}

class ThreadedBackEndTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    be_.reset(static_cast<ThreadedRenderDevice*>(MakeBackEnd(GetParam(), s_.device).release()));
  }
  void TearDown() override { be_.reset(); }
  void Frame(const std::function<void()>& body = {}) {
    if (body) body();
    be_->Present(s_.chain);
    be_->EndFrame();
  }

  Scene s_;
  std::unique_ptr<ThreadedRenderDevice> be_;
};

TEST_P(ThreadedBackEndTest, OcclusionResultsArePublishedAtTheEndOfTheNextFrame) {
  AsRecording(s_.device)->SetQueryCompletionDelay(3);
  AsRecording(s_.device)->SetOcclusionResult(1234);
  Frame([&] {
    be_->IssueTrackedQuery(&s_.occlusion, D3DISSUE_BEGIN);
    be_->IssueTrackedQuery(&s_.occlusion, D3DISSUE_END);
    EXPECT_EQ(be_->QueriesInCurrentFrame(), 1u);  // the same record twice is one entry
  });
  EXPECT_EQ(s_.occlusion.done->load(), 0u);
  Frame([&] {
    be_->PollTrackedQuery(&s_.occlusion);  // asks again: still only published by an EndFrame
    EXPECT_EQ(s_.occlusion.done->load(), 0u);
  });
  EXPECT_EQ(s_.occlusion.done->load(), 1u);
  EXPECT_EQ(s_.occlusion.result->load(), 1234u);
  // The poll of frame 2 publishes at the end of frame 3.
  s_.occlusion.done->store(0);
  Frame();
  EXPECT_EQ(s_.occlusion.done->load(), 1u);
  EXPECT_EQ(be_->QueriesInCurrentFrame() + be_->QueriesInPreviousFrame(), 0u);
}

TEST_P(ThreadedBackEndTest, ObjectsGivenUpAreReleasedTwoFlushesLater) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(s_.device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  texture->AddRef();  // the test's own reference, to watch the count
  Frame([&] {
    be_->SetTexture(1, texture);
    DeviceObjectReleaser::Get().ReleaseTexture(texture);
  });
  EXPECT_EQ(RecordedRefCount(texture), 2u) << "released while the device thread may still use it";
  Frame();
  EXPECT_EQ(RecordedRefCount(texture), 1u);
  texture->Release();
}

TEST_P(ThreadedBackEndTest, FirstFillIsWrittenAtUnlockLaterUpdatesInOrderOnTheDeviceThread) {
  std::uint8_t shadow[64];
  for (int i = 0; i < 64; ++i) shadow[i] = static_cast<std::uint8_t>(i + 1);
  be_->LockVertexBuffer(s_.vb, 0, 64, 0, true);
  be_->UnlockVertexBuffer(s_.vb, shadow);
  EXPECT_EQ(AsRecording(s_.vb)->Storage().Bytes()[63], 64) << "a first fill is written on the calling thread";
  EXPECT_EQ(be_->RecordedCommands(), 0u);

  shadow[10] = 200;
  be_->LockVertexBuffer(s_.vb, 8, 4, 0, false);
  be_->UnlockVertexBuffer(s_.vb, shadow);
  be_->LockVertexBuffer(s_.vb, 0, 64, D3DLOCK_READONLY, false);
  be_->UnlockVertexBuffer(s_.vb, shadow);
  EXPECT_EQ(be_->RecordedCommands(), 1u) << "a read-only lock records nothing";
  EXPECT_EQ(be_->PendingLocks(), 0u);
  EXPECT_EQ(AsRecording(s_.vb)->Storage().Bytes()[10], 11);
  Frame();
  be_->WaitForDeviceThread();
  EXPECT_EQ(AsRecording(s_.vb)->Storage().Bytes()[10], 200);
}

TEST_P(ThreadedBackEndTest, AnEmptyFrameStillFlipsAndWakesTheDeviceThread) {
  FrameArena* arena = FrameArena::GetInstance();
  ASSERT_NE(arena, nullptr);
  const int before = arena->CurrentIndex();
  Frame();
  EXPECT_EQ(arena->CurrentIndex(), 1 - before);
  Frame();
  be_->WaitForDeviceThread();
  EXPECT_EQ(arena->CurrentIndex(), before);
  EXPECT_EQ(arena->Used(arena->CurrentIndex()), 0u);
}

TEST_P(ThreadedBackEndTest, DiscardPendingKeepsRecordedWorkFromTheDevice) {
  Frame([&] { be_->SetRenderState(D3DRS_ALPHAREF, 5); });
  be_->SetRenderState(D3DRS_ALPHAREF, 6);
  be_->Present(s_.chain);  // frame 1 has run on the device
  EXPECT_EQ(AsRecording(s_.device)->GetState().RenderState(D3DRS_ALPHAREF), 5u);
  be_->IssueTrackedQuery(&s_.occlusion, D3DISSUE_END);
  be_->DiscardPending();
  EXPECT_EQ(be_->RecordedCommands(), 0u);
  EXPECT_EQ(be_->QueriesInCurrentFrame(), 0u);
  be_->EndFrame();
  be_->Present(s_.chain);
  EXPECT_EQ(AsRecording(s_.device)->GetState().RenderState(D3DRS_ALPHAREF), 5u);
  EXPECT_EQ(s_.occlusion.done->load(), 0u);
}

TEST_P(ThreadedBackEndTest, PresentFailureIsKeptUntilTheNextPresentation) {
  AsRecording(s_.device)->SetCondition(RecordingDevice::Condition::Lost);
  EXPECT_EQ(be_->Present(s_.chain), D3DERR_DEVICELOST);
  be_->EndFrame();
  AsRecording(s_.device)->SetCondition(RecordingDevice::Condition::Operational);
  EXPECT_EQ(be_->Present(s_.chain), S_OK);
  be_->EndFrame();
}

TEST_P(ThreadedBackEndTest, TasksRunOnlyWhereTheBackEndSaysItSupportsThem) {
  struct Task final : TaskBase {
    std::atomic<int> runs{0};
    std::uint32_t GetKey() const override { return 0xFF000006u; }
    void Run(IDirect3DDevice9*) override { ++runs; }
  } task;
  const bool supports = be_->SupportsTasks();
  EXPECT_EQ(supports, GetParam() == Kind::Parallel);
  be_->SubmitTask(&task);
  be_->WaitForTasks();
  EXPECT_EQ(task.runs.load(), supports ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ThreadedBackEndTest, ::testing::Values(Kind::Deferred, Kind::Parallel),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(DeviceCommandSizesTest, VerticesPerPrimitiveCountAndIndexSizes) {
  struct Case {
    D3DPRIMITIVETYPE type;
    std::uint32_t primitives, vertices;
  };
  const Case cases[] = {{D3DPT_POINTLIST, 5, 5},
                        {D3DPT_LINELIST, 5, 10},
                        {D3DPT_LINESTRIP, 5, 6},
                        {D3DPT_TRIANGLELIST, 5, 15},
                        {D3DPT_TRIANGLESTRIP, 5, 7},
                        {D3DPT_TRIANGLEFAN, 5, 7},
                        {static_cast<D3DPRIMITIVETYPE>(0), 5, 0},
                        {static_cast<D3DPRIMITIVETYPE>(9), 5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(Commands::PrimitiveVertexCount(c.type, c.primitives), c.vertices) << c.type;
  EXPECT_EQ(Commands::IndexSize(D3DFMT_INDEX16), 2u);
  EXPECT_EQ(Commands::IndexSize(D3DFMT_INDEX32), 4u);
  EXPECT_EQ(Commands::IndexSize(D3DFMT_A8R8G8B8), 0u);
}

TEST(FrameArenaTest, WorkThatDoesNotFitGoesToBlocksFreedWithTheBuffer) {
  FrameArena arena(64);
  const std::uint8_t data[40] = {1, 2, 3};
  auto* first = static_cast<std::uint8_t*>(arena.Copy(data, 40));
  auto* second = static_cast<std::uint8_t*>(arena.CopyAligned(data, 40, 4));  // past the end: overflow
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second[2], 3);
  EXPECT_EQ(arena.OverflowBlocks(0), 1u);
  void* aligned = arena.AllocateAligned(32, 7);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 128, 0u);
  EXPECT_EQ(arena.Used(0), 40u);
  arena.Flip();
  EXPECT_EQ(arena.CurrentIndex(), 1);
  EXPECT_EQ(arena.OverflowBlocks(0), 2u) << "the previous buffer keeps its blocks while it is read";
  arena.Flip();
  EXPECT_EQ(arena.OverflowBlocks(0), 0u);
  EXPECT_EQ(arena.Used(0), 0u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
