/*
 * Answers questions about a component's object through go_, with null or an empty tag while it has
 * none.
 */
#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/TypeNames.h"

namespace Arena {

Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }

const std::string& Component::tag() const {
  static const std::string none;
  return go_ ? go_->tag : none;
}

// typeid of *this names the derived class.
std::string Component::TypeName() const { return TypeNames::Of(typeid(*this)); }

}  // namespace Arena
