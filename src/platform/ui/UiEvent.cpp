/*
 * Runs bound UI calls by method name and converts them to and from JSON. Save writes a reference
 * to the target's object plus the component's type name, and Load resolves that object and
 * searches its components for the type. Load does not check the method name, so a wrong one shows
 * up only as a warning from Invoke.
 */
#include "platform/ui/UiEvent.h"

#include "platform/core/Debug.h"

namespace Arena {

void PersistentCall::Invoke() const {
  Behaviour* b = target.get();
  if (!b) {
    Debug::LogWarning("UI event: the target of '" + method + "' is gone");
    return;
  }
  if (!b->CallMethod(method))
    Debug::LogWarning("UI event: " + b->TypeName() + " on '" + (b->gameObject() ? b->gameObject()->Path() : "?") +
                      "' has no method '" + method + "'");
}

nlohmann::json FieldCodec<PersistentCall>::Save(const PersistentCall& v, Fields& f) {
  nlohmann::json j = nlohmann::json::object();
  Behaviour* b = v.target.get();
  nlohmann::json t = b ? f.RefToJson(b->gameObject()) : nlohmann::json(nullptr);
  if (b && t.is_object()) t["component"] = b->TypeName();
  j["target"] = t;
  j["method"] = v.method;
  return j;
}

void FieldCodec<PersistentCall>::Load(const nlohmann::json& j, PersistentCall& v, Fields& f) {
  if (!j.is_object() || !j.contains("method") || !j["method"].is_string())
    throw FieldError("expected {\"target\": {...}, \"method\": \"Name\"}, got " + j.dump().substr(0, 80));
  v.method = j["method"].get<std::string>();
  // Cleared before the lookups, so a load that throws below leaves the new method with no target,
  // not the previous one.
  v.target = nullptr;
  const nlohmann::json& t = j.contains("target") ? j["target"] : nlohmann::json(nullptr);
  GameObject* g = f.ResolveObject(t);
  if (!g) throw FieldError("call of '" + v.method + "' has no target");
  std::string want = t.is_object() && t.contains("component") && t["component"].is_string()
                         ? t["component"].get<std::string>()
                         : std::string();
  // The first match in component order wins: two behaviours of the same type cannot be told apart,
  // and without a component name the first behaviour is taken.
  for (auto& c : g->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && (want.empty() || b->TypeName() == want)) {
      v.target = Ref<Behaviour>(b);
      return;
    }
  }
  throw FieldError("object '" + g->Path() + "' has no behaviour " + (want.empty() ? std::string("at all") : want));
}

}  // namespace Arena
