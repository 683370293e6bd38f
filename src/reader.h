// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Reads the converter's two numbers from a stream, one character of
// look-ahead at a time, so that the first read leaves the rest of the line
// to the second. Only decimal notation is read; memory stays bounded.
#ifndef TEMPERATURA_READER_H
#define TEMPERATURA_READER_H

#include <cstdio>

// Skips white space, then reads [+-]digits into N, saturating outside the int
// range. A lone sign is consumed; with no digit, N keeps its value.
void readSelector(std::FILE* in, int& N);

// Skips white space, then reads [+-]digits[.digits][e[+-]digits] into T,
// correctly rounded to binary32 (beyond the range: an infinity or a zero of
// its sign). A lone sign or point is consumed and stores nothing; a dangling
// exponent is consumed and ignored. With no digit, T keeps its value.
void readTemperature(std::FILE* in, float& T);

// Both reads end at once without touching the stream once it has met an end
// of input or a read error. They read without taking the stream's lock, so no
// other thread may use the stream during a read.

#endif
