#include "throwing/MeshSkinSwitcher.h"

#include "platform/core/Debug.h"
#include "platform/scene/Fields.h"

namespace Arena {

void MeshSkinSwitcher::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("meshes", meshes);
}

void MeshSkinSwitcher::Start() { Init(); }

void MeshSkinSwitcher::Init() {
  holder_ = GetComponentInChildren<MeshFilter>();
  // Without a holder the start-up mesh is skipped; later changes skip too.
  ChangeCharacter(used_);
  index = shown_;
}

void MeshSkinSwitcher::Update() {
  int shown = shown_;
  if (index == shown) return;
  Debug::Log("切换展示角色");
  index = shown;
  ChangeCharacter(index);
}

void MeshSkinSwitcher::ChangeCharacter(int i) {
  MeshFilter* h = holder_.get();
  if (!h || i < 0 || i >= static_cast<int>(meshes.size())) return;
  h->SetMesh(nullptr);  // back to drawing its MeshSpec, whatever was set before
  h->spec = meshes[i];
}

}  // namespace Arena
