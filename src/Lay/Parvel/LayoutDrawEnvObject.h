#pragma once

// One draw environment of a layout: the renderer's draw environment it owns
// (named like the layout's record, its fog source the record's fog source
// name) and its wind references, each a 16-byte wind vector (the object's
// items, which cut wind clips feed to wind sources).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Lay/Parvel/LayoutTypes.h"
#include "src/Math/Vector.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel {

class LayoutDrawEnvObject : public LayoutMemoryObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.DrawEnv";

  // `fogSource` (may be null) names the fog the environment takes.
  LayoutDrawEnvObject(const char* name, const char* fogSource);
  ~LayoutDrawEnvObject() override;
  LayoutDrawEnvObject(const LayoutDrawEnvObject&) = delete;
  LayoutDrawEnvObject& operator=(const LayoutDrawEnvObject&) = delete;

  const char* GetName() const { return name_.c_str(); }
  Dw::Renderer::DrawEnv* GetDrawEnv() const { return drawEnv_.get(); }
  // The name of the draw environment's wind parameter; null without one.
  const char* GetWindParameterName() const;
  // Names the environment's wind parameter (the text is kept here).
  void SetWindParameterName(const char* name);

  std::int32_t AddItem(const Math::Vector& windVector);
  std::int32_t GetItemCount() const { return static_cast<std::int32_t>(items_.size()); }
  // Item index (16 bytes); null outside the items.
  const std::uint8_t* GetItem(std::int32_t index) const;

 private:
  std::string name_;
  std::string fogSource_;
  std::string windName_;
  std::unique_ptr<Dw::Renderer::DrawEnv> drawEnv_;
  std::vector<std::array<std::uint8_t, kItemSize>> items_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
