/*
 * Keeps the enabled lights in a shared list, in the order they were enabled, and picks the first
 * active one as the scene's light.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(Light)

namespace {
std::vector<Light*>& Lights() {
  static std::vector<Light*> list;
  return list;
}
}  // namespace

Light::~Light() { Unlist(); }
void Light::OnEnable() {
  Renderer::Get();
  // A light that is disabled and enabled again goes to the end, so another one may become main().
  if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}
void Light::OnDisable() { Unlist(); }
void Light::OnDestroy() { Unlist(); }
void Light::Unlist() {
  auto& l = Lights();
  // Does nothing when the light is not listed, so disable, destroy and the destructor can all call
  // it in turn.
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Light* Light::main() {
  for (Light* l : Lights())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

void Light::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("color", color);
  f("intensity", intensity);
  f("shadows", shadows);
  f("shadowStrength", shadowStrength);
  f("ambientSky", ambientSky);
  f("ambientGround", ambientGround);
}

}  // namespace Arena
