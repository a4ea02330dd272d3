#include "Core/Serialization/ShortestNumber.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zelkcore {

namespace {

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

void twoDigits(char* p, unsigned value) {
    std::memcpy(p, kDigitPairs + value * 2, 2);
}

// The digits are written straight into the text, backwards from where they end, and never read
// back: a text put together in a buffer and then copied is read back while its small stores are
// still on their way, which stalls the copy.

// Exactly eight digits of `value` < 10^8, with leading zeros, ending at `end`. The two halves do
// not wait for each other, unlike a loop that divides the whole value again for every pair.
void eightDigitsBefore(char* end, uint32_t value) {
    const uint32_t high = value / 10000;
    const uint32_t low = value % 10000;
    twoDigits(end - 8, high / 100);
    twoDigits(end - 6, high % 100);
    twoDigits(end - 4, low / 100);
    twoDigits(end - 2, low % 100);
}

// The digits of `value`, as many as it has, ending at `end`.
void digitsBefore(char* end, uint64_t value) {
    while (value >= 100000000) {
        eightDigitsBefore(end, static_cast<uint32_t>(value % 100000000));
        value /= 100000000;
        end -= 8;
    }
    uint32_t rest = static_cast<uint32_t>(value);
    while (rest >= 100) {
        twoDigits(end - 2, rest % 100);
        rest /= 100;
        end -= 2;
    }
    if (rest >= 10)
        twoDigits(end - 2, rest);
    else
        end[-1] = static_cast<char>('0' + rest);
}

constexpr uint64_t kPowersOf10[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

// The number of decimal digits of `value`, at least 1.
int digitCount(uint64_t value) {
    // log10(2) is about 1233 / 4096: a guess from the bit width, one too small at most.
    const int bits = 64 - __builtin_clzll(value | 1);
    const int guess = (bits * 1233) >> 12;
    return guess + (value >= kPowersOf10[guess] ? 1 : 0);
}

// Exactly `count` digits of `value`, which has no more, with leading zeros, at p.
char* paddedDigits(char* p, uint64_t value, int count) {
    const int digits = digitCount(value);
    for (int zeros = count - digits; zeros > 0; --zeros)
        *p++ = '0';
    digitsBefore(p + digits, value);
    return p + digits;
}

// The text of significand × 10^exponent as std::to_chars lays it out: the shorter of the fixed and
// the scientific form, fixed when both are as long. A whole number that the fixed form would pad
// with zeros is left to the library (`leftToLibrary`): it writes the value's exact digits there,
// not the shortest ones.
char* layOut(char* p, char* last, bool negative, uint64_t significand, int exponent, bool& leftToLibrary) {
    while (significand % 10 == 0 && significand != 0) {
        significand /= 10;
        ++exponent;
    }
    const int count = digitCount(significand);
    // Digits before the decimal point in the fixed form.
    const int whole = count + exponent;
    const int scientificExponent = whole - 1;
    const int exponentDigits = std::abs(scientificExponent) >= 100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    const int fixedLength = exponent >= 0 ? count + exponent : whole > 0 ? count + 1 : 2 - whole + count;

    if (fixedLength <= scientificLength && exponent > 0) {
        leftToLibrary = true;
        return nullptr;
    }
    const int length = (fixedLength <= scientificLength ? fixedLength : scientificLength) + (negative ? 1 : 0);
    if (last - p < length)
        return nullptr;
    if (negative)
        *p++ = '-';
    if (fixedLength <= scientificLength) {
        if (exponent == 0) {
            digitsBefore(p + count, significand);
            return p + count;
        }
        if (whole > 0) {
            const uint64_t scale = kPowersOf10[count - whole];
            digitsBefore(p + whole, significand / scale);
            p[whole] = '.';
            return paddedDigits(p + whole + 1, significand % scale, count - whole);
        }
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -whole; ++i)
            *p++ = '0';
        digitsBefore(p + count, significand);
        return p + count;
    }
    if (count > 1) {
        // The digits one place on, then the first moved before the decimal point.
        digitsBefore(p + 1 + count, significand);
        p[0] = p[1];
        p[1] = '.';
        p += count + 1;
    } else {
        *p++ = static_cast<char>('0' + significand);
    }
    *p++ = 'e';
    *p++ = scientificExponent < 0 ? '-' : '+';
    const int magnitude = std::abs(scientificExponent);
    if (exponentDigits == 3)
        *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

template <class T> char* writeShortest(char* p, char* last, T value) {
    bool leftToLibrary = !std::isfinite(value) || value == 0;
    if (!leftToLibrary) {
        const auto decimal = fmt::detail::dragonbox::to_decimal(value);
        char* end = layOut(p, last, std::signbit(value), decimal.significand, decimal.exponent, leftToLibrary);
        if (!leftToLibrary)
            return end;
    }
    // Zeros, infinities, NaNs and large whole numbers in the library's own words.
    const std::to_chars_result written = std::to_chars(p, last, value);
    return written.ec == std::errc() ? written.ptr : nullptr;
}

} // namespace

char* ShortestNumber::write(char* p, char* last, float value) {
    return writeShortest(p, last, value);
}

char* ShortestNumber::write(char* p, char* last, double value) {
    return writeShortest(p, last, value);
}

} // namespace zelkcore
