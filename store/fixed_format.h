// Fast "%.4f" / "%.2f" / "%d" for the many numbers of sample and export files. Produces exactly
// what printf in the C locale produces (exact binary value rounded half to even); values it
// cannot handle exactly (non-finite, very large) are passed to printf.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// Appends value with the given number of decimals (0..6), as printf("%.<decimals>f").
void AppendFixed(std::string& out, float value, int decimals);
// Appends value as printf("%d").
void AppendInt(std::string& out, int32_t value);

}  // namespace orvane
