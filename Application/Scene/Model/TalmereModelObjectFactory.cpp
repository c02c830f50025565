#include "Application/Scene/Model/TalmereModelObjectFactory.h"

#include "Application/Scene/Model/TalmereModelObject.h"

namespace Application::Scene::Model {

TalmereModelObjectFactory& TalmereModelObjectFactory::Instance() {
  static TalmereModelObjectFactory factory;
  return factory;
}

TalmereModelObjectFactory::ModelObject* TalmereModelObjectFactory::Create(Actor* actor,
                                                                          ModelObjectContainer* container) {
  // The engine allocator answers null when it runs out; the object is then
  // not constructed.
  return new (TalmereModelObject::kCategory) TalmereModelObject(actor, container);
}

}  // namespace Application::Scene::Model
