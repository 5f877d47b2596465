#pragma once

#include "platform/core/Behaviour.h"

namespace Arena {

/// The base under which targets look a ball up (the ball itself is BallScripts).
class BallControl : public Behaviour {};

}  // namespace Arena
