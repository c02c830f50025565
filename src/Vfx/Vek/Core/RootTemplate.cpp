#include "src/Vfx/Vek/Core/RootTemplate.h"

#include "src/Vfx/Vek/Core/Context.h"

namespace YORB::Ulka::Engine::Vfx::Vek {

namespace Control::DefaultLeafControl {

std::unique_ptr<LeafParamsHeader> CreateLeafParamsHeader_(const VekControl::ControlModuleDescriptor* life,
                                                          const VekControl::ControlModuleDescriptor* matrix,
                                                          const VekControl::ControlModuleDescriptor* colour) {
  auto header = std::make_unique<LeafParamsHeader>();
  header->entries[0] = {kLifeControlId, &header->life, life};
  header->entries[1] = {kMatrixControlId, &header->matrix, matrix};
  header->entries[2] = {kRootControlId, header->colour, colour};
  return header;
}

}  // namespace Control::DefaultLeafControl

std::unique_ptr<RootTemplate> CreateRootTemplate(Context& context) {
  auto root = std::make_unique<RootTemplate>();
  root->context = &context;
  root->life = context.FindControlModule(kLeafLifePath);
  root->matrix = context.FindControlModule(kMatrixLeafPath);
  root->colour = context.FindControlModule(kColorLeafPath);
  if (root->life == nullptr || root->matrix == nullptr || root->colour == nullptr) return nullptr;
  root->parameters =
      Control::DefaultLeafControl::CreateLeafParamsHeader_(root->life, root->matrix, root->colour);
  return root;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
