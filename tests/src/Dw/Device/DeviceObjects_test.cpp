#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/OcclusionQueryHolder.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/Queries.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/TextureGroup.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "tests/src/Dw/DeviceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using namespace Platform::D3D9;

// A resource that logs its Invalidate and Restore calls.
class LoggingResource : public D3d9::ManagedResource {
 public:
  LoggingResource(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {
    RegisterSelf();
  }
  void Restore() override { log_->push_back("restore " + name_); }
  void Invalidate() override { log_->push_back("invalidate " + name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

using DeviceObjectsTest = DeviceFixture;

TEST_F(DeviceObjectsTest, RegistryInvalidatesLastToFirstAndRestoresFirstToLast) {
  std::vector<std::string> log;
  auto* a = new (kCategoryRenderInterface) LoggingResource(&log, "a");
  auto* b = new (kCategoryRenderInterface) LoggingResource(&log, "b");
  auto* c = new (kCategoryRenderInterface) LoggingResource(&log, "c");
  delete b;  // unregistered on destruction
  registry_->InvalidateAll();
  registry_->RestoreAll();
  EXPECT_EQ(log, (std::vector<std::string>{"invalidate c", "invalidate a", "restore a", "restore c"}));
  delete a;
  delete c;
  EXPECT_EQ(registry_->GetCount(), 0);
}

TEST_F(DeviceObjectsTest, DeviceResetRestoresBuffersFromTheirShadowCopies) {
  std::uint8_t vertices[48];
  for (int i = 0; i < 48; ++i) vertices[i] = static_cast<std::uint8_t>(3 * i);
  VertexBuffer* vb = VertexBuffer::Create(48, 0, 2, vertices);  // pool code 2 still gives the default pool
  ASSERT_NE(vb, nullptr);
  EXPECT_EQ(vb->GetPool(), 0);
  EXPECT_EQ(vb->GetUsage() & (1u << 17), 1u << 17);
  D3DVERTEXBUFFER_DESC desc{};
  vb->GetBuffer()->GetDesc(&desc);
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(desc.Usage & D3DUSAGE_WRITEONLY, D3DUSAGE_WRITEONLY);

  // Write part of it through Lock/Unlock after the initial fill.
  auto* p = static_cast<std::uint8_t*>(vb->Lock(8, 4, 0));
  std::memset(p, 0xEE, 4);
  vb->Unlock();
  const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  IndexBuffer* ib = IndexBuffer::Create(sizeof indices, 0, 1, 0, indices);
  ASSERT_NE(ib, nullptr);

  ASSERT_EQ(ResetThroughRegistry(), S_OK);
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 1u);
  ASSERT_NE(vb->GetBuffer(), nullptr);
  EXPECT_EQ(AsRecording(vb->GetBuffer())->Storage().Bytes(), vb->GetShadow());
  EXPECT_EQ(vb->GetShadow()[8], 0xEE);
  EXPECT_EQ(vb->GetShadow()[47], 141);
  EXPECT_EQ(AsRecording(ib->GetBuffer())->Storage().Bytes(), ib->GetShadow());
  delete vb;
  delete ib;
}

// Initial contents reach the device with a single whole-buffer lock, and
// the shadow copy holds them, for both buffer kinds.
TEST_F(DeviceObjectsTest, InitialContentsAreUploadedByOneWholeBufferLock) {
  std::uint8_t bytes[40];
  for (int i = 0; i < 40; ++i) bytes[i] = static_cast<std::uint8_t>(7 * i + 1);
  const std::vector<std::uint8_t> contents(bytes, bytes + sizeof bytes);
  VertexBuffer* vb = VertexBuffer::Create(sizeof bytes, 0, 0, bytes);
  IndexBuffer* ib = IndexBuffer::Create(sizeof bytes, 0, 0, 0, bytes);
  ASSERT_NE(vb, nullptr);
  ASSERT_NE(ib, nullptr);
  EXPECT_FALSE(vb->IsFirstLock());
  for (const BufferStorage* storage :
       {&AsRecording(vb->GetBuffer())->Storage(), &AsRecording(ib->GetBuffer())->Storage()}) {
    EXPECT_EQ(storage->Bytes(), contents);
    EXPECT_EQ(storage->LockCount(), 1u);
    EXPECT_EQ(storage->LastLockOffset(), 0u);
    EXPECT_EQ(storage->LastLockSize(), sizeof bytes);
    EXPECT_EQ(storage->OpenLocks(), 0);
  }
  EXPECT_EQ(vb->GetShadow(), contents);
  EXPECT_EQ(ib->GetShadow(), contents);
  delete vb;
  delete ib;
}

TEST_F(DeviceObjectsTest, IndexCountIsTheSizeOverTheIndexSizeOfTheFormat) {
  struct Case {
    std::uint32_t bytes;
    int format;
    std::uint32_t count;
  };
  for (const Case& c : {Case{42, 0, 21}, Case{84, 1, 21}, Case{6, 1, 1}}) {
    IndexBuffer* ib = IndexBuffer::Create(c.bytes, 0, 1, c.format, nullptr);
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(IndexBuffer::GetIndexCount(ib), c.count) << c.bytes << " bytes, format " << c.format;
    delete ib;
  }
  EXPECT_EQ(IndexBuffer::GetIndexCount(nullptr), 0u);
}

TEST_F(DeviceObjectsTest, DeviceResetRecreatesDefaultPoolTexturesAndKeepsManagedOnes) {
  BaseTexture* target = Texture::Create(64, 32, 2, Usage::kRenderTarget, 4, 0);
  BaseTexture* managed = Texture::Create(16, 16, 1, 0, 4, 2);
  Surface* depth = Surface::CreateDepthStencil(64, 32, 15, 0);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(managed, nullptr);
  ASSERT_NE(depth, nullptr);
  ASSERT_EQ(target->GetLevelSurfaces().size(), 2u);
  ASSERT_NE(target->GetLevel0Surface(), nullptr);
  IDirect3DBaseTexture9* managedBefore = managed->GetBaseTexture();

  // Invalidation drops every default-pool object: the device reset succeeds
  // only because nothing of the default pool is alive any more.
  registry_->InvalidateAll();
  EXPECT_EQ(target->GetBaseTexture(), nullptr);
  EXPECT_TRUE(target->GetLevelSurfaces().empty());
  EXPECT_EQ(target->GetLevel0Surface(), nullptr);
  EXPECT_EQ(depth->GetDeviceSurface(), nullptr);
  EXPECT_EQ(managed->GetBaseTexture(), managedBefore);
  cache_->Reset();
  Platform::D3D9::D3DPRESENT_PARAMETERS pp = params_;
  ASSERT_EQ(device_->Reset(&pp), S_OK);
  registry_->RestoreAll();

  ASSERT_NE(target->GetBaseTexture(), nullptr);
  ASSERT_EQ(target->GetLevelSurfaces().size(), 2u);
  EXPECT_NE(target->GetLevelSurfaces()[1], nullptr);
  EXPECT_EQ(target->GetLevelSurfaces()[1]->GetWidth(), 32u);
  EXPECT_NE(depth->GetDeviceSurface(), nullptr);
  EXPECT_EQ(managed->GetBaseTexture(), managedBefore);
  delete target;
  delete managed;
  delete depth;
}

TEST_F(DeviceObjectsTest, ResetIsRefusedWhileAnObjectMissedInvalidation) {
  Surface* rt = Surface::CreateRenderTarget(8, 8, 4, 0);
  ASSERT_NE(rt, nullptr);
  cache_->Reset();
  Platform::D3D9::D3DPRESENT_PARAMETERS pp = params_;
  EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
  delete rt;
  EXPECT_EQ(device_->Reset(&pp), S_OK);
}

TEST_F(DeviceObjectsTest, ReleaseQueueKeepsObjectsForOneMoreFrame) {
  auto* queue = new ReleaseQueue;
  EXPECT_EQ(&DeviceObjectReleaser::Get(), queue);
  VertexBuffer* vb = VertexBuffer::Create(16, 0, 0, nullptr);
  ASSERT_NE(vb, nullptr);
  IDirect3DVertexBuffer9* buffer = vb->GetBuffer();
  buffer->AddRef();  // observe it
  delete vb;         // frame N
  EXPECT_EQ(RecordedRefCount(buffer), 2u);
  queue->Flush();  // end of frame N: the other side
  EXPECT_EQ(RecordedRefCount(buffer), 2u);
  queue->Flush();  // end of frame N + 1
  EXPECT_EQ(RecordedRefCount(buffer), 1u);
  buffer->Release();

  OcclusionQuery* query = OcclusionQuery::Create();
  delete query;
  EXPECT_EQ(queue->Pending(), 1u);
  delete queue;  // flushes both sides and puts the immediate releaser back
  EXPECT_NE(dynamic_cast<ImmediateReleaser*>(&DeviceObjectReleaser::Get()), nullptr);
}

TEST_F(DeviceObjectsTest, TexturesAndSurfacesOfEveryKind) {
  BaseTexture* tiny = Texture::Create(0, 0, 1, 0, 4, 2);
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(tiny->GetWidth(), 1u);
  EXPECT_EQ(tiny->GetHeight(), 1u);

  CubeTexture* cube = CubeTexture::Create(16, 16, 3, Usage::kRenderTarget, 4, 0);
  ASSERT_NE(cube, nullptr);
  ASSERT_EQ(cube->GetLevelSurfaces().size(), 18u);
  Surface* face4level1 = cube->GetLevelSurfaces()[13];
  EXPECT_EQ(face4level1->GetFace(), 4u);
  EXPECT_EQ(face4level1->GetLevel(), 1u);
  EXPECT_EQ(face4level1->GetWidth(), 8u);
  EXPECT_EQ(face4level1->GetKind(), D3d9::SurfaceImp::kTextureLevel);

  VolumeTexture* volume = VolumeTexture::Create(8, 8, 4, 1, 0, 4, 0);
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->GetLevelSurfaces().empty());

  EXPECT_EQ(Texture::Create(4, 4, 1, 0, 6, 2), nullptr);  // G8B8 has no device format

  Surface* rt = Surface::CreateRenderTarget(0, 0, 4, 0);
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->GetDescriptor().usage, 9u);
  EXPECT_EQ(rt->GetWidth(), 1u);
  delete rt;
  delete tiny;
  delete cube;
  delete volume;
}

TEST_F(DeviceObjectsTest, UploadLevelUsesTheLevelsSizeAndBlockPitch) {
  BaseTexture* texture = Texture::Create(256, 128, 3, 0, 24, 2);  // DXT1
  ASSERT_NE(texture, nullptr);
  // Level 2 is 64 x 32: a row of 16 blocks of 8 bytes = 128 bytes, 8 block rows.
  std::vector<std::uint8_t> blocks(128 * 8);
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<std::uint8_t>(i * 7);
  texture->UploadLevel(0, 2, 24, false, blocks.data(), 0);
  IDirect3DSurface9* level = AsRecording(texture->GetTexture2D())->Level(2);
  EXPECT_EQ(AsRecording(level)->Pixels().rowPitch, 128u);
  EXPECT_EQ(AsRecording(level)->Pixels().bytes, blocks);
  EXPECT_EQ(RecordedRefCount(texture->GetBaseTexture()), 1u);  // the level surface went back
  delete texture;
}

TEST_F(DeviceObjectsTest, ReadPixelsCopiesARenderTarget) {
  Surface* rt = Surface::CreateRenderTarget(4, 3, 4, 0);
  ASSERT_NE(rt, nullptr);
  device_->SetRenderTarget(0, rt->GetDeviceSurface());
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
  std::vector<std::uint32_t> pixels(12, 0);
  rt->ReadPixels(pixels.data());
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(12, 0xFF102030u));
  delete rt;
}

TEST_F(DeviceObjectsTest, MultiSampleQuality) {
  EXPECT_EQ(GetMultiSampleQuality(4, 0), 0u);
  EXPECT_EQ(GetMultiSampleQuality(4, 3), 3u);   // the adapter reports 4 levels
  EXPECT_EQ(GetMultiSampleQuality(4, 15), 0u);  // 16 samples: not supported
}

TEST_F(DeviceObjectsTest, VertexElementConversion) {
  const VertexElement elements[] = {
      {0, 1, 0, 0, 0, 3}, {0, 3, 3, 0, 12, 4}, {0, 3, 8, 0, 16, 3}, {1, 2, 9, 0, 0, 2}, {255, 0, 0, 0, 0, 0}};
  D3DVERTEXELEMENT9 out[kMaxVertexElements + 1];
  ASSERT_EQ(ConvertVertexElements(elements, out), 4);
  EXPECT_EQ(out[0].Type, D3DDECLTYPE_FLOAT3);
  EXPECT_EQ(out[1].Type, D3DDECLTYPE_UBYTE4N);
  EXPECT_EQ(out[1].Usage, D3DDECLUSAGE_COLOR);
  EXPECT_EQ(out[2].Type, D3DDECLTYPE_UNUSED);  // unsigned bytes with 3 components
  EXPECT_EQ(out[3].Type, D3DDECLTYPE_FLOAT16_2);
  EXPECT_EQ(out[3].UsageIndex, 1);
  EXPECT_EQ(out[3].Stream, 1);
  EXPECT_EQ(out[4].Stream, 0xFF);
  VertexDeclaration* declaration = VertexDeclaration::Create(elements);
  ASSERT_NE(declaration, nullptr);
  EXPECT_EQ(AsRecording(declaration->GetDeclaration())->Elements().size(), 5u);
  delete declaration;
}

TEST_F(DeviceObjectsTest, ShadersCarryConstantTablesAndUploadThroughTheCache) {
  Platform::ShaderCode::ShaderDescription d;
  d.kind = Platform::ShaderCode::ShaderKind::Pixel;
  d.constants = {Platform::ShaderCode::Float4Constant("s_gammaCalibration", 6)};
  const std::vector<std::uint32_t> code = Platform::ShaderCode::WriteShader(d);
  PixelShader* ps = PixelShader::Create(code.data(), static_cast<std::uint32_t>(code.size() * 4));
  ASSERT_NE(ps->GetShader(), nullptr);
  const int handle = ps->GetConstantTable().Find("s_gammaCalibration");
  ASSERT_NE(handle, 0);
  const float gamma[4] = {2.2f, 2.2f, 2.2f, 2.2f};
  AsRecording(device_)->ResetCallCounts();
  ps->SetConstant(handle, gamma);
  ps->SetConstant(handle, gamma);
  ps->SetConstant(0, gamma);
  EXPECT_EQ(AsRecording(device_)->CallCount(DeviceMethod::SetPixelShaderConstantF), 1);
  EXPECT_EQ(AsRecording(device_)->GetState().pixelFloat[6][0], 2.2f);

  d.kind = Platform::ShaderCode::ShaderKind::Vertex;
  d.constants = {Platform::ShaderCode::MatrixConstant("g_worldMatrix", 0)};
  const std::vector<std::uint32_t> vcode = Platform::ShaderCode::WriteShader(d);
  VertexShader* vs = VertexShader::Create(vcode.data());
  EXPECT_NE(vs->GetShader(), nullptr);
  EXPECT_NE(vs->GetConstantTable().Find("g_worldMatrix"), 0);
  // A pixel program handed to the vertex constructor: the object exists without a device shader.
  VertexShader* wrong = VertexShader::Create(code.data());
  EXPECT_EQ(wrong->GetShader(), nullptr);
  delete wrong;
  delete vs;
  delete ps;
}

TEST_F(DeviceObjectsTest, QueriesThroughTheBackEnd) {
  AsRecording(device_)->SetOcclusionResult(640);
  AsRecording(device_)->SetQueryCompletionDelay(2);
  OcclusionQuery* occlusion = OcclusionQuery::Create();
  occlusion->Begin();
  occlusion->End();
  std::uint32_t count = 0;
  EXPECT_TRUE(occlusion->GetResult(count));
  EXPECT_EQ(count, 640u);
  // Around a reset the query gets a new holder and still works.
  registry_->InvalidateAll();
  EXPECT_EQ(occlusion->GetHolder(), nullptr);
  EXPECT_FALSE(occlusion->GetResult(count));
  cache_->Reset();
  Platform::D3D9::D3DPRESENT_PARAMETERS pp = params_;
  ASSERT_EQ(device_->Reset(&pp), S_OK);
  registry_->RestoreAll();
  occlusion->End();
  EXPECT_TRUE(occlusion->GetResult(count));

  EventQuery* event = EventQuery::Create();
  event->Issue();
  EXPECT_TRUE(event->Wait());
  EXPECT_EQ(AsRecording(event->GetQuery())->IssueCount(), 1u);
  delete event;
  delete occlusion;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

TEST_F(DeviceObjectsTest, TextureGroupGivesHandlesBackToItsOwner) {
  struct Owner : ITextureGroupOwner {
    std::vector<std::uint32_t> released;
    void ReleaseTextureHandle(std::uint32_t handle) override { released.push_back(handle); }
  } owner;
  TextureGroup* group = TextureGroup::Create(3, 8, 8, 1, 0, 4, 77, 2);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetCount(), 3u);
  EXPECT_EQ(group->GetDescriptor().extra, 77u);
  EXPECT_EQ(group->GetElement(1).index, -1);
  EXPECT_NE(group->GetElement(2).texture->GetBaseTexture(), nullptr);
  group->SetOwner(&owner);
  group->GetElement(0).handle = 5;
  group->GetElement(2).handle = 9;
  delete group;
  EXPECT_EQ(owner.released, (std::vector<std::uint32_t>{5, 9}));
  EXPECT_EQ(TextureGroup::Create(2, 8, 8, 1, 0, 6, 0, 2), nullptr);  // no device format
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
