#pragma once

// The frames the Direct3D 9 device benchmarks draw, on whichever device the
// caller makes: a small scene (programs, declaration, quad, four textures)
// and one frame of the renderer's mesh draw path.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/D3D9/RecordingDirect3D9.h"

namespace Platform::D3D9::Bench {

inline const DWORD kVertexProgram[] = {0xFFFE0300, 0x0200001F, 0x80000000, 0x900F0000, 0x0200001F, 0x80000005,
                                       0x900F0001, 0x0200001F, 0x80000000, 0xE00F0000, 0x0200001F, 0x80000005,
                                       0xE00F0001, 0x03000002, 0xE00F0000, 0x90E40000, 0xA0E40000, 0x02000001,
                                       0xE00F0001, 0x90E40001, 0x0000FFFF};
inline const DWORD kPixelProgram[] = {0xFFFF0300, 0x0200001F, 0x80000005, 0x900F0000, 0x0200001F, 0x90000000,
                                      0xA00F0800, 0x03000042, 0x800F0000, 0x90E40000, 0xA0E40800, 0x03000005,
                                      0x800F0800, 0x80E40000, 0xA0E40000, 0x0000FFFF};

struct Scene {
  explicit Scene(bool drawing, UINT width = 256, UINT height = 256) {
    d3d = drawing ? static_cast<IDirect3D9*>(new GlDirect3D9(AdapterConfiguration{}))
                  : static_cast<IDirect3D9*>(new RecordingDirect3D9(AdapterConfiguration{}));
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device) != S_OK) return;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    device->CreateVertexDeclaration(elements, &declaration);
    device->CreateVertexShader(kVertexProgram, &vs);
    device->CreatePixelShader(kPixelProgram, &ps);
    const float quad[4][6] = {{-0.1f, 0.1f, 0.5f, 1, 0, 0},
                              {0.1f, 0.1f, 0.5f, 1, 1, 0},
                              {-0.1f, -0.1f, 0.5f, 1, 0, 1},
                              {0.1f, -0.1f, 0.5f, 1, 1, 1}};
    device->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof quad);
    buffer->Unlock();
    for (IDirect3DTexture9*& t : textures) {
      device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
      D3DLOCKED_RECT locked{};
      t->LockRect(0, &locked, nullptr, 0);
      std::memset(locked.pBits, 0x7F, static_cast<std::size_t>(locked.Pitch) * 16);
      t->UnlockRect(0);
    }
    device->SetVertexDeclaration(declaration);
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    device->SetStreamSource(0, buffer, 0, 24);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
  }
  ~Scene() {
    for (IDirect3DTexture9* t : textures)
      if (t) t->Release();
    for (IUnknown* o :
         {static_cast<IUnknown*>(buffer), static_cast<IUnknown*>(declaration), static_cast<IUnknown*>(vs),
          static_cast<IUnknown*>(ps), static_cast<IUnknown*>(device)})
      if (o) o->Release();
    d3d->Release();
  }

  void Frame(int draws) {
    static constexpr float offsets[4] = {0, 0, 0, 0};
    static constexpr float tint[4] = {1, 1, 1, 1};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    device->SetPixelShaderConstantF(0, tint, 1);
    for (int i = 0; i < draws; ++i) {
      float offset[4] = {offsets[0] + 0.01f * static_cast<float>(i % 64), 0, 0, 0};
      device->SetVertexShaderConstantF(0, offset, 1);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, (i & 1) ? TRUE : FALSE);
      device->SetSamplerState(0, D3DSAMP_MAGFILTER, (i & 2) ? D3DTEXF_LINEAR : D3DTEXF_POINT);
      device->SetTexture(0, textures[i % 4]);
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }

  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  IDirect3DVertexBuffer9* buffer = nullptr;
  IDirect3DTexture9* textures[4] = {};
};

// One frame of the renderer's mesh draw path, 1,000 indexed draws: per draw
// the programs and declaration (mostly the same as before: the render state
// cache upstream passes them on when its record was reset), the stream and
// index buffer of one of 8 meshes, the world-view-projection and world
// matrices, two material rows, the diffuse texture, its addressing (the
// same each time), cull mode and blending; then the draw. The calls are
// written out here after that path, not captured from the renderer.
struct MeshFrame : Scene {
  explicit MeshFrame(bool drawing) : Scene(drawing) {
    if (!device) return;
    // A 24-vertex box strip of the scene's layout, 36 indices.
    std::vector<float> vertices;
    for (int i = 0; i < 24; ++i) {
      const float x = (i & 1) ? 0.05f : -0.05f, y = (i & 2) ? 0.05f : -0.05f;
      vertices.insert(vertices.end(), {x, y, 0.5f, 1.0f, (i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f});
    }
    std::vector<std::uint16_t> indices;
    for (std::uint16_t face = 0; face < 6; ++face)
      for (std::uint16_t k : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<std::uint16_t>(face * 4 + k));
    for (int m = 0; m < kMeshes; ++m) {
      const UINT vbytes = static_cast<UINT>(vertices.size() * sizeof(float));
      device->CreateVertexBuffer(vbytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &meshVertices[m], nullptr);
      void* data = nullptr;
      meshVertices[m]->Lock(0, 0, &data, 0);
      std::memcpy(data, vertices.data(), vbytes);
      meshVertices[m]->Unlock();
      const UINT ibytes = static_cast<UINT>(indices.size() * 2);
      device->CreateIndexBuffer(ibytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &meshIndices[m],
                                nullptr);
      meshIndices[m]->Lock(0, 0, &data, 0);
      std::memcpy(data, indices.data(), ibytes);
      meshIndices[m]->Unlock();
    }
  }
  ~MeshFrame() {
    for (int m = 0; m < kMeshes; ++m) {
      if (meshVertices[m]) meshVertices[m]->Release();
      if (meshIndices[m]) meshIndices[m]->Release();
    }
  }

  // Not inlined: instruction counts are taken per call of it (callgrind's
  // --toggle-collect and --dump-before name this function).
  [[gnu::noinline]] void Draws(int draws) {
    float matrices[7][4] = {};
    for (int r = 0; r < 4; ++r) matrices[r][r] = 1.0f;
    for (int r = 0; r < 3; ++r) matrices[4 + r][r] = 1.0f;
    float material[2][4] = {{1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 16}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    for (int i = 0; i < draws; ++i) {
      const int mesh = i % kMeshes;
      matrices[0][3] = 0.001f * static_cast<float>(i % 500);  // each instance has its own place
      matrices[1][3] = 0.002f * static_cast<float>(i % 300);
      material[0][0] = (i % 16) / 16.0f;
      device->SetVertexShader(vs);
      device->SetPixelShader(ps);
      device->SetVertexDeclaration(declaration);
      device->SetStreamSource(0, meshVertices[mesh], 0, 24);
      device->SetIndices(meshIndices[mesh]);
      device->SetVertexShaderConstantF(0, &matrices[0][0], 7);
      device->SetPixelShaderConstantF(0, &material[0][0], 2);
      device->SetTexture(0, textures[(i / 4) % 4]);
      device->SetSamplerState(0, D3DSAMP_ADDRESSU, DWORD{1});
      device->SetSamplerState(0, D3DSAMP_ADDRESSV, DWORD{1});
      device->SetRenderState(D3DRS_CULLMODE, (i % 8) == 7 ? 1u : 3u);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, (i % 10) == 9 ? TRUE : FALSE);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 24, 0, 12);
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (RecordingDevice* recording = AsRecording(device)) recording->ClearRecords();
  }

  static constexpr int kMeshes = 8;
  IDirect3DVertexBuffer9* meshVertices[kMeshes] = {};
  IDirect3DIndexBuffer9* meshIndices[kMeshes] = {};
};

}  // namespace Platform::D3D9::Bench
