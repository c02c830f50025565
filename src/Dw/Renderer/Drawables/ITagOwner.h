#pragma once

// A projection-shadow caster as a drawable sees it: two tags and the chain
// of casters attached to one receiver.

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawableNode;
class DrawTag;

class ITagOwner {
 public:
  virtual ~ITagOwner() = default;
  virtual DrawTag* GetReceiverDrawTag() = 0;
  virtual DrawTag* GetCasterDrawTag() = 0;
  DrawableNode* receiver = nullptr;
  ITagOwner* nextOwner = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
