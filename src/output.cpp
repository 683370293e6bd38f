// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Standard output through a buffer of the program's own and the system's
// write, so that every byte is written once, in order, however the stream
// answers. On Windows, _write still makes each newline CRLF in text mode.
#include "output.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "ready.h"

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): _doserrno
#else
#include <unistd.h>
#endif

namespace {

// A whole run writes under 400 bytes (FLT_MAX's 46 characters twice at most), and
// each flush empties the buffer, so it never fills; if it did, it would be
// flushed early, which changes no byte.
constexpr std::size_t kBufferSize = 1024;

// "%f" of the largest binary32 has 46 characters; the formats add under 40.
constexpr std::size_t kNumberSize = 128;

char buffer[kBufferSize];
std::size_t kept = 0;
int firstError = 0;
// Whether firstError is a cause that a later write may name better.
bool firstVague = false;

#ifdef _WIN32
// Windows' errors for a pipe whose reader has gone (ERROR_BROKEN_PIPE,
// ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED): what POSIX calls a broken
// pipe. msvcrt has an errno for none but the first, and reports the
// others as EINVAL.
constexpr unsigned long kPipeErrors[] = {109, 232, 233};

int cause(int error) {
  for (const unsigned long pipeError : kPipeErrors) {
    if (error == EINVAL && _doserrno == pipeError) {
      return EPIPE;
    }
  }
  return error;
}

// Wine's C runtime fails a write that the system took only part of, as a
// file whose disk fills gives, with EINVAL and no system error behind it,
// and says nothing of how much it took; the next write then fails with the
// system's own cause, ENOSPC.
bool vague(int error) { return error == EINVAL && _doserrno == 0; }

long writeSome(const char* data, std::size_t size) {
  return _write(1, data, static_cast<unsigned>(size));
}
#else
int cause(int error) { return error; }

bool vague(int /*error*/) { return false; }

long writeSome(const char* data, std::size_t size) { return write(1, data, size); }
#endif

// Notes a write that failed for good. The run reports the first cause,
// unless that one was vague and a later write names one.
void fail(int error) {
  if (firstError == 0 || (firstVague && !vague(error))) {
    firstError = error != 0 ? error : EIO;
    firstVague = vague(error);
  }
}

// After a vague failure, asks the system for its cause with a write of one
// byte more, which a disk that is still full refuses, writing nothing. Only
// if space came free in between is that byte written, out of place: the run
// has failed either way, and a later write may still name the cause.
void learnCause(const char* data) {
  errno = 0;
  if (writeSome(data, 1) < 0) {
    fail(cause(errno));
  }
}

// Writes size bytes from data in as many writes as the stream takes. What a
// write refuses for good is dropped, as the C library drops it, and the
// dialogue goes on: a later write may still reach the reader.
void writeAll(const char* data, std::size_t size) {
  while (size > 0) {
    errno = 0;
    const long written = writeSome(data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && notReady(errno)) {
      if (!waitReady(1, true)) {
        fail(errno);
        return;
      }
    } else {
      const int error = written < 0 ? cause(errno) : EIO;
      fail(error);
      if (vague(error)) {
        learnCause(data);
      }
      return;
    }
  }
}

void keep(const char* data, std::size_t size) {
  if (size > kBufferSize - kept) {
    flushOutput();
  }
  if (size > kBufferSize) {
    writeAll(data, size);
    return;
  }
  std::memcpy(buffer + kept, data, size);
  kept += size;
}

template <typename Value>
void keepNumber(const char* format, Value value) {
  char text[kNumberSize];
  const int size = std::snprintf(text, sizeof text, format, value);
  if (size > 0) {
    keep(text, static_cast<std::size_t>(size) < sizeof text ? static_cast<std::size_t>(size)
                                                            : sizeof text - 1);
  }
}

}  // namespace

void line(const char* text) {
  keep(text, std::strlen(text));
  keep("\n", 1);
}

void number(const char* format, int value) { keepNumber(format, value); }

void number(const char* format, double value) { keepNumber(format, value); }

int flushOutput() {
  writeAll(buffer, kept);
  kept = 0;
  return firstError;
}
