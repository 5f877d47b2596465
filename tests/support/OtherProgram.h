#pragma once
// A test's "other program" on a SQLite file: a child process with its own
// connection. Header only; used by the store's tests and the launcher's.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace Arena::Testing {

// Another program on the same file: a child process with a connection of
// its own that runs `hold` when told, says so, and runs `release` and ends
// when told. Started before the store opens, so the fork copies no writer.
class OtherProgram {
 public:
  OtherProgram(const std::string& path, const std::string& hold, const std::string& release) {
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      char c = 0;
      sqlite3* db = nullptr;
      while (read(toChild[0], &c, 1) == 1) {
        if (c == 'h') {
          sqlite3_open(path.c_str(), &db);
          sqlite3_busy_timeout(db, 2000);
          char ok = sqlite3_exec(db, hold.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 'k' : 'e';
          if (write(toParent[1], &ok, 1) != 1) _exit(2);
        } else if (c == 'r') {
          sqlite3_exec(db, release.c_str(), nullptr, nullptr, nullptr);
          sqlite3_close(db);
          _exit(0);
        }
      }
      _exit(1);
    }
    close(toChild[0]);
    close(toParent[1]);
    out_ = toChild[1];
    in_ = toParent[0];
  }
  ~OtherProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool Hold() {
    char c = 'h';
    if (write(out_, &c, 1) != 1 || read(in_, &c, 1) != 1) return false;
    return c == 'k';
  }
  void Release() {
    char c = 'r';
    if (write(out_, &c, 1) == 1) waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
};

}  // namespace Arena::Testing
