#pragma once
// Set-up shared by the HUD tests: a fresh engine, a 540x960 screen, a trace
// recorder (logs, sounds, events, ad calls) and small builders for labels.

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/TraceLines.h"

namespace Arena::Testing {

class HudFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::width = 540;
    Screen::height = 960;
    lines.clear();
    Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    EngineFixture::TearDown();
  }

  /// Trace lines of one kind, in order.
  std::vector<nlohmann::json> Of(const std::string& kind) const { return Testing::LinesOfKind(lines, kind); }
  /// The texts of the "log" lines.
  std::vector<std::string> Logs() const { return Testing::LogTexts(lines); }
  bool Logged(const std::string& text) const {
    for (auto& s : Logs())
      if (s == text) return true;
    return false;
  }
  /// Names of the sounds played.
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (auto& l : Of("sound"))
      if (l.value("action", "") == "play") out.push_back(l.value("name", ""));
    return out;
  }
  /// Names of the analytics events.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (auto& l : Of("event")) out.push_back(l.value("name", ""));
    return out;
  }

  /// A sound registry whose entries are named like their clips.
  AudioManager* MakeAudio(const std::vector<std::string>& names) {
    GameObject* g = GameObject::Create("Audio");
    g->SetActive(false);
    auto* a = g->AddComponent<AudioManager>();
    for (auto& n : names) {
      Sound s;
      s.clip = n;
      s.name = n;
      a->sounds.push_back(s);
    }
    g->SetActive(true);
    return a;
  }

  GameObject* MakeCanvas() {
    GameObject* g = RectTransform::CreateObject("Canvas");
    g->AddComponent<Canvas>();
    return g;
  }
  Text* MakeLabel(Transform* parent, const std::string& name, const std::string& text = "") {
    GameObject* g = RectTransform::CreateObject(name, parent);
    auto* t = g->AddComponent<Text>();
    t->SetText(text);
    return t;
  }

  std::vector<nlohmann::json> lines;
};

}  // namespace Arena::Testing
