#include "devtools/DebugDemo.h"

#include "match/RoomControl.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/KnownCast.h"
#include "platform/core/Strings.h"
#include "platform/csv/CsvNumbers.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Fields.h"
#include "targets/TargetScripts.h"
#include "throwing/Player.h"

namespace Arena {

ARENA_REGISTER_COMPONENT(DebugDemo)

namespace {

Rigidbody* TemplateBody(Player* p) {
  if (!p || !p->ballObj) return nullptr;
  return p->ballObj->GetComponentInChildren<Rigidbody>(true);
}

CapsuleCollider* TargetCapsule(TargetScripts* t) {
  if (!t || !t->gameObject()) return nullptr;
  return t->gameObject()->GetComponentInChildren<CapsuleCollider>(true);
}

// The first Player and the first RoomControl under g, as
// FindObjectOfType<T>(true) finds them (depth first, an object's own
// components before its children), for those asked (not null) and not found
// yet. True once every one asked is found: the walk stops there.
bool FindFirst(const GameObject* g, Player** player, RoomControl** room) {
  for (const auto& c : g->components()) {
    if (player && !*player) *player = KnownCast<Player>(c.get());
    if (room && !*room) *room = KnownCast<RoomControl>(c.get());
  }
  if ((!player || *player) && (!room || *room)) return true;
  for (const auto& child : g->children())
    if (FindFirst(child.get(), player, room)) return true;
  return false;
}

// Every TargetScripts under g, shown or not, in tree order (as
// FindObjectsOfType<TargetScripts>(true) lists them).
void CollectTargets(const GameObject* g, std::vector<Ref<TargetScripts>>& out) {
  for (const auto& c : g->components())
    if (auto* t = KnownCast<TargetScripts>(c.get())) out.emplace_back(t);
  for (const auto& child : g->children()) CollectTargets(child.get(), out);
}

void Show(const Ref<InputField>& field, float value) {
  if (field) field->SetText(Strings::FormatFloat(value));
}

}  // namespace

DebugDemo::DebugDemo() {
  ExposeMethod("ScaveButton", [this] { ScaveButton(); });
}

void DebugDemo::Reflect(Fields& f) {
  Behaviour::Reflect(f);
  f("playerForwardText", playerForwardText);
  f("ballDragText", ballDragText);
  f("gravityText", gravityText);
  f("targetRadiusText", targetRadiusText);
  f("addSpeed", addSpeed);
  f("player", player);
  f("roomControl", roomControl);
  f("refusedColor", refusedColor);
}

std::optional<float> DebugDemo::ReadNumber(const std::string& text) { return Csv::ParseFloat(text); }

void DebugDemo::FindReferences() {
  // Every object of the scene exists by the time any of them wakes, so the
  // scene's player and room can be found from here on. Both are looked for
  // in one walk of the scene.
  Player* p = player.get();
  RoomControl* r = roomControl.get();
  if (p && r) return;
  for (GameObject* root : Engine::Get().LoadedRoots())
    if (FindFirst(root, p ? nullptr : &p, r ? nullptr : &r)) break;
  if (!player) player = p;
  if (!roomControl) roomControl = r;
}

void DebugDemo::Awake() { FindReferences(); }

void DebugDemo::OnEnable() { Refresh(); }

void DebugDemo::Start() {
  gameObject()->SetActive(false);
  // The rival's targets may be hidden at this moment; they are targets all the same.
  targetArray.clear();
  for (GameObject* root : Engine::Get().LoadedRoots()) CollectTargets(root, targetArray);
  targetsCollected_ = true;
}

void DebugDemo::Refresh() {
  FindReferences();
  ClearMarks();
  if (player) {
    Show(playerForwardText, player->fowardPower);
    Show(addSpeed, player->maxPower);
    if (Rigidbody* rb = TemplateBody(player)) Show(ballDragText, rb->drag);
  }
  Show(gravityText, Physics::gravity.y);
  if (targetsCollected_ && !targetArray.empty())
    if (CapsuleCollider* c = TargetCapsule(targetArray.front())) Show(targetRadiusText, c->radius);
}

bool DebugDemo::ScaveButton() {
  ClearMarks();
  // Every field is read before anything changes, so a refused save leaves the
  // match exactly as it was.
  auto read = [this](const Ref<InputField>& field, const char* name,
                     bool (*acceptable)(float)) -> std::optional<float> {
    if (!field) return std::nullopt;
    auto v = ReadNumber(field->text());
    if (v && acceptable(*v)) return v;
    Debug::Log("DebugDemo: \"" + field->text() + "\" in " + name + " is not a usable number; nothing was changed");
    Mark(field);
    return std::nullopt;
  };
  auto any = [](float) { return true; };
  auto notNegative = [](float v) { return v >= 0.0f; };
  auto positive = [](float v) { return v > 0.0f; };

  bool haveTargets = false;
  for (auto& t : targetArray)
    if (t) haveTargets = true;

  auto forward = read(playerForwardText, "playerForwardText", any);
  auto scale = read(addSpeed, "addSpeed", any);
  auto drag = read(ballDragText, "ballDragText", notNegative);
  auto gravityY = read(gravityText, "gravityText", any);
  std::optional<float> radius;
  if (haveTargets) radius = read(targetRadiusText, "targetRadiusText", positive);
  if (!refused_.empty()) return false;
  // A field missing from the panel's template changes nothing; the others still apply.

  if (player) {
    if (forward) player->fowardPower = *forward;
    if (scale) player->maxPower = *scale;
    if (drag)
      if (Rigidbody* rb = TemplateBody(player)) rb->drag = *drag;
  }
  if (gravityY) Physics::gravity = Vector3{0.0f, *gravityY, 0.0f};
  if (radius)
    for (auto& t : targetArray)
      if (CapsuleCollider* c = TargetCapsule(t)) c->radius = *radius;
  gameObject()->SetActive(false);
  return true;
}

void DebugDemo::Mark(const Ref<InputField>& field) {
  refused_.push_back(field);
  Graphic* g = field->targetGraphic ? field->targetGraphic.get() : field->GetComponent<Graphic>();
  if (!g) return;
  marks_.push_back({Ref<Graphic>(g), g->color});
  g->color = refusedColor;
}

void DebugDemo::ClearMarks() {
  for (auto& m : marks_)
    if (m.graphic) m.graphic->color = m.color;
  marks_.clear();
  refused_.clear();
}

}  // namespace Arena
