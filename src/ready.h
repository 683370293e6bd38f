// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Waiting on a standard stream that its caller left non-blocking. Such a
// stream answers "not ready" (EAGAIN) rather than waiting itself; that is
// neither an end of input nor a failed write, and its mode belongs to every
// program sharing it, so the program waits rather than change it.
#ifndef TEMPERATURA_READY_H
#define TEMPERATURA_READY_H

// True when error, a failed call's errno, says the descriptor was not ready.
bool notReady(int error);

// Waits until descriptor fd can be read (or written, when forWriting), or
// has hung up; false only if waiting itself failed (errno says why).
bool waitReady(int fd, bool forWriting);

#endif
