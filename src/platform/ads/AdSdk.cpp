/*
 * Simulates an ad SDK inside the engine, with test ads that load, show, pay and close on game
 * time. Public calls change the state of one AdSdkModule and queue their outcomes; in each input
 * phase the module runs its timers and then delivers the entries that are due, which raise the
 * notifications. A handler therefore never runs inside the call that caused it. Banners and medium
 * rectangles keep a state per unit, full-screen ads add one shared Showing slot, and generation
 * numbers let a queued entry notice that its target has been replaced.
 */
#include "platform/ads/AdSdk.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/ads/AdLayout.h"
#include "platform/ads/AdPixelText.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/trace/Trace.h"

namespace Arena {

namespace {

// Game-time comparisons allow for the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-6;

// The SDK's own generator (SplitMix64), so ad draws never move the game's
// Random sequence.
class AdRandom {
 public:
  // Equal seeds give equal sequences, which makes a run with the same calls repeatable.
  void Seed(uint32_t seed) { state_ = 0x5851F42D4C957F2DULL ^ seed; }
  // The state only advances by a fixed step; the mixing works on a copy, so the output never feeds
  // back into the state.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Always draws, whatever p is, so the sequence depends on the calls only.
  bool Chance(float p) {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // never reaches 1, so a rate of 1 always succeeds and a rate of 0 never does.
    double u = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);  // [0, 1)
    return u < std::clamp(static_cast<double>(p), 0.0, 1.0);
  }

 private:
  uint64_t state_ = 0;
};

// A banner or a medium rectangle.
struct ViewState {
  AdViewPosition position = AdViewPosition::BottomCenter;
  bool hasBackground = false;
  Color background;
  bool visible = false;
  bool loading = false;
  bool loaded = false;
  bool impressionPaid = false;
  double retryAt = -1;  // game time of the next load after a failure; -1 none
  // Renewed from nextId at every load. A queued entry carries the value it was made with and gives
  // up when the two differ.
  uint64_t generation = 0;
  AdInfo info;
};

// One interstitial or rewarded unit.
struct FullState {
  // The normal path is Idle, Loading, Ready, Showing and back to Idle. A failed load or a failed
  // display also returns to Idle, the only phase from which a load starts.
  enum class Phase { Idle, Loading, Ready, Showing };
  Phase phase = Phase::Idle;
  uint64_t generation = 0;
  AdInfo info;
};

// The full-screen ad on screen, from the show call until it is closed.
struct Showing {
  bool active = false;
  uint64_t id = 0;
  std::string unit;
  AdFormat format = AdFormat::Interstitial;
  AdInfo info;
  // False between the show call and its delivery. In that interval the ad already takes presses
  // but is not drawn and cannot be closed.
  bool displayed = false;
  double displayedAt = 0;
  double closeAt = 0;   // the close button appears
  double rewardAt = 0;  // rewarded: the countdown ends
  bool rewardGiven = false;
};

const char* Fmt(AdFormat f) { return AdFormatName(f); }

// Entries from extra are written last and would replace a field of the same name. Callers pass
// codes, amounts and flags here, not unit ids or the key.
void TraceAd(const char* call, const char* format, nlohmann::json extra = nlohmann::json::object()) {
  if (!Trace::Enabled()) return;
  nlohmann::json m = {{"call", call}, {"format", format}, {"layer", "sdk"}};
  for (auto& [k, v] : extra.items()) m[k] = v;
  Trace::Write("ad", std::move(m));
}

// Holds the SDK's state apart from the public event lists, which are statics of AdSdk. Whatever
// needs a delay or a notification goes through Schedule, and OnInput drives the queue.
class AdSdkModule final : public Module {
 public:
  AdSdkModule() { order = 10; }  // after the input layer has polled the pointer

  AdSdkConfig config;
  AdRandom rng;
  std::string key;  // never logged
  enum class Init { None, Pending, Done } init = Init::None;
  // Maps keep their entries in place when other units are added, so a pointer to a state survives
  // an insertion. Their order is also the drawing order, which ClickTopView walks backwards.
  std::map<std::string, ViewState> banners, mrecs;
  std::map<std::string, FullState> interstitials, rewardeds;
  Showing showing;
  // Shared by views, full-screen units and showings. It is incremented before use, so 0 is never
  // handed out, and OnReset leaves it running, so an entry made before a reset cannot match a unit
  // created after it.
  uint64_t nextId = 0;
  int creatives = 0;

  struct Pending {
    double due;
    // Call order, which breaks ties between entries due at the same time.
    uint64_t seq;
    std::function<void()> run;
  };
  std::vector<Pending> queue;
  uint64_t nextSeq = 1;

  static double Now() { return Engine::Get().time(); }

  // A negative delay counts as 0, and 0 does not mean at once: the entry waits for the next
  // Deliver. One scheduled by a handler during a delivery therefore runs a frame later.
  void Schedule(double delay, std::function<void()> fn) {
    queue.push_back({Now() + std::max(0.0, delay), nextSeq++, std::move(fn)});
  }

  std::map<std::string, ViewState>& Views(AdFormat f) { return f == AdFormat::Banner ? banners : mrecs; }
  std::map<std::string, FullState>& Fulls(AdFormat f) { return f == AdFormat::Interstitial ? interstitials : rewardeds; }
  static AdViewEvents& ViewEvents(AdFormat f) { return f == AdFormat::Banner ? AdSdk::Banner : AdSdk::MRec; }
  static FullscreenAdEvents& FullEvents(AdFormat f) {
    // The cast gives both branches the same type, so the result refers to the real event group and
    // not to a sliced copy.
    return f == AdFormat::Interstitial ? AdSdk::Interstitial : static_cast<FullscreenAdEvents&>(AdSdk::Rewarded);
  }

  // Looks up without inserting, so asking about an unknown unit yields null and leaves no entry
  // behind.
  ViewState* FindView(AdFormat f, const std::string& unit) {
    auto& m = Views(f);
    auto it = m.find(unit);
    return it == m.end() ? nullptr : &it->second;
  }
  FullState* FindFull(AdFormat f, const std::string& unit) {
    auto& m = Fulls(f);
    auto it = m.find(unit);
    return it == m.end() ? nullptr : &it->second;
  }

  AdInfo MakeInfo(AdFormat f, const std::string& unit) {
    AdInfo info;
    info.adUnitIdentifier = unit;
    info.format = f;
    // The counter is shared by all formats, so the number at the end is unique until the next
    // reset.
    info.creativeIdentifier = std::string("test-") + Fmt(f) + "-" + std::to_string(++creatives);
    info.revenue = config.test.revenuePerImpression;
    return info;
  }

  bool Initialized() const { return init == Init::Done; }

  // --- banners and medium rectangles -----------------------------------------

  void StartViewLoad(AdFormat f, const std::string& unit) {
    ViewState* v = FindView(f, unit);
    if (!v) return;
    v->loading = true;
    v->loaded = false;
    v->retryAt = -1;
    // Makes the entries queued for an earlier load of this unit stale.
    const uint64_t gen = v->generation = ++nextId;
    // Readiness and fill are settled at the call, not at delivery. A load requested before
    // initialisation fails even if the SDK becomes ready during the latency, and the random
    // sequence follows the order of the calls.
    const bool ready = Initialized();
    const bool fill = rng.Chance(config.test.fillRate);
    Schedule(config.test.loadLatencySeconds, [this, f, unit, gen, ready, fill] {
      // Looked up again by name, because the unit may have been destroyed while the entry waited
      // and an old pointer would dangle.
      ViewState* v = FindView(f, unit);
      if (!v || v->generation != gen) return;  // destroyed or created again meanwhile
      v->loading = false;
      if (ready && fill) {
        v->loaded = true;
        v->impressionPaid = false;
        v->info = MakeInfo(f, unit);
        // Copied because a handler may destroy the unit during the raise. For the same reason the
        // call after the raise passes the name and not v.
        AdInfo info = v->info;
        TraceAd("OnAdLoaded", Fmt(f));
        ViewEvents(f).OnAdLoaded.Raise(unit, info);
        PayViewImpressionIfSeen(f, unit);
      } else {
        // RunTimers starts the next load at this time, so the game need not retry banners itself.
        v->retryAt = Now() + config.test.adViewRetrySeconds;
        AdError err = ready ? AdError{AdErrorCode::NoFill, "no fill"}
                            : AdError{AdErrorCode::NotInitialized, "the SDK is not initialised"};
        TraceAd("OnAdLoadFailed", Fmt(f), {{"code", err.code}});
        ViewEvents(f).OnAdLoadFailed.Raise(unit, err);
      }
    });
  }

  // A loaded creative pays once, the first time it is on screen.
  void PayViewImpressionIfSeen(AdFormat f, const std::string& unit) {
    ViewState* v = FindView(f, unit);
    if (!v || !v->visible || !v->loaded || v->impressionPaid) return;
    // Marked before the entry is queued, so a second show call in the meantime does not pay again.
    v->impressionPaid = true;
    const uint64_t gen = v->generation;
    Schedule(0, [this, f, unit, gen] {
      ViewState* v = FindView(f, unit);
      if (!v || v->generation != gen) return;
      AdInfo info = v->info;
      TraceAd("OnAdRevenuePaid", Fmt(f));
      ViewEvents(f).OnAdRevenuePaid.Raise(unit, info);
    });
  }

  void CreateView(AdFormat f, const std::string& unit, AdViewPosition pos) {
    TraceAd(f == AdFormat::Banner ? "CreateBanner" : "CreateMRec", Fmt(f));
    if (unit.empty()) {
      Debug::LogWarning(std::string("ad SDK: create ") + Fmt(f) + " without an ad unit; ignored");
      return;
    }
    // Creating an existing unit again reuses its entry: visibility and background stay, while the
    // creative is loaded anew.
    ViewState& v = Views(f)[unit];
    v.position = pos;
    StartViewLoad(f, unit);
  }

  ViewState* ViewForCall(AdFormat f, const std::string& unit, const char* call) {
    // Traced before the lookup, so calls for unknown units appear in the trace too. The warning
    // names the call and the format but not the unit.
    TraceAd(call, Fmt(f));
    ViewState* v = FindView(f, unit);
    if (!v) Debug::LogWarning(std::string("ad SDK: ") + call + " for a " + Fmt(f) + " that was never created");
    return v;
  }

  void ShowView(AdFormat f, const std::string& unit, const char* call) {
    if (ViewState* v = ViewForCall(f, unit, call)) {
      // Allowed before the load has finished: the wish is remembered, and the impression is paid
      // when the creative arrives.
      v->visible = true;
      PayViewImpressionIfSeen(f, unit);
    }
  }
  void HideView(AdFormat f, const std::string& unit, const char* call) {
    if (ViewState* v = ViewForCall(f, unit, call)) v->visible = false;
  }
  void DestroyView(AdFormat f, const std::string& unit, const char* call) {
    // Queued entries for the unit find nothing and return.
    if (ViewForCall(f, unit, call)) Views(f).erase(unit);
  }

  // --- interstitials and rewarded ads ---------------------------------------------

  void Load(AdFormat f, const std::string& unit) {
    TraceAd(f == AdFormat::Interstitial ? "LoadInterstitial" : "LoadRewardedAd", Fmt(f));
    if (unit.empty()) {
      Debug::LogWarning(std::string("ad SDK: load ") + Fmt(f) + " without an ad unit");
      // Reported after the usual latency, so a caller that retries on failure sees the same path
      // as for any other failed load. No random number is drawn.
      Schedule(config.test.loadLatencySeconds, [f] {
        AdError err{AdErrorCode::InvalidUnit, "empty ad unit"};
        TraceAd("OnAdLoadFailed", Fmt(f), {{"code", err.code}});
        FullEvents(f).OnAdLoadFailed.Raise("", err);
      });
      return;
    }
    FullState& s = Fulls(f)[unit];
    // A repeated load is ignored without a notification, so a caller must not wait for one result
    // per call.
    if (s.phase != FullState::Phase::Idle) return;  // one ad per unit at a time
    s.phase = FullState::Phase::Loading;
    const uint64_t gen = s.generation = ++nextId;
    const bool ready = Initialized();
    const bool fill = rng.Chance(config.test.fillRate);
    Schedule(config.test.loadLatencySeconds, [this, f, unit, gen, ready, fill] {
      FullState* s = FindFull(f, unit);
      if (!s || s->generation != gen || s->phase != FullState::Phase::Loading) return;
      if (ready && fill) {
        // Set before the raise, so a handler can show the ad right away.
        s->phase = FullState::Phase::Ready;
        s->info = MakeInfo(f, unit);
        AdInfo info = s->info;
        TraceAd("OnAdLoaded", Fmt(f));
        FullEvents(f).OnAdLoaded.Raise(unit, info);
      } else {
        // Back to Idle before the raise, so a handler may load again at once. Unlike banners,
        // these units are not retried here; that is up to the caller.
        s->phase = FullState::Phase::Idle;
        AdError err = ready ? AdError{AdErrorCode::NoFill, "no fill"}
                            : AdError{AdErrorCode::NotInitialized, "the SDK is not initialised"};
        TraceAd("OnAdLoadFailed", Fmt(f), {{"code", err.code}});
        FullEvents(f).OnAdLoadFailed.Raise(unit, err);
      }
    });
  }

  bool IsReadyFull(AdFormat f, const std::string& unit) {
    FullState* s = FindFull(f, unit);
    return s && s->phase == FullState::Phase::Ready;
  }

  // Queued like every other outcome, so a caller of Show never gets the failure before Show has
  // returned.
  void DisplayFailed(AdFormat f, const std::string& unit, AdError err, AdInfo info) {
    Schedule(0, [f, unit, err, info] {
      TraceAd("OnAdDisplayFailed", Fmt(f), {{"code", err.code}});
      FullEvents(f).OnAdDisplayFailed.Raise(unit, err, info);
    });
  }

  // The checks run in a fixed order and the first that fails decides the error code. A show
  // refused by one of them leaves a loaded ad loaded and draws no random number.
  void Show(AdFormat f, const std::string& unit, const std::string& placement) {
    TraceAd(f == AdFormat::Interstitial ? "ShowInterstitial" : "ShowRewardedAd", Fmt(f));
    FullState* s = FindFull(f, unit);
    // A copy, completed with the placement, so the notifications do not depend on the unit's later
    // state.
    AdInfo info = s ? s->info : AdInfo{};
    info.adUnitIdentifier = unit;
    info.format = f;
    info.placement = placement;
    if (!Initialized()) return DisplayFailed(f, unit, {AdErrorCode::NotInitialized, "the SDK is not initialised"}, info);
    if (unit.empty()) return DisplayFailed(f, unit, {AdErrorCode::InvalidUnit, "empty ad unit"}, info);
    if (!s || s->phase != FullState::Phase::Ready)
      return DisplayFailed(f, unit, {AdErrorCode::NotReady, "no ad loaded"}, info);
    if (showing.active)
      return DisplayFailed(f, unit, {AdErrorCode::AlreadyShowing, "another ad is on screen"}, info);

    // Both draws happen on every show, so the sequence does not depend on the rates.
    const bool fails = rng.Chance(config.test.displayFailureRate);
    const bool paid = rng.Chance(config.test.revenuePaidRate);
    if (fails) {
      s->phase = FullState::Phase::Idle;  // the ad is used up: load again
      return DisplayFailed(f, unit, {AdErrorCode::DisplayFailed, "the ad could not be shown"}, info);
    }
    s->phase = FullState::Phase::Showing;
    showing = Showing{};
    showing.active = true;
    // Lets the entry below tell this showing from a later one.
    showing.id = ++nextId;
    showing.unit = unit;
    showing.format = f;
    showing.info = info;
    const uint64_t id = showing.id;
    Schedule(0, [this, f, unit, id, info] {
      if (!showing.active || showing.id != id) return;
      const double now = Now();
      // Times count from the delivery, when the ad really appears, and not from the show call.
      const AdTestMode& t = config.test;
      showing.displayed = true;
      showing.displayedAt = now;
      if (f == AdFormat::Rewarded) {
        // With a countdown of 5 seconds, an ad displayed at 10 grants its reward at 15. It can be
        // closed from 15 too, or already from 10 when it is skippable.
        showing.rewardAt = now + std::max(0.0f, t.rewardedCountdownSeconds);
        showing.closeAt = t.rewardedSkippable ? now : showing.rewardAt;
      } else {
        showing.closeAt = now + std::max(0.0f, t.interstitialCloseDelaySeconds);
      }
      TraceAd("OnAdDisplayed", Fmt(f));
      FullEvents(f).OnAdDisplayed.Raise(unit, info);
    });
    // The impression is counted as soon as the ad is on screen.
    if (paid)
      Schedule(0, [f, unit, info] {
        TraceAd("OnAdRevenuePaid", Fmt(f));
        FullEvents(f).OnAdRevenuePaid.Raise(unit, info);
      });
  }

  bool CanClose() const { return showing.active && showing.displayed && Now() + kTimeEpsilon >= showing.closeAt; }

  bool Close(bool automatic) {
    if (!CanClose()) return false;
    TraceAd("UserClose", Fmt(showing.format), automatic ? nlohmann::json{{"auto", true}} : nlohmann::json::object());
    const AdFormat f = showing.format;
    // Unit and info are copied out first, because resetting the slot below wipes them.
    const std::string unit = showing.unit;
    const AdInfo info = showing.info;
    // The unit returns to Idle and the slot is freed before OnAdHidden is delivered, so its
    // handler can load the next ad immediately.
    if (FullState* s = FindFull(f, unit); s && s->phase == FullState::Phase::Showing) s->phase = FullState::Phase::Idle;
    // A rewarded ad closed before its countdown ended (skippable) grants nothing.
    showing = Showing{};
    Schedule(0, [f, unit, info] {
      TraceAd("OnAdHidden", Fmt(f));
      FullEvents(f).OnAdHidden.Raise(unit, info);
    });
    return true;
  }

  // A click does not close the ad; the showing goes on unchanged.
  void ClickFull() {
    const AdFormat f = showing.format;
    const std::string unit = showing.unit;
    const AdInfo info = showing.info;
    TraceAd("UserClick", Fmt(f));
    Schedule(0, [f, unit, info] {
      TraceAd("OnAdClicked", Fmt(f));
      FullEvents(f).OnAdClicked.Raise(unit, info);
    });
  }

  void ClickView(AdFormat f, const std::string& unit) {
    TraceAd("UserClick", Fmt(f));
    // The unit must exist, as the result is not checked. ClickTopView passes a name it has just
    // read from the map.
    const uint64_t gen = FindView(f, unit)->generation;
    Schedule(0, [this, f, unit, gen] {
      ViewState* v = FindView(f, unit);
      if (!v || v->generation != gen) return;
      AdInfo info = v->info;
      TraceAd("OnAdClicked", Fmt(f));
      ViewEvents(f).OnAdClicked.Raise(unit, info);
    });
  }

  // The topmost banner or medium rectangle on screen under pos (any, when pos is null).
  bool ClickTopView(const Vector2* pos) {
    const int w = Screen::width, h = Screen::height;
    for (AdFormat f : {AdFormat::MRec, AdFormat::Banner}) {
      auto& m = Views(f);
      for (auto it = m.rbegin(); it != m.rend(); ++it) {
        const ViewState& v = it->second;
        if (!v.visible || !v.loaded) continue;
        Rect r = f == AdFormat::MRec ? AdLayout::MRecRect(v.position, w, h) : AdLayout::BannerCreative(v.position, w, h);
        if (pos && !r.Contains(*pos)) {
          // The banner's background strip takes the press without a click.
          if (f == AdFormat::Banner && v.hasBackground && AdLayout::BannerStrip(v.position, w, h).Contains(*pos))
            return true;
          continue;
        }
        ClickView(f, it->first);
        return true;
      }
    }
    return false;
  }

  // --- the frame ------------------------------------------------------------------

  void RunTimers() {
    // One reading serves the whole pass. StartViewLoad changes an entry in place and adds none, so
    // the maps can be walked while it runs.
    const double now = Now();
    // Banners and medium rectangles whose load failed try again.
    for (AdFormat f : {AdFormat::Banner, AdFormat::MRec})
      for (auto& [unit, v] : Views(f))
        if (!v.loading && !v.loaded && v.retryAt >= 0 && now + kTimeEpsilon >= v.retryAt) StartViewLoad(f, unit);

    if (!showing.active || !showing.displayed) return;
    if (showing.format == AdFormat::Rewarded && !showing.rewardGiven && now + kTimeEpsilon >= showing.rewardAt) {
      // Set before the entry is queued, so the passes that follow do not grant the reward again.
      showing.rewardGiven = true;
      // Taken by value, because the automatic close further down may clear the slot before the
      // entry is delivered.
      const std::string unit = showing.unit;
      const AdInfo info = showing.info;
      const AdReward reward{config.test.rewardLabel, config.test.rewardAmount};
      Schedule(0, [unit, info, reward] {
        TraceAd("OnAdReceivedReward", Fmt(AdFormat::Rewarded), {{"amount", reward.amount}});
        AdSdk::Rewarded.OnAdReceivedReward.Raise(unit, reward, info);
      });
    }
    if (config.test.autoClose) {
      // The headless "user" waits for the reward before closing.
      double ready = showing.closeAt;
      // For a skippable ad with closeAt 10 and rewardAt 15, a delay of 1 second closes it at 16.
      // The reward entry is queued before the hidden one.
      if (showing.format == AdFormat::Rewarded) ready = std::max(ready, showing.rewardAt);
      if (now + kTimeEpsilon >= ready + config.test.autoCloseDelaySeconds) Close(true);
    }
  }

  void Deliver() {
    // Only what was caused before this delivery began; what handlers cause waits a frame.
    const uint64_t limit = nextSeq;
    const double now = Now();
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : queue) (p.seq < limit && p.due <= now + kTimeEpsilon ? due : later).push_back(std::move(p));
    // Replaced before any handler runs: what handlers schedule goes into the new queue and not
    // into the list being walked.
    queue = std::move(later);
    // Runs by due time and then by call order, so an entry due at 1.9 precedes one due at 2.0 even
    // if it was scheduled later.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& p : due) p.run();
  }

  // Timers go first, so a reward or an automatic close that falls due now is delivered in the same
  // frame.
  void OnInput() override {
    RunTimers();
    Deliver();
  }

  void OnDraw() override {
    // Headless runs skip the draw phase like the renderer does (nobody would
    // clear the list); an offscreen screenshot can call AdSdk::AppendQuads itself.
    if (!config.draw || Runtime::Headless()) return;
    if (banners.empty() && mrecs.empty() && !showing.active) return;
    AdSdk::AppendQuads(DrawList2D::Get().quads);
  }

  void OnReset() override {
    // Restored before the seeding, so the sequence starts from the default seed and not from the
    // last configured one.
    config = AdSdkConfig{};
    rng.Seed(config.test.seed);
    key.clear();
    init = Init::None;
    banners.clear();
    mrecs.clear();
    interstitials.clear();
    rewardeds.clear();
    showing = Showing{};
    queue.clear();
    creatives = 0;
    // Handlers are dropped along with the state, so whoever wants notifications after a reset must
    // subscribe again.
    AdSdk::OnSdkInitializedEvent.Clear();
    AdSdk::Banner = AdViewEvents{};
    AdSdk::MRec = AdViewEvents{};
    AdSdk::Interstitial = FullscreenAdEvents{};
    AdSdk::Rewarded = RewardedAdEvents{};
  }
};

// The SDK joins the frame on first use.
AdSdkModule& M() {
  // The initialiser runs once, on the first call of any function that needs the module, so the
  // module and the press claimant are each registered a single time.
  static AdSdkModule* m = [] {
    auto* mod = new AdSdkModule();  // lives for the process, like the engine
    // Needed because the generator's state is 0 until it is seeded, and an ad may be loaded before
    // any Configure or reset.
    mod->rng.Seed(mod->config.test.seed);
    Engine::Get().AddModule(mod);
    // Ads sit over the game like the native views of a phone: a press on a
    // shown ad (a full-screen one takes every press) is the ad's, never the
    // game's. Without this a full-screen ad in a window could not be closed.
    Input::AddPressClaimant([](Vector2 pos) { return AdSdk::HandlePointerDown(pos); });
    return mod;
  }();
  return *m;
}

// --- drawing ---------------------------------------------------------------------

Quad2D Box(Rect r, Color c) {
  Quad2D q;
  q.rect = r;
  q.color = c;
  return q;
}

// Sizes stop at 0, so a margin larger than the box cannot turn it inside out.
Rect Inset(Rect r, float d) { return {r.x + d, r.y + d, std::max(0.0f, r.width - 2 * d), std::max(0.0f, r.height - 2 * d)}; }

const Color kWhite{1, 1, 1, 1};

void AppendCross(std::vector<Quad2D>& out, Rect button, Color color) {
  Vector2 c = button.center();
  // A 120-pixel button gets bars of 72x12. The lower bound of 2 pixels keeps the cross visible on
  // small screens.
  float len = button.width * 0.6f, thick = std::max(2.0f, button.width * 0.1f);
  for (float deg : {45.0f, -45.0f}) {
    Quad2D q = Box({c.x - len * 0.5f, c.y - thick * 0.5f, len, thick}, color);
    q.rotationDeg = deg;
    out.push_back(q);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Public calls

void AdSdk::Configure(const AdSdkConfig& config) {
  // Restarts the random sequence even when the seed is unchanged. Ads already loaded and entries
  // already queued keep their state and times.
  AdSdkModule& m = M();
  m.config = config;
  m.rng.Seed(config.test.seed);
  // An empty key in the configuration keeps the one set earlier.
  if (!config.sdkKey.empty()) m.key = config.sdkKey;
}

const AdSdkConfig& AdSdk::config() { return M().config; }

void AdSdk::SetSdkKey(const std::string& key) {
  // Records that a key was set, not the key.
  TraceAd("SetSdkKey", "sdk");
  M().key = key;
}

void AdSdk::InitializeSdk() {
  AdSdkModule& m = M();
  TraceAd("InitializeSdk", "sdk");
  if (m.key.empty()) {
    Debug::LogError("ad SDK: no SDK key set; the SDK will not initialise");
    return;
  }
  // Calls made while initialisation is pending are absorbed, so they share one notification.
  if (m.init == AdSdkModule::Init::Pending) return;
  // Once initialised, a further call skips the latency but still raises the notification again,
  // which is why subscribers must cope with repeats.
  const double delay = m.init == AdSdkModule::Init::Done ? 0.0 : m.config.initLatencySeconds;
  m.init = AdSdkModule::Init::Pending;
  m.Schedule(delay, [&m] {
    // Set before the raise, so loads started by the handlers count as made on a ready SDK.
    m.init = AdSdkModule::Init::Done;
    TraceAd("OnSdkInitialized", "sdk");
    OnSdkInitializedEvent.Raise(AdSdkConfiguration{});
  });
}

bool AdSdk::IsInitialized() { return M().Initialized(); }

void AdSdk::CreateBanner(const std::string& unit, BannerPosition position) { M().CreateView(AdFormat::Banner, unit, position); }

void AdSdk::SetBannerBackgroundColor(const std::string& unit, Color color) {
  if (ViewState* v = M().ViewForCall(AdFormat::Banner, unit, "SetBannerBackgroundColor")) {
    v->hasBackground = true;
    v->background = color;
  }
}

void AdSdk::ShowBanner(const std::string& unit) { M().ShowView(AdFormat::Banner, unit, "ShowBanner"); }
void AdSdk::HideBanner(const std::string& unit) { M().HideView(AdFormat::Banner, unit, "HideBanner"); }
void AdSdk::DestroyBanner(const std::string& unit) { M().DestroyView(AdFormat::Banner, unit, "DestroyBanner"); }

void AdSdk::CreateMRec(const std::string& unit, AdViewPosition position) { M().CreateView(AdFormat::MRec, unit, position); }
void AdSdk::ShowMRec(const std::string& unit) { M().ShowView(AdFormat::MRec, unit, "ShowMRec"); }
void AdSdk::HideMRec(const std::string& unit) { M().HideView(AdFormat::MRec, unit, "HideMRec"); }
void AdSdk::DestroyMRec(const std::string& unit) { M().DestroyView(AdFormat::MRec, unit, "DestroyMRec"); }

void AdSdk::LoadInterstitial(const std::string& unit) { M().Load(AdFormat::Interstitial, unit); }

bool AdSdk::IsInterstitialReady(const std::string& unit) {
  bool ready = M().IsReadyFull(AdFormat::Interstitial, unit);
  TraceAd("IsInterstitialReady", "interstitial", {{"ready", ready}});
  return ready;
}

void AdSdk::ShowInterstitial(const std::string& unit, const std::string& placement) {
  M().Show(AdFormat::Interstitial, unit, placement);
}

void AdSdk::LoadRewardedAd(const std::string& unit) { M().Load(AdFormat::Rewarded, unit); }

bool AdSdk::IsRewardedAdReady(const std::string& unit) {
  bool ready = M().IsReadyFull(AdFormat::Rewarded, unit);
  TraceAd("IsRewardedAdReady", "rewarded", {{"ready", ready}});
  return ready;
}

void AdSdk::ShowRewardedAd(const std::string& unit, const std::string& placement) {
  M().Show(AdFormat::Rewarded, unit, placement);
}

// Interstitials are asked first. A unit known there gets its answer from there, even if a rewarded
// unit has the same name.
bool AdSdk::IsReady(const std::string& unit) {
  AdSdkModule& m = M();
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded})
    if (m.FindFull(f, unit)) {
      bool ready = m.IsReadyFull(f, unit);
      TraceAd("IsReady", Fmt(f), {{"ready", ready}});
      return ready;
    }
  TraceAd("IsReady", "sdk", {{"ready", false}});
  return false;
}

bool AdSdk::IsShowingFullscreenAd() { return M().showing.active; }
// Meaningful only while an ad is active; an empty slot reports its default, Interstitial.
AdFormat AdSdk::ShowingFormat() { return M().showing.format; }
bool AdSdk::CanClose() { return M().CanClose(); }

float AdSdk::RewardedSecondsLeft() {
  const Showing& s = M().showing;
  // Zero stands both for a finished countdown and for no rewarded ad on screen, so it does not
  // tell the two apart.
  if (!s.active || !s.displayed || s.format != AdFormat::Rewarded || s.rewardGiven) return 0;
  return static_cast<float>(std::max(0.0, s.rewardAt - Engine::Get().time()));
}

bool AdSdk::IsAdViewVisible(const std::string& unit) {
  AdSdkModule& m = M();
  for (AdFormat f : {AdFormat::Banner, AdFormat::MRec})
    if (const ViewState* v = m.FindView(f, unit)) return v->visible && v->loaded;
  return false;
}

// Obeys the same rule as the close button: before closeAt it returns false and changes nothing.
bool AdSdk::SimulateClose() { return M().Close(false); }

bool AdSdk::SimulateClick() {
  AdSdkModule& m = M();
  if (m.showing.active) {
    if (!m.showing.displayed) return false;
    m.ClickFull();
    return true;
  }
  // Without a position the topmost visible view counts as hit.
  return m.ClickTopView(nullptr);
}

// Returns whether the ads took the press; the claimant registered in M passes this on to the input
// layer.
bool AdSdk::HandlePointerDown(Vector2 pos) {
  AdSdkModule& m = M();
  if (m.showing.active) {
    // A full-screen ad covers the game: it takes every press.
    if (!m.showing.displayed) return true;
    // A press on the button's area before closing is allowed counts as a click on the ad.
    if (m.CanClose() && AdLayout::CloseButton(Screen::width, Screen::height).Contains(pos)) m.Close(false);
    else m.ClickFull();
    return true;
  }
  return m.ClickTopView(&pos);
}

// Appends in painting order: banners, then medium rectangles, then the full-screen ad over both.
// ClickTopView relies on this order, so change them together.
void AdSdk::AppendQuads(std::vector<Quad2D>& out) {
  AdSdkModule& m = M();
  const int w = Screen::width, h = Screen::height;
  const float s = AdLayout::DpScale(w);

  for (auto& [unit, v] : m.banners) {
    if (!v.visible || !v.loaded) continue;
    if (v.hasBackground) out.push_back(Box(AdLayout::BannerStrip(v.position, w, h), v.background));
    Rect r = AdLayout::BannerCreative(v.position, w, h);
    out.push_back(Box(r, Color::Hex(0x0D47A1)));
    out.push_back(Box(Inset(r, 2 * s), Color::Hex(0x1E88E5)));
    // The text takes at most half the banner's height. At 1080 pixels across, the height gives 75
    // / 7 = 10.7 and the width 768 / 41 = 18.7, so the cells are 10 pixels.
    AdPixelText::AppendCentered(out, "TEST AD", r.center(), r.width * 0.8f, r.height * 0.5f / 7, kWhite);
  }
  for (auto& [unit, v] : m.mrecs) {
    if (!v.visible || !v.loaded) continue;
    Rect r = AdLayout::MRecRect(v.position, w, h);
    out.push_back(Box(r, Color::Hex(0xE65100)));
    out.push_back(Box(Inset(r, 3 * s), Color::Hex(0xFB8C00)));
    Vector2 c = r.center();
    AdPixelText::AppendCentered(out, "TEST AD", {c.x, c.y + r.height * 0.12f}, r.width * 0.8f, 6 * s, kWhite);
    AdPixelText::AppendCentered(out, "MREC", {c.x, c.y - r.height * 0.15f}, r.width * 0.5f, 4 * s, kWhite);
  }

  const Showing& sh = m.showing;
  if (!sh.active || !sh.displayed) return;
  const bool rewarded = sh.format == AdFormat::Rewarded;
  // The backdrop covers the whole screen, as the ad takes presses everywhere.
  out.push_back(Box({0, 0, static_cast<float>(w), static_cast<float>(h)},
                    rewarded ? Color::Hex(0x1A0F4D) : Color::Hex(0x1C262B)));
  Rect card = AdLayout::FullscreenCard(w, h);
  out.push_back(Box(card, rewarded ? Color::Hex(0x5E35B1) : Color::Hex(0x00897B)));
  Vector2 c = card.center();
  AdPixelText::AppendCentered(out, rewarded ? "REWARDED" : "INTERSTITIAL", {c.x, c.y + card.height * 0.15f},
                              card.width * 0.85f, 6 * s, kWhite);
  AdPixelText::AppendCentered(out, "TEST AD", {c.x, c.y - card.height * 0.1f}, card.width * 0.6f, 5 * s, kWhite);

  Rect button = AdLayout::CloseButton(w, h);
  if (rewarded) {
    // The lower bound avoids a division by zero when the countdown is set to 0.
    const double total = std::max(1e-3f, m.config.test.rewardedCountdownSeconds);
    const double left = RewardedSecondsLeft();
    Rect bar = AdLayout::CountdownBar(w, h);
    out.push_back(Box(bar, Color(1, 1, 1, 0.25f)));
    // Fills from the left as time passes: with 2 of 5 seconds left, 60 percent of the bar is
    // covered.
    out.push_back(Box({bar.x, bar.y, static_cast<float>(bar.width * (1.0 - left / total)), bar.height},
                      Color::Hex(0xFFD54F)));
    if (left > 0 && !m.CanClose()) {
      out.push_back(Box(button, Color(0, 0, 0, 0.6f)));
      // Rounded up, so 4.2 seconds show as 5 and the last number seen is 1, not 0.
      AdPixelText::AppendCentered(out, std::to_string(static_cast<int>(std::ceil(left))), button.center(),
                                  button.width * 0.7f, 3 * s, kWhite);
    }
  }
  // Uses the same test as the press handling, so the cross appears exactly when a press on it
  // would close the ad.
  if (m.CanClose()) {
    out.push_back(Box(button, Color(0, 0, 0, 0.6f)));
    AppendCross(out, button, kWhite);
  }
}

}  // namespace Arena
