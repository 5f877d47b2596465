/*
 * Numbers Objects from an atomic counter, keeping ids distinct across threads.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace Arena {

namespace {
std::atomic<int64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}
Object::~Object() = default;

}  // namespace Arena
