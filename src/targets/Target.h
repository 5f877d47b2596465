#pragma once

#include "platform/core/Behaviour.h"

namespace Arena {

/// The base of every kind of target; the throwers collect these under their
/// target groups to aim at them.
class Target : public Behaviour {};

}  // namespace Arena
