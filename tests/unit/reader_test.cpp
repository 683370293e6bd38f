// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// The reader against its grammar: for each text, what is stored and what is
// left unread for the next read.
#include "reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "bits.h"

namespace {

// Closes a stream when it goes out of scope.
struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

// The reader's input is a file of the test's own, in the folder it runs in.
// fmemopen is not on every target, and on Windows tmpfile makes its file in
// the root of the drive, which an ordinary user may not write.
constexpr const char* kInputName = "reader_test_input.txt";

// Feeds text to read(stream) and returns what the stream still holds after it.
template <class Read>
std::string leftAfter(const std::string& text, Read read) {
  {
    const File out(std::fopen(kInputName, "wb"));
    if (!out || std::fwrite(text.data(), 1, text.size(), out.get()) != text.size()) {
      ADD_FAILURE() << "cannot write " << kInputName;
      return "";
    }
  }
  const File in(std::fopen(kInputName, "rb"));
  if (!in) {
    ADD_FAILURE() << "cannot read " << kInputName;
    return "";
  }
  read(in.get());
  std::string rest;
  for (int c = std::getc(in.get()); c != EOF; c = std::getc(in.get())) {
    rest += static_cast<char>(c);
  }
  return rest;
}

constexpr int kUnset = -1;                        // the selector's default
constexpr std::uint32_t kUnsetBits = 0x7FC00123;  // a NaN no text can produce

struct SelectorCase {
  std::string text;
  int stored;
  std::string left;
};

// Signed decimal digits, saturating outside the int range.
const SelectorCase kSelectorCases[] = {
    {"1", 1, ""},
    {" \t\r\n\v\f-5x", -5, "x"},
    {"+7 37", 7, " 37"},
    {"-0", 0, ""},
    {"1.5", 1, ".5"},
    {"1e5", 1, "e5"},
    {"0x10", 0, "x10"},
    {"36,6", 36, ",6"},
    {"2147483647", INT_MAX, ""},
    {"2147483648", INT_MAX, ""},
    {"-2147483647", INT_MIN + 1, ""},  // the magnitude of INT_MAX is not yet a saturation
    {"-2147483648", INT_MIN, ""},
    {"-2147483649", INT_MIN, ""},
    {"4294967296", INT_MAX, ""},  // not 0: a non-zero number never takes the Fahrenheit road
    {"-4294967296", INT_MIN, ""},
    {std::string(500, '9') + " 1", INT_MAX, " 1"},
    {std::string(500, '0') + "12", 12, ""},  // leading zeros are no overflow
    // Nothing stored: the sign is consumed, what cannot begin a number is not.
    {"", kUnset, ""},
    {"   \n", kUnset, ""},
    {"-", kUnset, ""},
    {"- 5", kUnset, " 5"},
    {"+x", kUnset, "x"},
    {"abc", kUnset, "abc"},
    {".5", kUnset, ".5"},
};

TEST(Reader, Selector) {
  for (const SelectorCase& c : kSelectorCases) {
    int N = kUnset;
    const std::string left = leftAfter(c.text, [&](std::FILE* f) { readSelector(f, N); });
    EXPECT_EQ(N, c.stored) << '"' << c.text.substr(0, 40) << '"';
    EXPECT_EQ(left, c.left) << '"' << c.text.substr(0, 40) << '"';
  }
}

struct TemperatureCase {
  std::string text;
  std::uint32_t stored;  // binary32 bit pattern
  std::string left;
};

// 1 + 2^-24, halfway between 1 and the next binary32, and 2^-126 + 2^-150,
// a halfway point of 113 significant digits, the most a binary32 tie has.
const std::string kTieAfterOne = "1.000000059604644775390625";
const std::string kTieAtMinNormal =  // times 10^-38
    "1."
    "1754944208872107242095900834087248423144721207851846153345402941318314539442813071445925743319"
    "094181060791015625";
// 2^-150, half the smallest subnormal, and 2^128 - 2^103, halfway past FLT_MAX.
const std::string kTieBelowMinSubnormal =  // times 10^-46
    "7."
    "0064923216240853546186479164495806564013097093825788587853414194489554134293030074331909418106"
    "0791015625";
const std::string kTiePastMax = "340282356779733661637539395458142568448";

const std::string kZeros = std::string(300, '0');

// Decimal floating-point text, rounded to nearest, ties to even.
const TemperatureCase kTemperatureCases[] = {
    {"37", 0x42140000, ""},
    {" \t\r\n\v\f98.6\n", 0x42C53333, "\n"},
    {"+1.5e1", 0x41700000, ""},
    {"-.5", 0xBF000000, ""},
    {"5.", 0x40A00000, ""},
    {"-0", 0x80000000, ""},
    {"1.2.3", 0x3F99999A, ".3"},
    {"36,6", 0x42100000, ",6"},
    {"1e2", 0x42C80000, ""},
    {"1E+2", 0x42C80000, ""},
    {"1e-2", 0x3C23D70A, ""},
    {"0x10", 0x00000000, "x10"},
    // A dangling exponent is consumed and the number before it stored.
    {"37e", 0x42140000, ""},
    {"37e+", 0x42140000, ""},
    {"37e-x", 0x42140000, "x"},
    {"37E 1", 0x42140000, " 1"},
    // The edges of the range: overflow to an infinity, underflow through the
    // subnormals to a zero, each of its sign.
    {"3.4028235677973366e38", 0x7F7FFFFF, ""},
    {kTiePastMax, 0x7F800000, ""},
    {"1e39", 0x7F800000, ""},
    {"-1e39", 0xFF800000, ""},
    {"1" + kZeros, 0x7F800000, ""},
    {"1e-40", 0x000116C2, ""},
    {"1e-45", 0x00000001, ""},
    {kTieBelowMinSubnormal + "e-46", 0x00000000, ""},
    {kTieBelowMinSubnormal + "1e-46", 0x00000001, ""},
    // Halfway between two subnormals n - 1 and n times 2^-149, to the even
    // one: a C library's strtof has given FLT_MIN here.
    {"2.101947696487225606385594374934874196920392912814773657635602425834686624028790902229957282"
     "543182373046875e-45",
     0x00000002, ""},
    {"4.904544625136859748233053541514706459480916796567805201149738993614268789400512105203233659"
     "267425537109375e-45",
     0x00000004, ""},
    {"1.050973848243612803192797187467437098460196456407386828817801212917343312014395451114978641"
     "2715911865234375e-44",
     0x00000008, ""},
    {"2.172012619703466459931780854099370003484406009908599446223455840029176178163083932304289191"
     "9612884521484375e-44",
     0x00000010, ""},
    {"1e-50", 0x00000000, ""},
    {"-1e-50", 0x80000000, ""},
    // Exponents of any length saturate.
    {"1e" + kZeros + "1", 0x41200000, ""},
    {"1e99999999999999999999999999", 0x7F800000, ""},
    {"-1e-99999999999999999999999999", 0x80000000, ""},
    {"0e99999999999999999999999999", 0x00000000, ""},
    // Digits beyond those kept still decide a tie.
    {kTieAfterOne, 0x3F800000, ""},
    {kTieAfterOne + kZeros, 0x3F800000, ""},
    {kTieAfterOne + kZeros + "1", 0x3F800001, ""},
    {kTieAtMinNormal + "e-38", 0x00800000, ""},
    {kTieAtMinNormal + kZeros + "e-38", 0x00800000, ""},
    {kTieAtMinNormal + kZeros + "1e-38", 0x00800001, ""},
    // Leading zeros are not digits, on either side of the point.
    {kZeros + "37", 0x42140000, ""},
    {"0." + kZeros + "1e301", 0x3F800000, ""},
    // The exponent's digits and the digits of the number add up, however
    // many there are of each.
    {"0." + std::string(2000, '0') + "1e2001", 0x3F800000, ""},
    {"1" + std::string(2000, '0') + "e-2000", 0x3F800000, ""},
    {"1" + kZeros + "e-300", 0x3F800000, ""},
    // Nothing stored: a lone sign or point is consumed, other text is not.
    {"", kUnsetBits, ""},
    {"-", kUnsetBits, ""},
    {".", kUnsetBits, ""},
    {"-.", kUnsetBits, ""},
    {"+.e5", kUnsetBits, "e5"},
    {"nan", kUnsetBits, "nan"},
    {"inf", kUnsetBits, "inf"},
    {"-inf", kUnsetBits, "inf"},
    {"e5", kUnsetBits, "e5"},
};

TEST(Reader, Temperature) {
  for (const TemperatureCase& c : kTemperatureCases) {
    float T = fromBits(kUnsetBits);
    const std::string left = leftAfter(c.text, [&](std::FILE* f) { readTemperature(f, T); });
    EXPECT_EQ(toBits(T), c.stored) << '"' << c.text.substr(0, 40) << '"';
    EXPECT_EQ(left, c.left) << '"' << c.text.substr(0, 40) << '"';
  }
}

// Both reads share one stream: the first leaves the rest of the line.
TEST(Reader, BothValuesOnOneLine) {
  int N = kUnset;
  float T = 0.0F;
  const std::string left = leftAfter("1.5 2\n", [&](std::FILE* f) {
    readSelector(f, N);
    readTemperature(f, T);
  });
  EXPECT_EQ(N, 1);
  EXPECT_EQ(T, 0.5F);
  EXPECT_EQ(left, " 2\n");
}

// Once a read has met the end of input, later reads end at once, even when
// more text has arrived since, as after Ctrl-D on a terminal. The C libraries
// of every target here (glibc since 2.28, and Windows') keep the end of input
// themselves, so this checks the behaviour, not the reader's own check.
TEST(Reader, EndOfInputIsFinal) {
  const File writer(std::fopen(kInputName, "wb"));
  ASSERT_TRUE(writer);
  const File reader(std::fopen(kInputName, "rb"));
  ASSERT_TRUE(reader);

  int N = kUnset;
  readSelector(reader.get(), N);
  std::fputs("5 37", writer.get());
  std::fflush(writer.get());
  float T = 0.0F;
  readSelector(reader.get(), N);
  readTemperature(reader.get(), T);
  EXPECT_EQ(N, kUnset);
  EXPECT_EQ(T, 0.0F);

  // Seeking clears the end-of-file state and the buffer: the text is all there.
  std::fseek(reader.get(), 0, SEEK_CUR);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, reader.get()), 4U);
  EXPECT_STREQ(text, "5 37");
}

// A long number is read in bounded memory and still rounded from all its
// digits: its millionth digit breaks a tie that the digits before it make.
TEST(Reader, MillionDigitNumber) {
  std::string number = kTieAfterOne;
  number.resize(1000001, '0');  // the point and a million digits
  number.back() = '1';
  float T = 0.0F;
  const std::string left = leftAfter(number + " x", [&](std::FILE* f) { readTemperature(f, T); });
  EXPECT_EQ(toBits(T), 0x3F800001U);  // above the tie; without the last digit, 1
  EXPECT_EQ(left, " x");
}

}  // namespace
