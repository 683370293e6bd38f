// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Drives the program through a pseudo-terminal as a person would: each key is
// typed only once the screen shows what the program should have written.
// Then through pipes, where output is not line-buffered: each prompt must
// have been written before the program waits for its answer. Linux shows
// the system call a waiting process sleeps in (/proc/PID/syscall), so a
// prompt left in the program's buffer fails at once, not after a timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// kill and SIGHUP are POSIX, which declares them in <signal.h> alone.
#include <signal.h>  // NOLINT(modernize-deprecated-headers)

namespace {

using std::chrono::milliseconds;

// How long a screen may take to appear; a run takes a millisecond, so only a
// program stuck in a read reaches it.
constexpr milliseconds kPatience{10000};
// How long the screen must stay unchanged to show that nothing more is coming.
constexpr milliseconds kQuiet{300};

// The program's fixed lines, from lines.tsv (a name, a tab, the text),
// which the test scripts read too.
std::string fixedLine(const std::string& name) {
  std::ifstream in(TEMPERATURA_LINES);
  const std::string start = name + "\t";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(start, 0) == 0) {
      return line.substr(start.size());
    }
  }
  throw std::runtime_error("no " + name + " in " TEMPERATURA_LINES);
}

// The terminal's output turns each newline the program writes into CRLF.
const std::string kFirstPrompt =
    fixedLine("scale_prompt_1") + "\r\n" + fixedLine("scale_prompt_2") + "\r\n";
const std::string kSecondPrompt = fixedLine("temperature_prompt") + "\r\n";
const std::string kCelsiusRoad = fixedLine("celsius_road_1") + "\r\n" +
                                 fixedLine("celsius_road_2") + "\r\n" + fixedLine("celsius_result");
const std::string kFahrenheitRoad = fixedLine("fahrenheit_road_1") + "\r\n" +
                                    fixedLine("fahrenheit_road_2") + "\r\n" +
                                    fixedLine("fahrenheit_result");

class Terminal {
 public:
  // Starts the program, or a command that runs it, on a new terminal, with
  // standard error there too or, with errorsApart, on a pipe of its own
  // that errors() reads.
  explicit Terminal(bool errorsApart = false,
                    std::vector<const char*> command = {TEMPERATURA_PROGRAM}) {
    int errors[2] = {-1, -1};
    if (errorsApart && pipe(errors) != 0) {
      return;
    }
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (errorsApart) {
        dup2(errors[1], STDERR_FILENO);
        std::signal(SIGHUP, SIG_IGN);  // lives on once its terminal has gone
      }
      command.push_back(nullptr);
      execvp(command[0], const_cast<char* const*>(command.data()));
      _exit(127);
    }
    if (errorsApart) {
      close(errors[1]);
      errors_ = errors[0];
    }
  }
  ~Terminal() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {master_, errors_}) {
      if (fd >= 0) {
        close(fd);
      }
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }

  // Whether this process may see what the program waits in: the kernel
  // must show it, and let this process look into a child's (ptrace access,
  // which a container or a strict ptrace policy refuses).
  [[nodiscard]] bool syscallShown() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
    std::string first;
    return static_cast<bool>(in >> first);
  }

  // Reads until the screen is exactly `expected`; false if it differs or stalls.
  bool shows(const std::string& expected) {
    while (screen_.size() < expected.size() && expected.compare(0, screen_.size(), screen_) == 0) {
      if (!readFor(kPatience)) {
        break;
      }
    }
    return screen_ == expected;
  }

  // Reads what arrives until the screen has stayed unchanged for a while.
  const std::string& settled() {
    while (readFor(kQuiet)) {
    }
    return screen_;
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The exit status once the program has ended of itself, or -1 if it has not.
  int exitStatus() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        return -1;
      }
      readFor(milliseconds{10});
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  [[nodiscard]] const std::string& screen() const { return screen_; }

  // What the program wrote on its standard error, once it has ended.
  [[nodiscard]] std::string errors() const {
    std::string text;
    char buffer[256];
    for (ssize_t n = 0; (n = read(errors_, buffer, sizeof buffer)) > 0;) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  // Closes the terminal, as a closed window or a dropped connection does.
  void hangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  bool readFor(milliseconds wait) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) {
      return false;
    }
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      return false;  // EIO once the program has closed the terminal
    }
    screen_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  int errors_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string screen_;
};

// A session at the terminal: keys typed one step at a time, and the whole
// screen after each step. A settled step is one where the program must
// add nothing to the terminal's own echo; any other waits until the screen
// shows what it must.
struct Step {
  std::string keys;
  std::string screen;
  bool settled = false;
};
struct Session {
  const char* name;
  std::vector<Step> steps;
};

// Types each step's keys and checks the screen; the run must end with status 0.
void run(const Session& session) {
  Terminal t;
  ASSERT_TRUE(t.started());
  for (const Step& step : session.steps) {
    t.type(step.keys);
    const bool shown = step.settled ? t.settled() == step.screen : t.shows(step.screen);
    ASSERT_TRUE(shown) << "after the keys \"" << step.keys << "\" the screen is:\n" << t.screen();
  }
  EXPECT_EQ(t.exitStatus(), 0);
}

TEST(Terminal, Sessions) {
  const std::string selector = kFirstPrompt + "1\r\nN= 1\r\n" + kSecondPrompt;
  const std::string blank = kFirstPrompt + "\r\n\r\n0\r\nN= 0\r\n" + kSecondPrompt;
  const std::vector<Session> sessions = {
      {"each prompt appears before the read waits",
       {{"", kFirstPrompt},
        {"1\n", selector},
        {"37\n", selector + "37\r\nT= 37.000000\r\n" + kCelsiusRoad + "98.599998"}}},
      {"empty lines print only their echo",
       {{"", kFirstPrompt},
        {"\n\n", kFirstPrompt + "\r\n\r\n", true},
        {"0\n", blank},
        {"\n", blank + "\r\n", true},
        {"98.6\n", blank + "\r\n98.6\r\nT= 98.599998\r\n" + kFahrenheitRoad + "37.000000"}}},
      {"both values on one line",
       {{"", kFirstPrompt},
        {"1 37\n", kFirstPrompt + "1 37\r\nN= 1\r\n" + kSecondPrompt + "T= 37.000000\r\n" +
                       kCelsiusRoad + "98.599998"}}},
      // Ctrl-D, not echoed, ends both reads: the program finishes without waiting.
      {"end of input at the first prompt ends both reads",
       {{"", kFirstPrompt},
        {"\x04", kFirstPrompt + "N= -1\r\n" + kSecondPrompt + "T= 0.000000\r\n" + kCelsiusRoad +
                     "32.000000"}}},
  };
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    run(session);
  }
}

// The program writes what it has before each read in one write, so a part
// of the dialogue can be lost while the part after it goes through. Both
// runs have failed, and say why: a terminal that goes while the program
// waits, and one write that fails in the middle of the run (made to fail by
// strace) as on a full disk, though the write after it succeeds.
TEST(Terminal, LostLinesAreAFailure) {
  const std::string failure = "temperatura: cannot write standard output: ";
  {
    Terminal t(true);
    ASSERT_TRUE(t.shows(kFirstPrompt)) << t.screen();
    t.hangUp();
    EXPECT_EQ(t.exitStatus(), 1);
    EXPECT_EQ(t.errors(), failure + "Input/output error\n");
  }
  {
    // The second write is the echo of the selector and the second prompt.
    Terminal t(true, {"strace", "-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                      "inject=write:error=ENOSPC:when=2", TEMPERATURA_PROGRAM});
    ASSERT_TRUE(t.shows(kFirstPrompt)) << t.screen();
    t.type("1 37\n");
    EXPECT_TRUE(
        t.shows(kFirstPrompt + "1 37\r\n" + "T= 37.000000\r\n" + kCelsiusRoad + "98.599998"))
        << t.screen();
    EXPECT_EQ(t.exitStatus(), 1);
    EXPECT_EQ(t.errors(), failure + "No space left on device\n");
  }
}

// The first field of /proc/PID/syscall is the number of the call the process
// sleeps in and the second its first argument, or it reads "running".
bool waitsInRead(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string descriptor;
  in >> number >> descriptor;
  return number == SYS_read && descriptor == "0x0";
}

class Piped {
 public:
  Piped() {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[0]);
      close(in[1]);
      close(out[0]);
      close(out[1]);
      execl(TEMPERATURA_PROGRAM, TEMPERATURA_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // The read end stays open here too, to see when the program has taken
    // all that was typed.
    unread_ = in[0];
    to_ = in[1];
    from_ = out[0];
    fcntl(from_, F_SETFL, O_NONBLOCK);
  }
  ~Piped() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {unread_, to_, from_}) {
      if (fd >= 0) {
        close(fd);
      }
    }
  }
  Piped(const Piped&) = delete;
  Piped& operator=(const Piped&) = delete;

  [[nodiscard]] bool started() const { return pid_ > 0; }

  // Whether this process may see what the program waits in: the kernel
  // must show it, and let this process look into a child's (ptrace access,
  // which a container or a strict ptrace policy refuses).
  [[nodiscard]] bool syscallShown() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
    std::string first;
    return static_cast<bool>(in >> first);
  }

  // Waits until the program has taken everything typed and sleeps in a read
  // of its standard input, then returns what it has written by then.
  std::string writtenWhenItWaits() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Keys typed but not yet taken leave the pipe readable here too.
    pollfd typed{unread_, POLLIN, 0};
    while (poll(&typed, 1, 0) != 0 || !waitsInRead(pid_)) {
      if (std::chrono::steady_clock::now() > deadline) {
        return "(the program never waited in a read)";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    char buffer[4096];
    for (ssize_t n = 0; (n = read(from_, buffer, sizeof buffer)) > 0;) {
      written_.append(buffer, static_cast<std::size_t>(n));
    }
    return written_;
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(write(to_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

 private:
  pid_t pid_ = -1;
  int unread_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string written_;
};

TEST(Pipe, EachPromptIsWrittenBeforeTheReadWaits) {
  Piped p;
  ASSERT_TRUE(p.started());
  if (!p.syscallShown()) {
    GTEST_SKIP() << "cannot read the child's /proc/PID/syscall: the kernel does not show it, or "
                    "refuses this process ptrace access to its child";
  }
  const std::string first = fixedLine("scale_prompt_1") + "\n" + fixedLine("scale_prompt_2") + "\n";
  EXPECT_EQ(p.writtenWhenItWaits(), first);
  p.type("1\n");
  EXPECT_EQ(p.writtenWhenItWaits(), first + "N= 1\n" + fixedLine("temperature_prompt") + "\n");
}

}  // namespace
