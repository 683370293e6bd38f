// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// The dialogue's standard output. Text is kept in a buffer of the program's
// own and written out whole at each flush, waiting wherever the stream is
// not ready: the C library's buffer cannot be retried, since glibc drops the
// part that a write refused with EAGAIN.
#ifndef TEMPERATURA_OUTPUT_H
#define TEMPERATURA_OUTPUT_H

// Line output: the text, then a newline.
void line(const char* text);

// Formatted output of one number, as snprintf formats it; adds nothing.
void number(const char* format, int value);
void number(const char* format, double value);

// Writes everything kept so far, waiting while the stream is not ready.
// Returns the cause (an errno value) of the first write that failed in the
// run (or of a later one, where the C runtime gave the first no cause of
// its own), or 0.
int flushOutput();

#endif
