#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "platform/ShaderCode/ShaderInstructions.h"
#include "platform/ShaderCode/ShaderWriter.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/InstanceCreator.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"
#include "tests/src/Dw/Renderer/Resources/ResourceFixture.h"
#include "tools/RendererData/RendererDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace R = YORB::Ulka::Engine::Dw::Renderer;

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;

// A model written by the tools, drawn for one frame by the OpenGL device
// (headless) through the draw manager, and its covered pixels compared with
// a rasterisation of the same projected triangles on the processor.

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {
namespace {

using YORB::Ulka::Engine::Dw::SceneGraph::Held;
namespace D3D = Platform::D3D9;
namespace M = YORB::Ulka::Engine::Math;
namespace SC = Platform::ShaderCode;
namespace IC = R::InstanceCreator;
using DagNode = YORB::Ulka::Engine::Dw::SceneGraph::DagNode;

constexpr int kWidth = 64, kHeight = 64;
const SG::ResourceUid kFlat = SG::ResourceUid::FromText("flat");
constexpr std::uint32_t kSdrb = SG::MakeTypeCode("sdrb");
constexpr std::uint32_t kSkeletonType = SG::MakeTypeCode("skl");
// The mesh draw tag's register of the world-view-projection rows.
constexpr std::uint32_t kWorldViewProjection = 8;

// An arrow-like shape, not symmetric in x or y (a flipped or shifted image
// would not match): a quad body of two triangles and a separate head.
const std::vector<float> kPositions = {-0.9f, -0.6f, 0.0f,  0.1f, -0.6f, 0.0f, -0.9f, 0.2f, 0.0f, 0.1f, 0.2f,
                                       0.0f,  0.1f,  -0.9f, 0.0f, 0.9f,  0.0f, 0.0f,  0.1f, 0.7f, 0.0f};
const std::vector<std::uint16_t> kIndices = {0, 1, 2, 2, 1, 3, 4, 5, 6};

// vs_3_0: position x world-view-projection (four rows from c8).
std::vector<std::uint32_t> TransformProgram() {
  SC::InstructionWriter w;
  w.Declare(SC::Usage::Position, 0, SC::DstReg(SC::RegisterType::Input, 0));
  w.Declare(SC::Usage::Position, 0, SC::DstReg(SC::RegisterType::Output, 0));
  w.EmitTransformRow(SC::DstReg(SC::RegisterType::Output, 0), SC::SrcReg(SC::RegisterType::Input, 0),
                     kWorldViewProjection, true);
  SC::ShaderDescription d;
  d.kind = SC::ShaderKind::Vertex;
  d.constants = {SC::Float4Constant("WorldViewProjection", kWorldViewProjection, 4)};
  d.instructions = w.Tokens();
  return SC::WriteShader(d);
}

// ps_3_0: white.
std::vector<std::uint32_t> WhiteProgram() {
  SC::InstructionWriter w;
  w.DefineConstant(0, 1, 1, 1, 1);
  w.Emit(SC::Opcode::Mov, SC::DstReg(SC::RegisterType::ColorOut, 0),
         {SC::SrcReg(SC::RegisterType::Const, 0)});
  SC::ShaderDescription d;
  d.kind = SC::ShaderKind::Pixel;
  d.instructions = w.Tokens();
  return SC::WriteShader(d);
}

RendererData::ModelFile ArrowModel() {
  RendererData::Mesh mesh;
  mesh.name = "arrow";
  mesh.indices = kIndices;
  mesh.vertexCount = static_cast<std::uint16_t>(kPositions.size() / 3);
  std::vector<float> normals;
  for (std::size_t v = 0; v < kPositions.size() / 3; ++v) normals.insert(normals.end(), {0, 0, 1});
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(kPositions, normals));
  mesh.materialId = kFlat;
  mesh.materialType = kSdrb;
  mesh.minimum[0] = mesh.minimum[1] = -0.9f;
  mesh.maximum[0] = 0.9f;
  mesh.maximum[1] = 0.7f;
  RendererData::Model model;
  model.name = "arrow";
  model.meshes = {mesh};
  std::memcpy(model.minimum, mesh.minimum, sizeof(mesh.minimum));
  std::memcpy(model.maximum, mesh.maximum, sizeof(mesh.maximum));
  RendererData::ModelFile file;
  file.models = {model};
  RendererData::ModelInstance instance;
  instance.name = "arrow0";
  file.instances = {instance};
  return file;
}

RendererData::MaterialFile FlatMaterial() {
  RendererData::MaterialFile file;
  file.renderState = 0;  // no depth, no culling: every triangle shows
  RendererData::Program vertex;
  vertex.name = "flat.vpo";
  vertex.identity.bytes[0] = 1;
  vertex.byteCode = TransformProgram();
  vertex.caps = {0, 0, 0, 1};
  RendererData::Program pixel;
  pixel.name = "flat.fpo";
  pixel.identity.bytes[0] = 2;
  pixel.byteCode = WhiteProgram();
  pixel.caps = {0, 0, 0, 1};
  file.programs = {vertex, pixel};
  return file;
}

Bytes OneJointSkeleton() {
  SceneGraphFiles::SkeletonFileWriter writer;
  SceneGraphFiles::SkeletonRecord root;
  root.name = "Root";
  writer.Add(root);
  return writer.Build();
}

// p x m for a row vector p (x, y, z, 1).
std::array<float, 4> Transform(const float* p, const M::Matrix& m) {
  std::array<float, 4> out{};
  for (int c = 0; c < 4; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
  return out;
}

M::Matrix Product(const M::Matrix& a, const M::Matrix& b) {
  M::Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      out.m[r][c] = 0;
      for (int k = 0; k < 4; ++k) out.m[r][c] += a.m[r][k] * b.m[k][c];
    }
  return out;
}

// Pixels whose centres lie inside a projected triangle (either winding).
std::vector<bool> RasteriseOnProcessor(const M::Matrix& viewProjection, int* behind) {
  std::vector<std::array<float, 2>> screen;
  *behind = 0;
  for (std::size_t v = 0; v < kPositions.size() / 3; ++v) {
    const std::array<float, 4> clip = Transform(&kPositions[3 * v], viewProjection);
    if (clip[3] <= 0) ++*behind;
    const float x = clip[0] / clip[3], y = clip[1] / clip[3];
    screen.push_back({(x + 1.0f) * 0.5f * kWidth, (1.0f - y) * 0.5f * kHeight});
  }
  std::vector<bool> mask(static_cast<std::size_t>(kWidth) * kHeight, false);
  auto edge = [](const std::array<float, 2>& a, const std::array<float, 2>& b, float x, float y) {
    return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
  };
  for (std::size_t t = 0; t + 2 < kIndices.size(); t += 3) {
    const auto& a = screen[kIndices[t]];
    const auto& b = screen[kIndices[t + 1]];
    const auto& c = screen[kIndices[t + 2]];
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) {
        const float x = px + 0.5f, y = py + 0.5f;
        const float e0 = edge(a, b, x, y), e1 = edge(b, c, x, y), e2 = edge(c, a, x, y);
        if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
          mask[static_cast<std::size_t>(py) * kWidth + px] = true;
      }
  }
  return mask;
}

class MeshDrawSilhouetteTest : public ResourceFixture {
 protected:
  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
    D3D::SetDeviceKind(D3D::DeviceKind::Drawing);
    drawing_ = true;
    StartWithWindow(kWidth, kHeight, 0);
    defaults_ = R::RegisterRendererResources();
    ASSERT_NE(defaults_, nullptr);
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    R::Material::ResetCurrentMaterial();
  }
  void TearDown() override {
    if (!drawing_) return;
    root.Reset();
    skeleton.Reset();
    material.Reset();
    model.Reset();
    R::GetCurrentDrawState() = R::CurrentDrawState{};
    R::Material::ResetCurrentMaterial();
    delete defaults_;
    defaults_ = nullptr;
    SG::ResourceManager::DestroyInstance();
    // The drawing device keeps no implicit-object count the fixture checks.
    YORB::Ulka::Engine::Dw::RenderInterface::FinalizeRenderInterface();
    YORB::Ulka::Engine::Dw::RenderInterface::RenderInterfaceState::Reset();
    D3D::SetDeviceKind(D3D::DeviceKind::Recording);
  }

  // The back buffer's pixels that are not black.
  std::vector<bool> CoveredOnDevice() {
    std::vector<bool> mask(static_cast<std::size_t>(kWidth) * kHeight, false);
    D3D::IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3D::D3DBACKBUFFER_TYPE_MONO, &back), D3D::S_OK);
    if (back == nullptr) return mask;
    D3D::D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    D3D::IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   D3D::D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D::S_OK);
    if (copy != nullptr && device_->GetRenderTargetData(back, copy) == D3D::S_OK) {
      D3D::D3DLOCKED_RECT locked{};
      if (copy->LockRect(&locked, nullptr, D3D::D3DLOCK_READONLY) == D3D::S_OK) {
        const int w = std::min<int>(kWidth, static_cast<int>(desc.Width));
        const int h = std::min<int>(kHeight, static_cast<int>(desc.Height));
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            std::memcpy(&p, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            mask[static_cast<std::size_t>(y) * kWidth + x] = (p & 0x00FFFFFFu) != 0;
          }
        copy->UnlockRect();
      }
    }
    if (copy != nullptr) copy->Release();
    back->Release();
    return mask;
  }

  bool drawing_ = false;
  Held<R::ModelResourceNode> model;
  Held<R::MaterialResourceNode> material;
  Held<SG::SkeletonResourceNode> skeleton;
  Held<SG::ResourceNode> root;
  Bytes skeletonBytes;
};

TEST_F(MeshDrawSilhouetteTest, TheDrawnModelCoversThePixelsOfItsProjectedTriangles) {
  model = Make<R::ModelResourceNode>(R::kTypeModel, "arrow.wrb", RendererData::WriteModel(ArrowModel()));
  ASSERT_TRUE(model);
  material = Make<R::MaterialResourceNode>(kSdrb, "flat.shd", RendererData::WriteMaterial(FlatMaterial()));
  ASSERT_TRUE(material);
  ASSERT_NE(material->GetMaterial(), nullptr);
  material->SetResourceId(kFlat);
  skeletonBytes = OneJointSkeleton();
  skeleton = new SG::SkeletonResourceNode("arrow", kSkeletonType, skeletonBytes.data(),
                                          static_cast<std::uint32_t>(skeletonBytes.size()));
  root = new SG::ResourceNode("root");
  root->AddChild(Held<DagNode>(model.Get()));
  root->AddChild(Held<DagNode>(material.Get()));
  root->AddChild(Held<DagNode>(skeleton.Get()));
  Held<R::DrawableObject> drawable(IC::CreateFromRoot(root.Get(), "arrow_object", nullptr));
  ASSERT_TRUE(drawable);
  ASSERT_EQ(drawable->GetDrawTags().size(), 1u);

  R::DrawManager dm;
  dm.AddLayer("", dm.CreateBucketSet(4, 4, 0, 0));
  drawable->SetLayerIndex(0);
  drawable->UpdateBounds();
  dm.AddDrawable(drawable.Get());
  M::Matrix view, projection;
  view.SetIdentity();
  view.m[3][2] = -3.0f;
  projection.SetPerspective(1.0f, 1.0f, 0.5f, 50.0f);
  dm.SetView(view);
  dm.SetProjection(projection);
  dm.SetBucketMask(~0u);
  drawable->UpdateSkeletonJoints();
  ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D::S_OK);
  dm.Draw();

  int behind = 0;
  const std::vector<bool> expected = RasteriseOnProcessor(Product(view, projection), &behind);
  ASSERT_EQ(behind, 0) << "the shape lies in front of the camera";
  const std::vector<bool> drawn = CoveredOnDevice();
  // A pixel next to the silhouette's edge (a neighbour on the other side)
  // may go either way: the device's pixel-centre rule differs by up to half a
  // pixel. Any other difference is a wrong pixel.
  auto onEdge = [&expected](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight) continue;
        if (expected[static_cast<std::size_t>(ny) * kWidth + nx] !=
            expected[static_cast<std::size_t>(y) * kWidth + x])
          return true;
      }
    return false;
  };
  int covered = 0, drawnCount = 0, edgeDiffer = 0, wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
      covered += expected[i] ? 1 : 0;
      drawnCount += drawn[i] ? 1 : 0;
      if (expected[i] == drawn[i]) continue;
      if (onEdge(x, y)) {
        ++edgeDiffer;
      } else {
        ++wrong;
      }
    }
  ASSERT_GT(covered, 300) << "the shape fills a good part of the image";
  EXPECT_EQ(wrong, 0) << "drawn " << drawnCount << " of " << covered << " expected";
  EXPECT_LE(edgeDiffer, covered / 5) << "only the rim may differ";
  EXPECT_NEAR(drawnCount, covered, covered / 10);
  dm.RemoveDrawable(drawable.Get());
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
