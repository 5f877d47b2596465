// No key or unit id from settings may reach stdout, stderr or the trace, on any
// path: requests that carry them, failures, opening addresses, events, bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/android/AndroidJava.h"
#include "platform/attribution/Attribution.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/settings/Settings.h"
#include "platform/trace/Trace.h"
#include "platform/web/Application.h"
#include "platform/web/SystemInfo.h"
#include "platform/web/WebRequest.h"
#include "support/PromoServerProcess.h"
#include "support/WebTestSupport.h"

using namespace Arena;
namespace fs = std::filesystem;

namespace {

// Sends the secret values down each route while stdout, stderr and the trace are recorded, then
// searches all three for each value. The recording has to start before the first request and end
// before the first search.
TEST(Secrets, NoKeyOrUnitIdReachesStdoutStderrOrTheTrace) {
  fs::path dir = fs::temp_directory_path() / ("arena-secrets-" + SystemInfo::NewUuid());
  fs::create_directories(dir);
  Application::SetPersistentDataPath(dir.string());
  Engine::Get().Reset();
  PromoServerProcess server;
  ASSERT_TRUE(server.running());
  const std::string settings = "[ads]\nsdk_key = \"SDKKEY-q8w7e6\"\nbanner_unit = \"BANNER-u1\"\nmrec_unit = \"MREC-u2\"\n"
                               "interstitial_unit = \"INTER-u3\"\nrewarded_unit = \"REWARD-u4\"\n"
                               "[attribution]\nendpoint = \"" + server.base() + "/events\"\ndev_key = \"DEVKEY-z9\"\n";
  const std::string file = (dir / "settings.toml").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it.
  std::ofstream(file) << settings;
  ASSERT_TRUE(Settings::Load(file).ok);
  const auto secrets = Settings::SecretValues();
  // One SDK key, four unit ids and one dev key make six. Without this check an empty list would
  // let the final loop pass having compared nothing.
  ASSERT_EQ(secrets.size(), 6u);
  const std::string tracePath = (dir / "trace.jsonl").string();
  ASSERT_TRUE(Trace::Open(tracePath));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();

  // The four requests put secrets in a query, in a path, in a connection that is refused and in a
  // URL with another scheme, so both success and failure messages are exercised.
  auto ok = WebRequest::Get(server.base() + "/imp?key=SDKKEY-q8w7e6&unit=BANNER-u1");
  auto path = WebRequest::Get(server.base() + "/units/MREC-u2/load");
  auto refused = WebRequest::Get("http://127.0.0.1:1/x?sdk=SDKKEY-q8w7e6&u=INTER-u3");
  auto badScheme = WebRequest::Get("ftp://127.0.0.1/REWARD-u4");
  Application::OpenURL("http://127.0.0.1/landing?unit=REWARD-u4");
  Application::OpenURL("file:///SDKKEY-q8w7e6");
  Attribution::SendEvent("ShowBanner", {{"ShowBanner", "展示banner"}});
  // Waits for the failing requests too, so that whatever they print on completion is already
  // captured when the search begins.
  webtest::RunFramesUntil([&] {
    return ok->done() && path->done() && refused->done() && badScheme->done() && Attribution::deliveredPosts() == 1;
  });
  // The first text gives a key the wrong type and adds a nested table, the second uses a different
  // table name. Their results are ignored because only the messages they cause matter here.
  Settings::LoadText("[ads]\nsdk_key = 5\n[ads.secret_extra]\nk = \"SDKKEY-q8w7e6\"\n", file);
  Settings::LoadText("[ads]\nsdk_key = \"SDKKEY-q8w7e6\"\n[adz]\ndev_key = \"DEVKEY-z9\"\n", file);
  Debug::Log("frames ran: " + std::to_string(Engine::Get().frame()));

  // Capturing ends before the expectations run, since gtest prints its failures to stdout and they
  // would be swallowed.
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  // Closed before it is read back, so the file holds every line written so far.
  Trace::Close();
  std::stringstream trace;
  trace << std::ifstream(tracePath).rdbuf();
  // These three checks prove the trace really recorded the requests, opened addresses and events;
  // an empty trace would pass the search below for the wrong reason.
  EXPECT_NE(trace.str().find("\"kind\":\"http\""), std::string::npos);
  EXPECT_NE(trace.str().find("\"kind\":\"open_url\""), std::string::npos);
  EXPECT_NE(trace.str().find("\"kind\":\"event\""), std::string::npos);
  for (const std::string& s : secrets) {
    EXPECT_EQ(out.find(s), std::string::npos) << s << " in stdout:\n" << out;
    EXPECT_EQ(err.find(s), std::string::npos) << s << " in stderr:\n" << err;
    EXPECT_EQ(trace.str().find(s), std::string::npos) << s << " in the trace:\n" << trace.str();
  }
  Engine::Get().Reset();
  Settings::Unload();
  Application::SetPersistentDataPath("");
  fs::remove_all(dir);
}

}  // namespace
