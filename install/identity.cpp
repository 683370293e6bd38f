// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// The one reader of file identity for a plain install and its uninstall
// (log.cmake, uninstall.cmake.in beside this file). The install calls it
// around each file it writes, to log what it made; the uninstall calls it
// once, to remove those objects and nothing else. Every path is walked a
// name at a time from the root folder, each folder opened without following
// a link, so that what is read, compared and removed is the object found,
// never what a name points to a moment later. Usage:
//   install-identity own BUILD NAME...       make BUILD/NAME files, as BUILD's owner
//   install-identity writing LOG PATH FOLDERS GIVEN  before a file is written: make its folders
//   install-identity wrote CMAKE LOG PATH    after: log its identity and its folders'
//   install-identity remove CMAKE BUILD      the uninstall, by BUILD/install_log.txt
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;  // NOLINT(readability-redundant-declaration): POSIX's, for posix_spawn

namespace {

// The stat records, named as a plain type (formatters disagree on a braced
// `struct stat` initializer).
using Stat = struct stat;
#ifdef STATX_BTIME
using Statx = struct statx;
#endif

#ifdef O_PATH
// A folder walked through need not be readable, only searchable.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif
// A FIFO or a device opened so never blocks, and is refused by its kind.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr const char* kLog = "install_log.txt";
// The start of the name of the folder an uninstall moves an object into
// to check it a last time, and its process id after it.
constexpr const char* kAside = ".uninstall-";

// An open file descriptor, closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// What an object is, beyond its name: its device, inode and owner, and its
// birth time (in nanoseconds) where the file system keeps one, since an
// inode freed is soon given to a new file.
struct Identity {
  unsigned long long dev = 0;
  unsigned long long ino = 0;
  unsigned long long uid = 0;
  unsigned long long born = 0;
};

// The identity of NAME in FOLDER (FOLDER itself where NAME is ""), whose
// stat, not following a link, is ST.
Identity identity_of(const Stat& st, int folder, const char* name) {
  Identity id{static_cast<unsigned long long>(st.st_dev),
              static_cast<unsigned long long>(st.st_ino),
              static_cast<unsigned long long>(st.st_uid), 0};
#ifdef STATX_BTIME
  Statx born{};
  const int flags = AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0);
  if (statx(folder, name, flags, STATX_BTIME, &born) == 0 && (born.stx_mask & STATX_BTIME) != 0) {
    constexpr unsigned long long kNanoseconds = 1000000000;
    id.born = static_cast<unsigned long long>(born.stx_btime.tv_sec) * kNanoseconds +
              born.stx_btime.tv_nsec;
  }
#endif
  return id;
}

bool same(const Identity& a, const Identity& b) {
  return a.dev == b.dev && a.ino == b.ino && a.uid == b.uid && a.born == b.born;
}

std::string text(const Identity& id) {
  return std::to_string(id.dev) + " " + std::to_string(id.ino) + " " + std::to_string(id.uid) +
         " " + std::to_string(id.born);
}

std::string why() { return std::strerror(errno); }

// Who besides root may change what a folder holds, or "" if no one: its
// owner, when not root, or its group or anyone, where the folder is
// writable by them without the sticky bit (which keeps them from renaming
// root's own entries). Only root asks: another user acts within the
// permissions the kernel gives it.
std::string others_who_write(const Stat& st) {
  if (geteuid() != 0) {
    return "";
  }
  if (st.st_uid != 0) {
    return "user " + std::to_string(st.st_uid);
  }
  if ((st.st_mode & S_ISVTX) == 0 && (st.st_mode & S_IWOTH) != 0) {
    return "any user";
  }
  if ((st.st_mode & S_ISVTX) == 0 && (st.st_mode & S_IWGRP) != 0) {
    return "group " + std::to_string(st.st_gid);
  }
  return "";
}

// Runs as the owner of a folder while it lives, where root runs it: what it
// makes there is the owner's from the start, and no link of theirs leads
// root anywhere they could not go themselves.
class AsOwner {
 public:
  explicit AsOwner(const Stat& folder) {
    if (geteuid() == 0 && folder.st_uid != 0) {
      switched_ = setegid(folder.st_gid) == 0 && seteuid(folder.st_uid) == 0;
    }
  }
  AsOwner(const AsOwner&) = delete;
  AsOwner& operator=(const AsOwner&) = delete;
  AsOwner(AsOwner&&) = delete;
  AsOwner& operator=(AsOwner&&) = delete;
  ~AsOwner() {
    // Root that cannot become root again must not go on as another user.
    if (switched_ && (seteuid(0) != 0 || setegid(getgid()) != 0)) {
      std::abort();
    }
  }

 private:
  bool switched_ = false;
};

// The folder that holds a path's last name, reached a name at a time, or
// why it was not. Folders a caller knows (by path) must be the same objects.
struct Way {
  Fd folder;
  std::string name;
  std::string blocked;  // why the way is shut; empty when it is open
  std::string gone;     // the folder on the way that does not exist, if one does not
};

// What a walk does on its way, besides checking: make the folders missing
// (logging each first to LOG), collect each folder found, compare each to
// what the install found.
struct Walk {
  int make_log = -1;
  std::vector<std::pair<std::string, Identity>>* seen = nullptr;
  const std::map<std::string, Identity>* found = nullptr;
};

bool append(int log, const std::string& lines) {
  return write(log, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
}

// Logs to LOG what the folder NAME in FOLDER, just made at path AT, is:
// the uninstall removes no folder the log names as made without it.
bool log_made(int log, int folder, const std::string& name, const std::string& at) {
  const Fd made(openat(folder, name.c_str(), kFolderFlags));
  Stat st{};
  return made.ok() && fstat(made.get(), &st) == 0 &&
         append(log, "folder " + text(identity_of(st, made.get(), "")) + " " + at + "\n");
}

// Makes the folder NAME in FOLDER, at path AT, logged to LOG before and
// what it is after; false, saying why in WAY, where it could not.
bool make(int log, int folder, const std::string& name, const std::string& at, Way& way) {
  if (!append(log, "making " + at + "\n")) {
    way.blocked = "cannot write the log: " + why();
    return false;
  }
  // One that another made meanwhile (EEXIST) is not logged as this one's.
  const bool made = mkdirat(folder, name.c_str(), 0777) == 0;
  if (!made && errno != EEXIST) {
    way.blocked = "cannot make " + at + ": " + why();
    return false;
  }
  if (made && !log_made(log, folder, name, at)) {
    way.blocked = "cannot log what " + at + " is: " + why();
    return false;
  }
  return true;
}

// Opens the folder NAME in FOLDER, at path AT, by the rules of HOW (made
// first where it is missing and HOW says so), or says in WAY why not.
Fd step(int folder, const std::string& name, const std::string& at, const Walk& how, Way& way) {
  Fd next(openat(folder, name.c_str(), kFolderFlags));
  if (!next.ok() && errno == ENOENT && how.make_log >= 0) {
    if (!make(how.make_log, folder, name, at, way)) {
      return Fd();
    }
    next = Fd(openat(folder, name.c_str(), kFolderFlags));
  }
  Stat st{};
  if (!next.ok()) {
    const int error = errno;
    if (error == ENOENT) {
      way.gone = at;
    } else if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISLNK(st.st_mode)) {
      way.blocked = at + " is a link, where the install found a folder";
    } else {
      way.blocked =
          at + (error == ENOTDIR ? " is not a folder" : ": " + std::string(std::strerror(error)));
    }
    return Fd();
  }
  if (fstat(next.get(), &st) != 0) {
    way.blocked = at + ": " + why();
    return Fd();
  }
  if (const std::string who = others_who_write(st); !who.empty()) {
    way.blocked = at + " may be written by " + who + ", and root does not act through it";
    return Fd();
  }
  if (how.found != nullptr) {
    const auto known = how.found->find(at);
    if (known != how.found->end() && !same(known->second, identity_of(st, next.get(), ""))) {
      way.blocked = at + " is another folder than the install found there, or a mount over it";
      return Fd();
    }
  }
  if (how.seen != nullptr) {
    how.seen->emplace_back(at, identity_of(st, next.get(), ""));
  }
  return next;
}

// The names of PATH, in order, without the empty ones.
std::vector<std::string> names_of(const std::string& path) {
  std::vector<std::string> names;
  std::istringstream parts(path);
  for (std::string name; std::getline(parts, name, '/');) {
    if (!name.empty()) {
      names.push_back(name);
    }
  }
  return names;
}

// Walks from the root folder to the folder that holds PATH's last name.
Way walk(const std::string& path, const Walk& how) {
  Way way;
  const std::vector<std::string> names = names_of(path);
  const bool plain = std::none_of(names.begin(), names.end(),
                                  [](const std::string& n) { return n == "." || n == ".."; });
  if (path.empty() || path[0] != '/' || names.empty() || !plain) {
    way.blocked = "not a plain absolute path";
    return way;
  }
  way.folder = Fd(open("/", kFolderFlags));
  std::string at;
  for (std::size_t i = 0; i + 1 < names.size() && way.folder.ok(); ++i) {
    at += "/";
    at += names[i];
    way.folder = step(way.folder.get(), names[i], at, how, way);
  }
  way.name = names.back();
  return way;
}

// Opens the root folder into WAY, or says why root may not start there.
std::string from_root(Way& way) {
  way.folder = Fd(open("/", kFolderFlags));
  Stat st{};
  if (!way.folder.ok() || fstat(way.folder.get(), &st) != 0) {
    return "/: " + why();
  }
  const std::string who = others_who_write(st);
  return who.empty() ? "" : "/ may be written by " + who + ", and root does not act through it";
}

// Follows the link LINK, found at NAME in WAY's folder with stat ST, as
// the kernel does: its target's names go AHEAD (the next last), and an
// absolute target starts again from the root folder, AT (the folder
// reached) with it. Says why root may not follow it, or "".
std::string follow(Way& way, const std::string& name, const Stat& st, std::string& at,
                   std::vector<std::string>& ahead) {
  std::string link = at;
  link += "/";
  link += name;
  if (st.st_uid != 0) {
    return link + " is a link of user " + std::to_string(st.st_uid) +
           ", and root does not follow it";
  }
  std::vector<char> target(static_cast<std::size_t>(st.st_size) + 1);
  const ssize_t got = readlinkat(way.folder.get(), name.c_str(), target.data(), target.size());
  if (got <= 0 || static_cast<std::size_t>(got) >= target.size()) {
    return link + ": a link that cannot be read";
  }
  const std::string to(target.data(), static_cast<std::size_t>(got));
  const std::vector<std::string> names = names_of(to);
  ahead.insert(ahead.end(), names.rbegin(), names.rend());
  if (to[0] != '/') {
    return "";
  }
  at.clear();
  return from_root(way);
}

// Why PATH, as given (CMake writes by it, not by the path resolved), may
// lead root where another user chooses, or "" if it may not: its folders
// are walked a name at a time from the root folder, each link met followed
// as the kernel follows it, and each folder on the way, the links' ways
// among them, must pass the rule of the resolved path, each link be
// root's. The last name is not followed: CMake writes a file in place of
// a link there. A name missing ends the walk: the install makes the rest.
std::string given_way(const std::string& path) {
  if (geteuid() != 0) {
    return "";
  }
  // As many links as the kernel follows in one path before it gives up.
  constexpr int kMostLinks = 40;
  std::vector<std::string> ahead = names_of(path);  // the names still to walk, the next last
  if (path.empty() || path[0] != '/' || ahead.empty()) {
    return "not an absolute path";
  }
  ahead.pop_back();
  std::reverse(ahead.begin(), ahead.end());
  Way way;
  std::string at;  // the folder reached, as the kernel resolved it
  std::string shut = from_root(way);
  for (int links = 0; shut.empty() && !ahead.empty() && way.folder.ok();) {
    const std::string name = ahead.back();
    ahead.pop_back();
    Stat st{};
    if (name == "..") {
      at = at.substr(0, at.rfind('/'));
    } else if (name == "." ||
               (fstatat(way.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode))) {
      shut = name == "."            ? ""
             : ++links > kMostLinks ? path + ": too many links"
                                    : follow(way, name, st, at, ahead);
      continue;
    } else {
      at += "/";
      at += name;
    }
    // A name missing (way.gone) is no folder of anyone's: the install makes it.
    way.folder = step(way.folder.get(), name, at.empty() ? "/" : at, Walk{}, way);
    shut = way.blocked;
  }
  return shut;
}

// The SHA-256 of an open regular file, in hex, by CMake's own command, which
// reads it as its standard input; empty if it could not.
std::string sha256(const std::string& cmake, int file) {
  int out[2];
  if (pipe(out) != 0) {
    return "";
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, file, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string command = cmake;
  std::string e = "-E";
  std::string sum = "sha256sum";
  std::string input = "/dev/stdin";
  char* argv[] = {command.data(), e.data(), sum.data(), input.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, cmake.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got = 0; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
    said.append(buffer, got);
  }
  close(out[0]);
  int status = 1;
  if (spawned != 0 || waitpid(child, &status, 0) != child || status != 0) {
    return "";
  }
  constexpr std::size_t kHexDigits = 64;
  return said.substr(0, std::min(said.find(' '), kHexDigits));
}

// The identity and bytes of the regular file NAME in FOLDER, opened without
// following a link or waiting on a FIFO, or why there is none.
struct Found {
  Fd file;
  Stat st{};
  Identity id;
  std::string is;  // what stands there instead: "a link", "a folder"...; empty if a file
};

Found open_file(int folder, const std::string& name) {
  Found found;
  if (fstatat(folder, name.c_str(), &found.st, AT_SYMLINK_NOFOLLOW) != 0) {
    found.is = errno == ENOENT ? "nothing" : "not to be looked at: " + why();
  } else if (found.id = identity_of(found.st, folder, name.c_str()); S_ISLNK(found.st.st_mode)) {
    found.is = "a link";
  } else if (S_ISDIR(found.st.st_mode)) {
    found.is = "a folder";
  } else if (!S_ISREG(found.st.st_mode)) {
    found.is = "a FIFO, a socket or a device";
  } else {
    found.file = Fd(openat(folder, name.c_str(), kFileFlags));
    Stat st{};
    if (!found.file.ok() || fstat(found.file.get(), &st) != 0) {
      found.is = "unreadable: " + why();
    } else if (!S_ISREG(st.st_mode) || !same(identity_of(st, found.file.get(), ""), found.id)) {
      found.is = "another file each time it is read";
    }
  }
  return found;
}

// Runs the program that TEMPERATURA_UNINSTALL_TEST_HOOK names, where it is
// set, with the moment (before, aside) and PATH as arguments, and waits for
// it: the suite's way to change what stands at PATH at the worst moment of
// its removal. Unset, as for any user, it does nothing.
void test_hook(const char* moment, const std::string& path) {
  const char* hook = std::getenv("TEMPERATURA_UNINSTALL_TEST_HOOK");
  if (hook == nullptr || *hook == '\0') {
    return;
  }
  std::string program = hook;
  std::string when = moment;
  std::string at = path;
  char* argv[] = {program.data(), when.data(), at.data(), nullptr};
  pid_t child = 0;
  int status = 0;
  if (posix_spawn(&child, hook, nullptr, nullptr, argv, environ) == 0) {
    waitpid(child, &status, 0);
  }
}

// Whether the folder NAME in FOLDER holds nothing, as far as it can be read.
bool looks_empty(int folder, const std::string& name) {
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) {
      close(fd);
    }
    return true;  // unreadable: the removal itself tells
  }
  bool empty = true;
  while (const dirent* entry = readdir(dir)) {
    const std::string entry_name = entry->d_name;
    empty = empty && (entry_name == "." || entry_name == "..");
  }
  closedir(dir);
  return empty;
}

// NAME as a line of the uninstall may show it: a name is the user's to
// choose, and a line break or other control character in it would make
// lines of the uninstall's own.
std::string shown(std::string name) {
  constexpr unsigned char kDelete = 0x7f;
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < ' ' || u == kDelete) {
      c = '?';
    }
  }
  return name;
}

// The identity of each entry of the folder NAME in FOLDER, by its name, as
// far as it can be read; links are not followed.
std::vector<std::pair<std::string, Identity>> identities_in(int folder, const std::string& name) {
  std::vector<std::pair<std::string, Identity>> found;
  const int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) {
      close(fd);
    }
    return found;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string entry_name = entry->d_name;
    Stat st{};
    if (entry_name != "." && entry_name != ".." &&
        fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      found.emplace_back(entry_name, identity_of(st, dirfd(dir), entry->d_name));
    }
  }
  closedir(dir);
  return found;
}

// What taking a name out of its folder came to: removed where ERROR is 0
// and NOT_OURS empty.
struct Taken {
  int error = 0;         // why it could not be moved or removed (an errno), 0 if nothing failed
  std::string not_ours;  // what the object moved aside was instead of the install's
  std::string aside;     // where that object stays, where its name was taken meanwhile
};

// Removes the object at NAME in FOLDER (at path PATH, a folder if FOLDERS)
// only if CHECK, given where it now is, finds it the install's ("" from
// CHECK). A writer of FOLDER may swap NAME at any moment, so the object is
// first moved, by its name, into a folder made for that beside it that no
// other user may write: what is checked there, and removed, is then the
// one object moved, whatever NAME holds meanwhile. An object that is
// not the install's, or a folder not empty, goes back to its name, unless
// the name was taken meanwhile; then it stays where it was moved, named
// in ASIDE. The folder made for it goes once empty.
template <typename Check>
Taken take_out(int folder, const std::string& name, const std::string& path, bool folders,
               const Check& check) {
  static unsigned serial = 0;
  Taken taken;
  test_hook("before", path);
  std::string own;
  for (int tries = 0; own.empty() && tries < 100; ++tries) {
    own = kAside + std::to_string(getpid()) + "-" + std::to_string(serial++);
    if (mkdirat(folder, own.c_str(), 0700) != 0) {
      own.clear();
      if (errno != EEXIST) {
        taken.error = errno;
        return taken;
      }
    }
  }
  const Fd aside(openat(folder, own.c_str(), kFolderFlags));
  Stat held{};
  if (!aside.ok() || fstat(aside.get(), &held) != 0 || held.st_uid != geteuid() ||
      (held.st_mode & 077) != 0) {
    taken.error = aside.ok() ? EPERM : errno;  // not the folder just made: left as it is
    return taken;
  }
  if (renameat(folder, name.c_str(), aside.get(), name.c_str()) != 0) {
    taken.error = errno;
  } else {
    test_hook("aside", path);
    taken.not_ours = check(aside.get(), name);
    if (taken.not_ours.empty() &&
        unlinkat(aside.get(), name.c_str(), folders ? AT_REMOVEDIR : 0) != 0) {
      taken.error = errno;
    }
    const bool back = !taken.not_ours.empty() || taken.error != 0;
#ifdef RENAME_NOREPLACE
    if (back && renameat2(aside.get(), name.c_str(), folder, name.c_str(), RENAME_NOREPLACE) != 0) {
#else
    if (back) {  // no rename that keeps what took the name meanwhile
#endif
      taken.aside = path.substr(0, path.rfind('/') + 1) + own + "/" + name;
      return taken;
    }
  }
  // Removed only if it is still the folder made, by then empty.
  Stat now{};
  if (fstatat(folder, own.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      same(identity_of(now, folder, own.c_str()), identity_of(held, aside.get(), ""))) {
    unlinkat(folder, own.c_str(), AT_REMOVEDIR);
  }
  return taken;
}

// The folders in FOLDER that uninstalls killed part way left, by name:
// those take_out makes, of this user, whose process runs no more, or of
// any process where ANY_PROCESS (a killed one may seem to run a while,
// unreaped, and its number may be another's since).
std::vector<std::string> left_aside(int folder, bool any_process = false) {
  std::vector<std::string> names;
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (dir == nullptr) {
    if (fd >= 0) {
      close(fd);
    }
    return names;
  }
  const std::string start = kAside;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    Stat st{};
    if (name.compare(0, start.size(), start) != 0 ||
        fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid()) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::strtol(name.c_str() + start.size(), nullptr, 10));
    if (pid > 0 && (any_process || (kill(pid, 0) != 0 && errno == ESRCH))) {
      names.push_back(name);
    }
  }
  closedir(dir);
  return names;
}

// Where an uninstall killed part way left the object ID, which it had
// moved aside from NAME in FOLDER: the folder that holds it now, by name
// ASIDE in FOLDER, with NAME its name there; or no folder. Whatever process
// its name gives: under the build's lock no other uninstall of this log runs.
Fd left_aside(int folder, const std::string& name, const Identity& id, std::string& aside) {
  for (const std::string& left : left_aside(folder, true)) {
    Fd held(openat(folder, left.c_str(), kFolderFlags));
    Stat st{};
    if (held.ok() && fstatat(held.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        same(identity_of(st, held.get(), name.c_str()), id)) {
      aside = left;
      return held;
    }
  }
  return Fd();
}

// Opens the log in BUILD for appending, as BUILD's owner, or fails saying why.
Fd open_log(const std::string& log) {
  const std::string build = log.substr(0, log.rfind('/'));
  const Fd folder(open(build.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Stat st{};
  if (!folder.ok() || fstat(folder.get(), &st) != 0) {
    return Fd();
  }
  const AsOwner owner(st);
  Fd file(openat(folder.get(), log.substr(log.rfind('/') + 1).c_str(),
                 O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.ok() || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return Fd();
  }
  return file;
}

// Makes each NAME in BUILD a regular file of BUILD's owner, where it is not
// one already: never through a link, and replacing an empty file another
// user left there (a lock from an install killed as root by an older
// build); a log of another user's, which holds what they installed, stays.
int own(const std::string& build, const std::vector<std::string>& names) {
  const Fd folder(open(build.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  Stat where{};
  if (!folder.ok() || fstat(folder.get(), &where) != 0) {
    std::fprintf(stderr, "cannot open the build folder %s: %s\n", build.c_str(), why().c_str());
    return 1;
  }
  for (const std::string& name : names) {
    std::string path = build + "/";
    path += name;
    Stat st{};
    if (fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (!S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "%s is not a file (a link, say): remove it, then try again\n",
                     path.c_str());
        return 1;
      }
      if (st.st_uid == where.st_uid) {
        continue;
      }
      if (st.st_size != 0 || unlinkat(folder.get(), name.c_str(), 0) != 0) {
        std::fprintf(stderr, "cannot replace %s, which user %llu owns: %s\n", path.c_str(),
                     static_cast<unsigned long long>(st.st_uid),
                     st.st_size != 0 ? "it is not empty" : why().c_str());
        return 1;
      }
    }
    const AsOwner owner(where);
    const Fd made(
        openat(folder.get(), name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!made.ok()) {
      std::fprintf(stderr, "cannot make %s: %s\n", path.c_str(), why().c_str());
      return 1;
    }
  }
  return 0;
}

// Before PATH is written: makes the folders it needs, each logged before it
// is made (first the FOLDERS, a line each, that a `..` passes through,
// which CMake would make), then logs the file; refuses a way that is not
// safe to write by, as resolved (PATH) and as CMake writes by it (GIVEN).
int writing(const std::string& log_path, const std::string& path, const std::string& folders,
            const std::string& given) {
  if (const std::string shut = given_way(given); !shut.empty()) {
    std::fprintf(stderr, "cannot install %s: %s\n", given.c_str(), shut.c_str());
    return 1;
  }
  const Fd log = open_log(log_path);
  if (!log.ok()) {
    std::fprintf(stderr, "cannot write the install log %s: %s\n", log_path.c_str(), why().c_str());
    return 1;
  }
  Walk how;
  how.make_log = log.get();
  std::istringstream lines(folders);
  for (std::string folder; std::getline(lines, folder);) {
    const Way way = walk(folder, how);
    Stat st{};
    if (way.blocked.empty() && fstatat(way.folder.get(), way.name.c_str(), &st, 0) != 0 &&
        (!append(log.get(), "making " + folder + "\n") ||
         mkdirat(way.folder.get(), way.name.c_str(), 0777) != 0 ||
         !log_made(log.get(), way.folder.get(), way.name, folder))) {
      std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), why().c_str());
      return 1;
    }
  }
  const Way way = walk(path, how);
  if (!way.blocked.empty()) {
    std::fprintf(stderr, "cannot install %s: %s\n", path.c_str(), way.blocked.c_str());
    return 1;
  }
  return append(log.get(), "writing " + path + "\n") ? 0 : 1;
}

// After PATH is written: logs each folder on its way and the file itself,
// by identity and SHA-256, in one write.
int wrote(const std::string& cmake, const std::string& log_path, const std::string& path) {
  std::vector<std::pair<std::string, Identity>> seen;
  Walk how;
  how.seen = &seen;
  const Way way = walk(path, how);
  std::string is = way.blocked;
  Found found;
  if (is.empty() && way.gone.empty()) {
    found = open_file(way.folder.get(), way.name);
    is = found.is;
  }
  const std::string sum = found.file.ok() && is.empty() ? sha256(cmake, found.file.get()) : "";
  if (sum.empty()) {
    std::fprintf(stderr, "the install wrote %s, and now it is %s\n", path.c_str(),
                 is.empty() ? "unreadable" : is.c_str());
    return 1;
  }
  std::string lines;
  for (const auto& [folder, id] : seen) {
    lines += "folder " + text(id) + " " + folder + "\n";
  }
  lines += "wrote " + text(found.id) + " " + sum + " " + path + "\n";
  const Fd log = open_log(log_path);
  if (!log.ok() || !append(log.get(), lines)) {
    std::fprintf(stderr, "cannot write the install log %s: %s\n", log_path.c_str(), why().c_str());
    return 1;
  }
  return 0;
}

// A file the log names: what its last "wrote" line says, whether a
// "writing" line came after it (or none came at all), and whether an
// uninstall that kept the log has removed it since.
struct Entry {
  std::string path;
  std::optional<Identity> id;
  std::string sum;
  bool unfinished = false;
  bool removed = false;
};

// What the log says, read in order: the files, the folders found on their
// way (by path, the last identity logged), the folders the installs made,
// and the paths an uninstall that kept the log removed since.
class Log {
 public:
  std::vector<Entry> files;
  std::map<std::string, Identity> folders;
  std::vector<std::string> made;
  std::set<std::string> removed;
  std::vector<std::string> unread;  // the lines that are none the log holds
  // The files that an install wrote and a later one wrote again at the same
  // path, by that path: the earlier may have been moved aside meanwhile.
  std::vector<std::pair<std::string, Identity>> earlier;

  // Takes in one line of the log; false if it is not one that the log holds.
  bool take(const std::string& line) {
    std::istringstream words(line);
    std::string kind;
    Identity id;
    std::string sum;
    std::string path;
    words >> kind;
    if (kind == "folder" || kind == "wrote") {
      words >> id.dev >> id.ino >> id.uid >> id.born;
    }
    if (kind == "wrote") {
      words >> sum;
    }
    words >> std::ws;
    std::getline(words, path);
    if (words.fail() || path.size() < 2 || path[0] != '/') {
      return false;
    }
    if (kind == "making") {
      if (made_.emplace(path, true).second) {
        made.push_back(path);
      }
      removed.erase(path);
    } else if (kind == "writing") {
      entry(path).unfinished = true;
      entry(path).removed = false;
    } else if (kind == "folder") {
      folders[path] = id;
      removed.erase(path);
    } else if (kind == "wrote" && sum.size() == 64) {
      if (const auto& before = entry(path).id; before && !same(*before, id)) {
        earlier.emplace_back(path, *before);
      }
      entry(path) = {path, id, sum, false, false};
    } else if (kind == "removed") {
      removed.insert(path);
      if (index_.count(path) != 0) {
        entry(path).removed = true;
      }
    } else {
      return false;
    }
    return true;
  }

 private:
  std::map<std::string, std::size_t> index_;
  std::map<std::string, bool> made_;

  Entry& entry(const std::string& path) {
    const auto [at, added] = index_.emplace(path, files.size());
    if (added) {
      files.push_back({path, std::nullopt, "", false, false});
    }
    return files[at->second];
  }
};

std::optional<Log> read_log(int build, const std::string& log_path) {
  const Fd file(openat(build, kLog, kFileFlags));
  Stat st{};
  if (!file.ok() || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "cannot read the install log %s: %s\n", log_path.c_str(),
                 file.ok() ? "not a file" : why().c_str());
    return std::nullopt;
  }
  std::string all;
  char buffer[4096];
  for (ssize_t got = 0; (got = read(file.get(), buffer, sizeof buffer)) > 0;) {
    all.append(buffer, got);
  }
  Log log;
  std::istringstream lines(all);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || log.take(line)) {
      continue;
    }
    // A write cut short (a full disk) leaves the last line without its end:
    // it names nothing. Any other line the installs did not write.
    if (lines.eof() && all.back() != '\n') {
      std::printf("-- Passed over a line of the log that is not whole: %s\n", line.c_str());
    } else {
      log.unread.push_back(line);
    }
  }
  return log;
}

// Where an uninstall leaves, for the uninstalls of other builds, each
// folder its installs made that it keeps, not empty (another build's files
// in it, say), a line "made ID PATH" each: this user's state folder
// (XDG_STATE_HOME, or .local/state in the user's home folder), then
// temperatura/made-folders. A folder an install found is removed by its
// uninstall only where that file names it, as the same object: no log
// alone can tell a folder another install made from the user's own.
std::string made_folders_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {
    return std::string(state) + "/temperatura/made-folders";
  }
  const passwd* user = getpwuid(geteuid());
  return user == nullptr ? ""
                         : std::string(user->pw_dir) + "/.local/state/temperatura/made-folders";
}

// Opens the file of made folders with FLAGS, reached a name at a time from
// the root folder, its missing folders made first where MAKE: through no
// link, and as root through no folder that another user may write (a
// state folder of theirs that root's environment kept, as su does).
Fd open_made_folders(int flags, bool make) {
  const std::vector<std::string> names = names_of(made_folders_path());
  Fd at(names.empty() ? -1 : open("/", kFolderFlags));
  for (std::size_t i = 0; at.ok() && i + 1 < names.size(); ++i) {
    if (make) {
      mkdirat(at.get(), names[i].c_str(), 0700);
    }
    at = Fd(openat(at.get(), names[i].c_str(), kFolderFlags));
    Stat st{};
    if (at.ok() && (fstat(at.get(), &st) != 0 || !others_who_write(st).empty())) {
      at = Fd();
      errno = EPERM;
    }
  }
  return at.ok() ? Fd(openat(at.get(), names.back().c_str(), flags, 0600)) : Fd();
}

// The lines of the file of made folders, where it is this user's own file.
std::set<std::string> read_made_folders() {
  std::set<std::string> lines;
  const Fd file(open_made_folders(kFileFlags, false));
  Stat st{};
  if (!file.ok() || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    return lines;
  }
  std::string all;
  char buffer[4096];
  for (ssize_t got = 0; (got = read(file.get(), buffer, sizeof buffer)) > 0;) {
    all.append(buffer, got);
  }
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) {
    lines.insert(line);
  }
  return lines;
}

// Adds LINES to the file of made folders, making its folders; says so
// where it cannot, as those folders then stay once empty.
void add_made_folders(const std::string& lines) {
  const std::string path = made_folders_path();
  const Fd file(open_made_folders(O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, true));
  Stat st{};
  if (!file.ok() || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      !append(file.get(), lines)) {
    std::printf(
        "-- Could not note in %s the folders kept above, which another build's uninstall "
        "would remove once empty: %s\n",
        path.c_str(), why().c_str());
  }
}

// The uninstall of what one log names, told a line for each path.
class Uninstall {
 public:
  Uninstall(std::string cmake, const Log& log, int log_file, const std::set<std::string>& elsewhere)
      : cmake_(std::move(cmake)), log_(log), log_file_(log_file), elsewhere_(elsewhere) {
    how_.found = &log_.folders;
    how_.seen = &seen_;
  }

  bool left = false;   // what the installs wrote may still be there
  bool acted = false;  // something the installs wrote was found
  std::string handed;  // the folders kept, for the file of made folders

  // The line of the file of made folders for FOLDER, as the log found it.
  [[nodiscard]] std::string made_line(const std::string& folder) const {
    const auto known = log_.folders.find(folder);
    return known == log_.folders.end() ? "" : "made " + text(known->second) + " " + folder;
  }

  // Removes FILE where it is the object the install wrote, and holds its
  // bytes; what it may not remove it names, and goes on, so that a user's
  // uninstall and root's, one after the other, remove all.
  void file(const Entry& e) {
    if (e.removed) {
      return;
    }
    const Way way = walk(e.path, how_);
    remember();
    if (!way.blocked.empty()) {
      std::printf("-- Kept: %s, as %s\n", e.path.c_str(), way.blocked.c_str());
      left = acted = true;
      kept_.push_back(e.path);
      return;
    }
    if (!way.gone.empty() && e.id && log_.removed.count(way.gone) == 0) {
      // Gone, or moved aside for a moment: either way its files may be elsewhere.
      std::printf(
          "-- Kept: %s, as %s is gone from where the install found it: put it back, or if you "
          "removed it, remove the log\n",
          e.path.c_str(), way.gone.c_str());
      left = acted = true;
      kept_.push_back(e.path);
      return;
    }
    const Found found =
        way.gone.empty() ? open_file(way.folder.get(), way.name) : Found{Fd(), {}, {}, "nothing"};
    if (found.is == "nothing") {
      if (!e.id) {
        std::printf("-- Skipped: %s, which an install was to write and did not\n", e.path.c_str());
      } else if (way.gone.empty() && !from_aside(e, way)) {
        std::printf("-- Gone: %s, which an install wrote: removed or moved since\n",
                    e.path.c_str());
        missed_.insert(e.path);
      }
      return;
    }
    acted = true;
    const bool ours = found.is.empty() && e.id && same(found.id, *e.id);
    if (ours && remove_file(e, way)) {
      return;
    }
    if (!ours && e.id) {
      from_aside(e, way);  // the install's may be aside, another object at its name
    }
    kept_.push_back(e.path);
    if (found.is.empty() && !ours) {
      missed_.insert(e.path);  // another file: the install's may come back
    }
    kept_file(e, found, ours);
  }

  // Says why the file E, kept, stays, FOUND at its path (OURS if the
  // install's object); what may yet be the install's fails the uninstall.
  void kept_file(const Entry& e, const Found& found, bool ours) {
    if (e.unfinished) {
      std::printf(
          "-- Kept: %s, which an install began to write and did not finish: it may be cut "
          "short; remove it, or install again\n",
          e.path.c_str());
      left = true;
    } else if (found.is.rfind("unreadable", 0) == 0 && e.id && same(found.id, *e.id)) {
      // The install's own, whose bytes cannot be checked: for another try.
      std::printf("-- Kept: %s, the install's, %s now: make it readable, and uninstall again\n",
                  e.path.c_str(), found.is.c_str());
      left = true;
    } else if (found.is.rfind("not to be looked at", 0) == 0) {
      // Whatever stands there may be the install's: for another try.
      std::printf("-- Kept: %s, %s: make its folder readable, and uninstall again\n",
                  e.path.c_str(), found.is.c_str());
      left = true;
    } else if (found.is == "a folder") {
      std::printf("-- Kept: %s/, a folder now, where the install wrote a file\n", e.path.c_str());
    } else if (!found.is.empty()) {
      std::printf("-- Kept: %s, %s now, where the install wrote a file\n", e.path.c_str(),
                  found.is.c_str());
    } else {
      std::printf("-- Kept: %s, %s since the install wrote it\n", e.path.c_str(),
                  ours ? "changed" : "another file (a copy, or a link to another)");
    }
  }

  // Removes FOLDER, which an install made, where it is that folder, empty.
  void folder(const std::string& folder) {
    if (log_.removed.count(folder) != 0) {
      return;
    }
    const Way way = walk(folder, how_);
    remember();
    Stat st{};
    if (!way.gone.empty() || (way.blocked.empty() && fstatat(way.folder.get(), way.name.c_str(),
                                                             &st, AT_SYMLINK_NOFOLLOW) != 0)) {
      if (way.gone.empty() && folder_from_aside(folder, way)) {
        return;
      }
      // Gone since this uninstall went through it: moved aside while it ran.
      const std::string& gone = way.gone.empty() ? folder : way.gone;
      if (reached_.count(gone) != 0) {
        std::printf("-- Kept: %s/, gone since the uninstall went through it, moved while it ran\n",
                    gone.c_str());
        left = acted = true;
      }
      return;
    }
    acted = true;
    const auto known = log_.folders.find(folder);
    if (!way.blocked.empty()) {
      std::printf("-- Kept: %s/, as %s\n", folder.c_str(), way.blocked.c_str());
      left = true;
    } else if (known == log_.folders.end()) {
      std::printf("-- Kept: %s/, which the log says an install made, but not what it was\n",
                  folder.c_str());
    } else if (!S_ISDIR(st.st_mode) ||
               !same(known->second, identity_of(st, way.folder.get(), way.name.c_str()))) {
      // Where this uninstall went through the folder, it was moved while it ran.
      const bool moved = reached_.count(folder) != 0;
      std::printf("-- Kept: %s, %s, where the install made a folder\n", folder.c_str(),
                  moved                 ? "changed since the uninstall went through it"
                  : S_ISDIR(st.st_mode) ? "another folder now, or a mount over it"
                                        : "no folder now");
      left = left || moved;
    } else {
      clear_aside(way);
      remove_if_empty(folder, way, known->second);
    }
  }

 private:
  std::string cmake_;
  const Log& log_;
  int log_file_;                            // where each removal is logged, for a later try
  const std::set<std::string>& elsewhere_;  // the file of made folders
  Walk how_;
  std::vector<std::pair<std::string, Identity>> seen_;
  std::set<std::string> reached_;  // the folders this uninstall went through
  std::vector<std::string> kept_;
  std::set<std::string> missed_;  // the files the installs wrote, not found where they wrote them

  void remember() {
    for (const auto& folder : seen_) {
      reached_.insert(folder.first);
    }
    seen_.clear();
  }

  // Removes the file E, found at WAY the object the install wrote, once
  // checked again, out of reach of any other writer of its folder, to be
  // that object and to hold its bytes; false, the file back in its place,
  // where only its bytes differ, which the caller tells.
  bool remove_file(const Entry& e, const Way& way) {
    bool changed = false;
    const Taken taken = take_out(
        way.folder.get(), way.name, e.path, false, [&](int folder, const std::string& name) {
          const Found found = open_file(folder, name);
          if (!found.is.empty() || !same(found.id, *e.id)) {
            return std::string("moved or replaced while the uninstall read it");
          }
          changed = sha256(cmake_, found.file.get()) != e.sum;
          return changed ? std::string("changed since the install wrote it") : std::string();
        });
    if (changed && taken.aside.empty()) {
      return false;
    }
    if (kept(e.path, taken)) {
      kept_.push_back(e.path);
    } else if (taken.error != 0) {
      errno = taken.error;
      const bool denied = errno == EACCES || errno == EPERM;
      std::fprintf(stderr, "cannot remove %s: %s%s\n", e.path.c_str(), why().c_str(),
                   denied && geteuid() != 0
                       ? "; where an install was made as root, uninstall as root (with "
                         "sudo) too"
                       : "");
      kept_.push_back(e.path);
      left = true;
    } else {
      std::printf("-- Removed: %s\n", e.path.c_str());
      append(log_file_, "removed " + e.path + "\n");
    }
    return true;
  }

  // Says why PATH was kept where TAKEN found it not the install's, and
  // whether it was; a name the object could not go back to fails the
  // uninstall, which names where it is.
  bool kept(const std::string& path, const Taken& taken) {
    if (!taken.aside.empty()) {
      std::printf(
          "-- Kept: %s, %s; its name was taken again meanwhile, so what stood there is "
          "now %s\n",
          path.c_str(),
          taken.not_ours.empty() ? std::strerror(taken.error) : taken.not_ours.c_str(),
          taken.aside.c_str());
      left = true;
      return true;
    }
    if (!taken.not_ours.empty() || taken.error == ENOENT) {
      std::printf("-- Kept: %s, %s\n", path.c_str(),
                  taken.error == ENOENT ? "moved or replaced while the uninstall read it"
                                        : taken.not_ours.c_str());
      return true;
    }
    return false;
  }

  // Removes FOLDER, found at WAY the folder MADE, where it is empty and
  // on the way to nothing kept; else says why it stays.
  void remove_if_empty(const std::string& folder, const Way& way, const Identity& made) {
    if (!looks_empty(way.folder.get(), way.name)) {
      holds(folder, way);
    } else if (on_the_way(folder)) {
      // What is kept beneath may be put back through it.
      std::printf("-- Kept: %s/, on the way to what is kept above\n", folder.c_str());
      kept_.push_back(folder);
    } else {
      remove_folder(folder, way, made);
    }
  }

  // Removes FOLDER, found at WAY the empty folder MADE, once checked again,
  // out of reach of any other writer of the folder that holds it, to be
  // that folder and empty.
  void remove_folder(const std::string& folder, const Way& way, const Identity& made) {
    const Taken taken =
        take_out(way.folder.get(), way.name, folder, true, [&](int at, const std::string& name) {
          Stat now{};
          const bool ours = fstatat(at, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                            S_ISDIR(now.st_mode) && same(made, identity_of(now, at, name.c_str()));
          return ours ? std::string()
                      : std::string("moved or replaced while the uninstall read it");
        });
    if (kept(folder, taken)) {
      kept_.push_back(folder);
    } else if (taken.error == ENOTEMPTY || taken.error == EEXIST) {
      holds(folder, way);
    } else if (taken.error != 0) {
      std::printf("-- Kept: %s/: %s\n", folder.c_str(), std::strerror(taken.error));
      left = true;
    } else {
      std::printf("-- Removed: %s/\n", folder.c_str());
      append(log_file_, "removed " + folder + "\n");
    }
  }

  // Removes the file E, not at WAY, where an uninstall killed part way
  // (or one that found its name taken meanwhile) left it, moved aside
  // beside its name; false where it is not there either.
  bool from_aside(const Entry& e, const Way& way) {
    std::string aside;
    Way at;
    at.folder = left_aside(way.folder.get(), way.name, *e.id, aside);
    at.name = way.name;
    if (!at.folder.ok()) {
      return false;
    }
    acted = true;
    if (!remove_file(e, at)) {
      std::printf("-- Kept: %s/%s, changed since the install wrote it to %s\n",
                  (e.path.substr(0, e.path.rfind('/') + 1) + aside).c_str(), way.name.c_str(),
                  e.path.c_str());
      kept_.push_back(e.path);
    }
    unlinkat(way.folder.get(), aside.c_str(), AT_REMOVEDIR);
    return true;
  }

  // Removes FOLDER, missing from WAY, where an uninstall killed part way
  // left it, moved aside beside its name; false where it is not there.
  bool folder_from_aside(const std::string& folder, const Way& way) {
    const auto known = log_.folders.find(folder);
    std::string aside;
    Way at;
    if (known != log_.folders.end()) {
      at.folder = left_aside(way.folder.get(), way.name, known->second, aside);
      at.name = way.name;
    }
    if (!at.folder.ok()) {
      return false;
    }
    acted = true;
    remove_folder(folder, at, known->second);
    unlinkat(way.folder.get(), aside.c_str(), AT_REMOVEDIR);
    return true;
  }

  // Removes the empty folders that uninstalls killed part way left in the
  // folder at WAY.
  static void clear_aside(const Way& way) {
    const Fd inside(openat(way.folder.get(), way.name.c_str(), kFolderFlags));
    if (inside.ok()) {
      for (const std::string& left : left_aside(inside.get())) {
        unlinkat(inside.get(), left.c_str(), AT_REMOVEDIR);
      }
    }
  }

  // Whether a path kept lies beneath FOLDER.
  [[nodiscard]] bool on_the_way(const std::string& folder) const {
    const std::string inside = folder + "/";
    return std::any_of(kept_.begin(), kept_.end(), [&](const std::string& p) {
      return p.compare(0, inside.size(), inside) == 0;
    });
  }

  // The path the log says an install wrote the file, or made the folder,
  // ID at; empty if none.
  [[nodiscard]] std::string written_as(const Identity& id) const {
    for (const Entry& e : log_.files) {
      if (e.id && same(*e.id, id)) {
        return e.path;
      }
    }
    for (const auto& [path, wrote] : log_.earlier) {
      if (same(wrote, id)) {
        return path;
      }
    }
    for (const std::string& path : log_.made) {
      const auto known = log_.folders.find(path);
      if (known != log_.folders.end() && same(known->second, id)) {
        return path;
      }
    }
    return "";
  }

  // Says that FOLDER, not empty, at WAY, is kept, and what it holds: by
  // name, what an install wrote that stands there now under another name
  // (moved there by hand).
  void holds(const std::string& folder, const Way& way) {
    const std::string inside = folder + "/";
    std::string installs;
    for (const auto& [name, id] : identities_in(way.folder.get(), way.name)) {
      const std::string wrote = written_as(id);
      if (wrote == inside + name && missed_.count(wrote) != 0) {
        back(wrote);
      }
      if (wrote.empty() || wrote == inside + name) {
        continue;  // not the install's, or at its own path: told of by its own line
      }
      installs += (installs.empty() ? "" : "; ") + shown(name) + ", which an install wrote as " +
                  wrote + ", moved there since";
    }
    const bool holds_kept = on_the_way(folder);
    std::printf("-- Kept: %s/, which holds %s\n", folder.c_str(),
                !installs.empty() ? installs.c_str()
                : holds_kept      ? "what is kept above"
                                  : "what no install of this build wrote");
    kept_.push_back(folder);
    if (const std::string line = made_line(folder); !line.empty() && elsewhere_.count(line) == 0) {
      handed += line + "\n";
    }
  }

 public:
  // Looks a last time at each file the installs wrote that was not where
  // they wrote it: one back there since is named, and fails the uninstall,
  // which keeps the log for another try that removes it.
  void look_again() {
    for (const Entry& e : log_.files) {
      if (missed_.count(e.path) == 0) {
        continue;
      }
      const Way way = walk(e.path, how_);
      if (!way.blocked.empty() || !way.gone.empty()) {
        continue;
      }
      if (const Found found = open_file(way.folder.get(), way.name);
          found.is.empty() && same(found.id, *e.id)) {
        back(e.path);
      }
    }
  }

 private:
  // Says that the file the installs wrote at PATH, which this uninstall did
  // not find there, is back, and fails the uninstall, for another try.
  void back(const std::string& path) {
    std::printf(
        "-- Kept: %s, which an install wrote, back since the uninstall passed it: "
        "uninstall again\n",
        path.c_str());
    missed_.erase(path);
    kept_.push_back(path);
    left = true;
  }
};

// The uninstall: removes each file the log names where the object at its
// path is the one the install wrote, then each folder an install made once
// it is empty, then the log. Says what it removed and what it kept, and
// why; status 1 where something of the installs may be left.
int uninstall(const std::string& cmake, const std::string& build_path) {
  const Fd build(open(build_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string log_path = build_path + "/" + kLog;
  if (!build.ok()) {
    std::fprintf(stderr, "cannot open the build folder %s: %s\n", build_path.c_str(),
                 why().c_str());
    return 1;
  }
  const std::optional<Log> log = read_log(build.get(), log_path);
  if (!log) {
    return 1;
  }
  // What it removes is logged, so that a later try, where this one keeps
  // the log, knows the folders it finds gone for its own doing.
  const Fd log_file = open_log(log_path);
  const std::set<std::string> elsewhere = read_made_folders();
  Uninstall undo(cmake, *log, log_file.get(), elsewhere);
  for (const Entry& e : log->files) {
    undo.file(e);
  }
  undo.look_again();
  // A folder goes before the folder that holds it: the deepest first.
  std::vector<std::string> made = log->made;
  // A folder these installs found, which another build's install made and
  // its uninstall kept, goes as if these installs made it: this uninstall
  // may be the last of those that used it.
  for (const auto& found : log->folders) {
    if (std::find(made.begin(), made.end(), found.first) == made.end() &&
        elsewhere.count(undo.made_line(found.first)) != 0) {
      made.push_back(found.first);
    }
  }
  auto depth = [](const std::string& p) { return std::count(p.begin(), p.end(), '/'); };
  std::stable_sort(made.begin(), made.end(),
                   [&](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
  for (const std::string& folder : made) {
    undo.folder(folder);
  }
  if (!undo.handed.empty()) {
    add_made_folders(undo.handed);
  }
  for (const std::string& line : log->unread) {
    std::printf("-- The log holds a line that no install wrote: %s\n", line.c_str());
    undo.left = true;
  }
  if (undo.left) {
    std::printf("-- The log stays, for another try once that is mended: %s\n", log_path.c_str());
    return 1;
  }
  for (const char* name : {kLog, "install_manifest.txt"}) {
    if (unlinkat(build.get(), name, 0) != 0 && errno != ENOENT) {
      std::fprintf(stderr, "cannot remove %s/%s: %s\n", build_path.c_str(), name, why().c_str());
      return 1;
    }
  }
  if (!undo.acted) {
    std::printf("-- Nothing that the installs wrote was left; their log is removed\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (args.size() >= 2 && args[0] == "own") {
    return own(args[1], {args.begin() + 2, args.end()});
  }
  if (args.size() == 5 && args[0] == "writing") {
    return writing(args[1], args[2], args[3], args[4]);
  }
  if (args.size() == 4 && args[0] == "wrote") {
    return wrote(args[1], args[2], args[3]);
  }
  if (args.size() == 3 && args[0] == "remove") {
    return uninstall(args[1], args[2]);
  }
  std::fprintf(stderr, "usage: install-identity own|writing|wrote|remove ARGUMENT...\n");
  return 2;
}
