#pragma once
// One row of the ranking list: rank, head picture, name, score, highlight.
// The labels come with the ranking list itself.

#include "platform/core/Behaviour.h"

namespace Arena {

class VectoryText : public Behaviour {};

}  // namespace Arena
