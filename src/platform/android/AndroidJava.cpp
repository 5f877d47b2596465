/*
 * Keeps a table of named classes whose static fields and methods are plain C++ values and
 * functions, and answers reads, writes and calls against it. The table is built lazily: lookups
 * and registrations run Build first, which also adds a module to the engine. The advertising id
 * passes through one shared pending request: getGaid asks, the module's input step delivers once
 * the delay is over, and the result lands in the GAID field for later reads. Reset rebuilds the
 * table, dropping classes registered since.
 */
#include "platform/android/AndroidJava.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/web/SystemInfo.h"

namespace Arena {

namespace {

std::map<std::string, JavaClassDefinition> g_classes;
bool g_built = false;

// The advertising-id class obtains the id "in the background": a request is
// answered in the input phase once its delay of game time has passed.
struct PendingId {
  bool asked = false;
  double due = 0.0;
};
PendingId g_pending;

std::string AdvertisingId() {
#if defined(__EMSCRIPTEN__)
  // A browser has no advertising id: the bridge answers empty there.
  return "";
#endif
  // The tracking limit is tested first, so it overrides an id set in android.gaid.
  if (Settings::GetBool("android.limit_ad_tracking")) return AndroidBridge::kZeroId;
  std::string set = Settings::GetString("android.gaid");
  return set.empty() ? SystemInfo::StoredUuid("advertising_id") : set;
}

void Deliver() {
  g_pending.asked = false;
  g_classes[AndroidBridge::kAdvertisingIdClass].staticFields["GAID"] = AdvertisingId();
}

class BridgeModule : public Module {
 public:
  void OnInput() override {
    // The small tolerance lets a time that rounding leaves just short of due still count. Asked at
    // 10 with a delay of 0.5, the id arrives in the first input phase at 10.5 or later.
    if (g_pending.asked && Engine::Get().time() + 1e-9 >= g_pending.due) Deliver();
  }
  void OnReset() override { AndroidBridge::Reset(); }
};

void Build() {
  if (g_built) return;
  g_built = true;
  static BridgeModule module;
  Engine::Get().AddModule(&module);
  g_classes.clear();
  g_pending = {};

  JavaClassDefinition player;
  player.staticFields["currentActivity"] = AndroidJavaObject("org.arena.engine.ArenaActivity");
  g_classes[AndroidBridge::kPlayerClass] = std::move(player);

  JavaClassDefinition ids;
  // Present from the start, so a read before the first answer finds a string field instead of
  // logging a missing one.
  ids.staticFields["GAID"] = std::string();
  ids.staticMethods["getGaid"] = [](const std::vector<JavaValue>& args) -> JavaValue {
    if (args.size() > 1 || (args.size() == 1 && !std::holds_alternative<AndroidJavaObject>(args[0])))
      Debug::LogWarning("android: getGaid takes the current activity");
    double delay = Settings::GetFloat("android.gaid_delay");
    if (delay <= 0.0) {
      Deliver();
    } else if (!g_pending.asked) {
      // A repeated call while one is waiting keeps the first due time: asked at 10 and again at
      // 10.2 with a delay of 0.5, it is still due at 10.5.
      g_pending.asked = true;
      g_pending.due = Engine::Get().time() + delay;
    }
    return g_classes[AndroidBridge::kAdvertisingIdClass].staticFields["GAID"];
  };
  g_classes[AndroidBridge::kAdvertisingIdClass] = std::move(ids);
}

JavaClassDefinition* Find(const std::string& name) {
  Build();
  auto it = g_classes.find(name);
  return it == g_classes.end() ? nullptr : &it->second;
}

}  // namespace

namespace detail {
void LogJavaTypeMismatch(const std::string& className, const std::string& member) {
  Debug::LogError("android: " + className + "." + member + " is of another type");
}
}  // namespace detail

namespace AndroidBridge {

void RegisterClass(const std::string& name, JavaClassDefinition definition) {
  // Build comes first because it clears the table: run later, by the first lookup, it would drop
  // this class.
  Build();
  g_classes[name] = std::move(definition);
}

bool HasClass(const std::string& name) { return Find(name) != nullptr; }

JavaValue CallStatic(const std::string& className, const std::string& method, const std::vector<JavaValue>& args) {
  JavaClassDefinition* c = Find(className);
  if (!c) {
    Debug::LogError("android: no class " + className);
    return {};
  }
  auto it = c->staticMethods.find(method);
  if (it == c->staticMethods.end()) {
    Debug::LogError("android: no static method " + className + "." + method);
    return {};
  }
  // A copy: the method may replace the class's own table.
  auto fn = it->second;
  return fn(args);
}

JavaValue GetStatic(const std::string& className, const std::string& field) {
  JavaClassDefinition* c = Find(className);
  if (!c) {
    Debug::LogError("android: no class " + className);
    return {};
  }
  auto it = c->staticFields.find(field);
  if (it == c->staticFields.end()) {
    Debug::LogError("android: no static field " + className + "." + field);
    return {};
  }
  return it->second;
}

bool SetStatic(const std::string& className, const std::string& field, JavaValue value) {
  JavaClassDefinition* c = Find(className);
  if (!c) {
    Debug::LogError("android: no class " + className);
    return false;
  }
  c->staticFields[field] = std::move(value);
  return true;
}

void Reset() {
  // Build returns early while the flag is set, so it is cleared first.
  g_built = false;
  Build();
}

}  // namespace AndroidBridge
}  // namespace Arena
