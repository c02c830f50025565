#pragma once

// The renderer's debug-draw settings for meshes: the colours and the length
// of the normal display. The normal display is only available while one
// settings object exists (the tool or debug menu that owns it creates it).

namespace YORB::Ulka::Engine::Dw::Renderer {

class MeshDrawDebugSettings {
 public:
  static constexpr int kNormalColour = 0;
  static constexpr int kBinormalColour = 1;
  static constexpr int kTangentColour = 2;
  static constexpr int kColourCount = 3;

  // The newest object is the one in use; destroying it clears the instance.
  MeshDrawDebugSettings();
  ~MeshDrawDebugSettings();
  MeshDrawDebugSettings(const MeshDrawDebugSettings&) = delete;
  MeshDrawDebugSettings& operator=(const MeshDrawDebugSettings&) = delete;

  static MeshDrawDebugSettings* GetInstance();

  // Normal, binormal (tangent x normal), tangent; r, g, b, a in 0..1.
  float colours[kColourCount][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  // World-space length of every drawn direction.
  float length = 0.1f;
  float lineWidth = 1.0f;

 private:
  MeshDrawDebugSettings* previous_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
