// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Waiting on a non-blocking descriptor with poll. On Windows nothing is
// waited on: a pipe its creator set to PIPE_NOWAIT is read as it stands,
// and when it is empty the program takes that for the end of input.
#include "ready.h"

#include <cerrno>
#ifndef _WIN32
#include <poll.h>
#endif

bool notReady(int error) {
#ifdef _WIN32
  (void)error;
  return false;
#else
  // POSIX lets the two be different values; on Linux they are one.
  return error == EAGAIN || error == EWOULDBLOCK;  // NOLINT(misc-redundant-expression)
#endif
}

bool waitReady(int fd, bool forWriting) {
#ifdef _WIN32
  (void)fd;
  (void)forWriting;
  return false;
#else
  pollfd stream{fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  int ready = 0;
  do {
    ready = poll(&stream, 1, -1);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
#endif
}
