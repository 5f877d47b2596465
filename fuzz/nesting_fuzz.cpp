// libFuzzer target for deep nesting in scene and template files, through the
// loader's own text path (SceneLoader::ParseText, the depth limit, the
// template names, the build and the dump), linked with every component.
//
// Input: a mode byte, a 16-bit repeat count N and a fuzzed inner text. The
// inner text is wrapped N times in one of: plain "[", an object's
// "children", a template's "children", or a component field's value, so a
// few bytes stand for files tens of thousands of levels deep. Checks beyond
// the sanitizers: a refused text says why; the depth check refuses exactly
// the texts that nest deeper than the limit; a build fails only with
// SceneError; what loads dumps.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneLoader.h"

using namespace Arena;
using Json = nlohmann::json;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "nesting_fuzz: %s: %.300s\n", what, detail.c_str());
  std::abort();
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string Wrap(int mode, size_t n, const std::string& inner) {
  switch (mode) {
    case 0:
      return Repeat("[", n) + inner + Repeat("]", n);
    case 1:
      return R"({"name":"S","objects":[)" + Repeat(R"({"name":"o","children":[)", n) + inner + Repeat("]}", n) + "]}";
    case 2:
      return R"({"name":"T","object":)" + Repeat(R"({"name":"o","children":[)", n) + inner + Repeat("]}", n) + "}";
    default:
      return R"({"name":"S","objects":[{"name":"o","components":[{"type":"Text","fields":{"text":)" +
             Repeat("[", n) + inner + Repeat("]", n) + "}}]}]}";
  }
}

void Build(const Json& doc) {
  try {
    if (doc.is_object() && doc.contains("object")) {
      auto root = SceneLoader::ObjectFromJson(doc["object"], "fuzz-prefab.json");
      (void)SceneLoader::Dump(root.get());
    } else {
      auto scene = SceneLoader::FromJson(doc, "fuzz.json");
      for (auto& r : scene->roots) (void)SceneLoader::Dump(r.get());
    }
  } catch (const SceneError& e) {
    if (std::string(e.what()).empty()) Fail("a SceneError without a message", doc.dump().substr(0, 300));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int mode = data[0] % 4;
  const size_t n = static_cast<size_t>(data[1] | (data[2] << 8));
  const std::string inner(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string text = Wrap(mode, n, inner);
  std::string why;
  auto doc = SceneLoader::ParseText(text, &why);
  const bool tooDeep = JsonDepth::TooDeep(text, SceneLoader::kMaxFileDepth).has_value();
  if (!doc) {
    if (why.empty()) Fail("a refused text gave no reason", text);
    if (!tooDeep && Json::accept(text)) Fail("JSON within the depth limit was refused", text);
    return 0;
  }
  if (tooDeep) Fail("a text deeper than the limit was parsed", text);
  (void)SceneLoader::TemplatesNamed(*doc);
  Build(*doc);
  return 0;
}
