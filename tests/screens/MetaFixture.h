#pragma once
// Menu, shop, qualifier and promotion tile tests: a fresh engine and an empty
// preference store, the class-wide references reset, the trace collected,
// and pointer taps on UI objects by scene path.

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "match/GameManager.h"
#include "monetize/AdManager.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/input/Screen.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/trace/Trace.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"
#include "progress/GameData.h"
#include "progress/ReadCSV.h"
#include "screens/UiManager.h"
#include "shop/StoreManager.h"
#include "support/EngineFixture.h"
#include "support/TraceLines.h"

namespace Arena::Testing {

class MetaFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::width = 540;
    Screen::height = 960;
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
    GameManager::instance.ResetForTests();
    ReadCSV::singleton.ResetForTests();
    AudioManager::singleton.ResetForTests();
    UiManager::instance.ResetForTests();
    StoreManager::single.ResetForTests();
    Monetize::AdManager::ResetForTests();
    Random::InitState(7);
    Debug::SetEcho(false);
    lines.clear();
    Trace::SetSink([this](const nlohmann::json& j) { lines.push_back(j); });
  }
  void TearDown() override {
    Trace::SetSink(nullptr);
    Debug::SetEcho(true);
    EngineFixture::TearDown();
    Monetize::AdManager::ResetForTests();
    PlayerPrefs::DeleteAll();
    GameData::ReloadForTests();
  }

  std::vector<nlohmann::json> Of(const std::string& kind) const { return Testing::LinesOfKind(lines, kind); }
  std::vector<std::string> Logs() const { return Testing::LogTexts(lines); }
  int LogCount(const std::string& text) const {
    auto v = Logs();
    return static_cast<int>(std::count(v.begin(), v.end(), text));
  }
  std::vector<std::string> Played() const {
    std::vector<std::string> out;
    for (auto& l : Of("sound"))
      if (l.value("action", "") == "play") out.push_back(l.value("name", ""));
    return out;
  }
  int PlayedCount(const std::string& name) const {
    auto v = Played();
    return static_cast<int>(std::count(v.begin(), v.end(), name));
  }
  /// Scene names that finished loading, in order.
  std::vector<std::string> ScenesLoaded() const {
    std::vector<std::string> out;
    for (auto& l : Of("scene")) out.push_back(l.value("name", ""));
    return out;
  }

  /// Presses and releases the pointer on the centre of the UI object at path.
  /// False when no active UI object is there.
  bool Tap(const std::string& path) {
    Canvas::ForceUpdateCanvases();
    auto centre = UiSystem::Get().ScreenCentreOf(path);
    if (!centre) return false;
    EventSystem::Get().FeedPointer({*centre, true, false, true});
    Frames(1);
    EventSystem::Get().FeedPointer({*centre, false, true, false});
    Frames(1);
    return true;
  }

  std::vector<nlohmann::json> lines;

 public:
  /// A sound registry with the menu's sounds, as a root object of a scene.
  static nlohmann::json SoundObject() {
    return nlohmann::json::parse(R"({"name": "Sound", "components": [{"type": "AudioManager", "fields": {"sounds": [
      {"name": "Click", "clip": "Click"}, {"name": "UnLock", "clip": "UnLock"}, {"name": "Ding", "clip": "Ding"}]}}]})");
  }
};

}  // namespace Arena::Testing
