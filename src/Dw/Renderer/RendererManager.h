#pragma once

// The renderer's root object. The framework's draw manager creates it at
// engine start and deletes it at shutdown; it carries nothing of its own.

#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class RendererManager : public Memory::Object {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";

  RendererManager() = default;
  ~RendererManager() override;
  RendererManager(const RendererManager&) = delete;
  RendererManager& operator=(const RendererManager&) = delete;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
