/*
 * Formats numbers as decimal text with integer arithmetic. AppendFixed takes the float's bits
 * apart, scales the mantissa by a power of ten, rounds to one integer and splits that into whole
 * part and decimals.
 */
#include "store/fixed_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/text_io.h"

namespace orvane {
namespace {

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

}  // namespace

void AppendFixed(std::string& out, float value, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > 6) {
    AppendFormatC(out, "%.*f", decimals, static_cast<double>(value));
    return;
  }
  // value = mantissa * 2^exponent with a mantissa of at most 24 bits.
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 31;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  uint64_t mantissa = bits & 0x7FFFFF;
  int exponent;
  if (biased == 0) {
    exponent = -149;  // subnormal
  } else {
    // Normal numbers have a leading 1 bit that is not stored.
    mantissa |= 0x800000;
    exponent = biased - 150;
  }
  const uint64_t scale = kPowersOfTen[decimals];
  uint64_t scaled;  // round(|value| * 10^decimals), ties to even
  if (exponent >= 0) {
    if (exponent > 20) {  // beyond 2^44: let printf write the long integer part
      AppendFormatC(out, "%.*f", decimals, static_cast<double>(value));
      return;
    }
    // Fits 64 bits: the shifted mantissa is below 2^44 and scale is below 2^20.
    scaled = (mantissa << exponent) * scale;
  } else {
    const uint64_t numerator = mantissa * scale;  // < 2^44
    const int shift = -exponent;
    if (shift >= 48) {
      scaled = 0;  // numerator < 2^44 <= half of 2^shift: rounds to zero, no tie
    } else {
      // With two decimals 0.125 gives 12.5, a tie that stays at the even 12, while 0.375 gives
      // 37.5 and goes up to 38.
      scaled = numerator >> shift;
      const uint64_t rest = numerator & ((uint64_t{1} << shift) - 1);
      const uint64_t half = uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (scaled & 1))) ++scaled;
    }
  }
  // Taken from the sign bit, so -0.001 with two decimals becomes "-0.00", as in printf.
  if (negative) out.push_back('-');
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, scaled / scale);
  out.append(buffer, end);
  if (decimals == 0) return;
  out.push_back('.');
  uint64_t fraction = scaled % scale;
  char digits[8];
  // Filled from the right to keep leading zeros: a fraction of 5 with two decimals gives "05".
  for (int i = decimals - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(digits, static_cast<size_t>(decimals));
}

void AppendInt(std::string& out, int32_t value) {
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

}  // namespace orvane
