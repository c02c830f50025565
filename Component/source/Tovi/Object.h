#pragma once

#include <string>
#include <string_view>

#include "Component/source/Tovi/ElementQueue.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// The type path of one toolkit class: ".Object.DependencyObject.Visual.UIElement."
// and the short name. One constant record per class, made on the class's
// first construction and kept until exit.
struct TypePath {
  std::string path;
  std::string name;
};

// The first base of every toolkit object: deletion through a base pointer.
class AllocatorBase {
 public:
  AllocatorBase() = default;
  AllocatorBase(const AllocatorBase&) = delete;
  AllocatorBase& operator=(const AllocatorBase&) = delete;
  virtual ~AllocatorBase() = default;
};

// Every toolkit object. It knows its most derived registered class by its
// type path, so markup can ask "is this a ButtonBase" by name.
class Object : public AllocatorBase {
 public:
  Object();
  // Leaves the thread's deferred-delete list when it still waits there.
  ~Object() override;

  // "Tovi.Object" for every object.
  virtual const Yorb::Misc::Utf8String& GetCategoryName() const;
  // "Tovi.Object" here; a dependency object answers its Name.
  virtual const Yorb::Misc::Utf8String& GetName() const;

  const TypePath* GetTypePath() const { return typePath_; }
  const std::string& GetTypeName() const { return typePath_->name; }
  // True when the type path holds "." + name + ".": asking for a prefix of
  // a class name ("Butto") is false.
  bool IsKindOf(std::string_view name) const;

 protected:
  // Called by each registered class's constructor after its bases: builds
  // the class's record on the class's first construction from the record
  // the bases left, and points the object at it.
  template <class Class>
  void BuildTypePath(const char* name) {
    static const TypePath record = MakeTypePath(typePath_, name);
    typePath_ = &record;
  }

 private:
  static TypePath MakeTypePath(const TypePath* base, const char* name);

  const TypePath* typePath_ = nullptr;
  // The object's place in the thread's deferred-delete list.
  ElementSlot deferredDeleteLink_;

  friend struct DeferredDeleteLink;
};

struct DeferredDeleteLink {
  static ElementSlot& Of(Object& object) { return object.deferredDeleteLink_; }
  static const ElementSlot& Of(const Object& object) { return object.deferredDeleteLink_; }
};

}  // namespace Tovi
