#pragma once

// An effect material of the model renderer: its registered samplers (a
// sampler's stage is its place in the list), the shader parameters it reads
// from the registry, and its vertex and pixel programs made from compiled
// code on the current device.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class PixelShader;
class VertexShader;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

class VfxMaterialResource {
 public:
  static constexpr std::size_t kMaxSamplers = 16;

  VfxMaterialResource() = default;
  ~VfxMaterialResource();
  VfxMaterialResource(const VfxMaterialResource&) = delete;
  VfxMaterialResource& operator=(const VfxMaterialResource&) = delete;

  // False when the name is registered already or 16 samplers are.
  bool RegisterSampler(const std::string& name);
  void RegisterParameter(const std::string& name) { parameters_.push_back(name); }
  // Makes both programs (releasing earlier ones); false, with neither kept,
  // when either could not be made.
  bool CreatePrograms(const std::vector<std::uint32_t>& vertex, const std::vector<std::uint32_t>& pixel);

  const std::vector<std::string>& GetSamplers() const { return samplers_; }
  const std::vector<std::string>& GetParameters() const { return parameters_; }
  Dw::RenderInterface::VertexShader* GetVertexProgram() const { return vertex_; }
  Dw::RenderInterface::PixelShader* GetPixelProgram() const { return pixel_; }
  // The register of a constant of the vertex or pixel program by name; -1
  // when the program has none of that name (or there is no program).
  int FindVertexConstant(const char* name) const;
  int FindPixelConstant(const char* name) const;
  // Gives both programs back (the registrations stay).
  void ReleasePrograms();

 private:
  std::vector<std::string> samplers_;
  std::vector<std::string> parameters_;
  Dw::RenderInterface::VertexShader* vertex_ = nullptr;
  Dw::RenderInterface::PixelShader* pixel_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
