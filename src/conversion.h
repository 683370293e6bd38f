// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// The two temperature formulas. Their printed digits depend on every rounding
// step, so each step's precision is part of the contract, not a detail.
#ifndef TEMPERATURA_CONVERSION_H
#define TEMPERATURA_CONVERSION_H

// Degrees Celsius to Fahrenheit: T*1.8 then +32, each rounded to binary64, then
// rounded once to binary32. Magnitudes above 0x1.1c71c6p+127 give an infinity
// of their sign; infinities stay infinite and NaN stays NaN.
float gradToFaren(float T);

// Fahrenheit to degrees Celsius: T-32 rounded to binary32, then /1.8 rounded to
// binary64, then to binary32. Never overflows; infinities and NaN pass through.
float farenToGrad(float T);

#endif
