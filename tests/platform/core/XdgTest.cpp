// The base folders after the XDG base directory rules: an absolute value of
// the variable, else the folder under $HOME; a relative value is ignored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Xdg.h"

namespace {

// Sets (or unsets, with nullopt) a variable for the scope and puts it back.
class EnvVar {
 public:
  // The old value is copied before setenv runs, because the pointer from getenv may not survive a
  // change to the environment. The name is kept as a bare pointer and must outlive the object; the
  // tests pass literals.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  // A variable that was unset before is unset again, not left as an empty string.
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct Case {
  // No value means the variable is unset, while "" means it is set but empty; the rows expect the
  // same folders for both.
  std::optional<std::string> variable, home;
  std::string data, config, cache;  // expected
};

// HOME has to be absolute too: "relative-home" with no variable gives empty results.
TEST(Xdg, AbsoluteValuesWinRelativeOnesAreIgnoredHomeIsTheFallback) {
  const Case cases[] = {
      {"/x/y", "/home/p", "/x/y", "/x/y", "/x/y"},
      {std::nullopt, "/home/p", "/home/p/.local/share", "/home/p/.config", "/home/p/.cache"},
      {"", "/home/p", "/home/p/.local/share", "/home/p/.config", "/home/p/.cache"},
      {"rel/dir", "/home/p", "/home/p/.local/share", "/home/p/.config", "/home/p/.cache"},
      {"./here", "/home/p", "/home/p/.local/share", "/home/p/.config", "/home/p/.cache"},
      {"rel/dir", std::nullopt, "", "", ""},
      {std::nullopt, "relative-home", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("variable " + c.variable.value_or("<unset>") + ", HOME " + c.home.value_or("<unset>"));
    // Stays in force for the whole pass, while each XDG variable below lasts only for its block.
    EnvVar home("HOME", c.home);
    {
      EnvVar v("XDG_DATA_HOME", c.variable);
      EXPECT_EQ(Arena::Xdg::DataHome(), c.data);
    }
    {
      EnvVar v("XDG_CONFIG_HOME", c.variable);
      EXPECT_EQ(Arena::Xdg::ConfigHome(), c.config);
      // Without a base the result stays empty instead of becoming "/arena" at the root.
      EXPECT_EQ(Arena::Xdg::AppConfigDir(), c.config.empty() ? "" : c.config + "/arena");
    }
    {
      EnvVar v("XDG_CACHE_HOME", c.variable);
      EXPECT_EQ(Arena::Xdg::CacheHome(), c.cache);
    }
  }
}

TEST(Xdg, TheGamesDataFolderFallsBackToTheTemporaryFolderWithoutAnyBase) {
  EnvVar home("HOME", std::nullopt);
  {
    EnvVar v("XDG_DATA_HOME", "/srv/d");
    EXPECT_EQ(Arena::Xdg::AppDataDir(), "/srv/d/arena");
  }
  // A relative value and no HOME leave no base, so TMPDIR decides.
  EnvVar v("XDG_DATA_HOME", "relative");
  EnvVar tmp("TMPDIR", "/var/tmp");
  EXPECT_EQ(Arena::Xdg::AppDataDir(), "/var/tmp/arena");
}

}  // namespace
