// Colour values of a sample from its 36 band reflectances: tristimulus X, Y, Z (CIE 1964 10°
// observer, D65, Y = 1 for a perfect reflector), CIE L*a*b* and 8-bit sRGB.
#pragma once

#include <cstdint>

#include "spectral/band_tables.h"
#include "spectral/reference_file.h"
#include "spectral/sample_record.h"

namespace orvane {

// White point of the band tables' own sums.
constexpr double kWhiteXn = 0.94811792517141;
constexpr double kWhiteYn = 1.0;
constexpr double kWhiteZn = 1.07324114420376;

struct Xyz {
  float x = 0, y = 0, z = 0;
};
struct Lab {
  float l = 0, a = 0, b = 0;
};
struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
};
struct ColourValues {
  Xyz xyz;
  Lab lab;
  Rgb8 rgb;
};

// Sums over the first ColourBandCount bands with single-precision running sums, divided by the
// sum of ȳ·S.
Xyz BandXyz(const BandFloats& bandReflectance, const BandTables& tables);
Lab XyzToLab(float x, float y, float z);
Rgb8 XyzToRgb(float x, float y, float z);

// sRGB transfer of a linear channel value (12.92 branch up to 0.0031308 inclusive).
double SrgbTransfer(double linear);
// Value on the 0..255 scale to a byte: clamped, + 0.5, cut toward zero; not a number gives 0.
uint8_t RgbByte(double scaled);

// X, Y, Z, L*, a*, b*, R, G, B of the band reflectances.
ColourValues ColourFromBands(const BandFloats& bandReflectance, const BandTables& tables);
// Stores the nine colour values into the record.
void StoreColour(SampleRecord& record, const ColourValues& colour);

// Band reflectances from the record's own band white and dark (signal not raised to dark).
BandFloats OwnBandReflectance(const SampleRecord& record);

// The colour from the record's own band values, stored into the record.
void ComputeColourOwn(SampleRecord& record, const BandTables& tables);
// The same against the custom reference.
void ComputeColourCustom(SampleRecord& record, const CustomReference& reference,
                         const BandTables& tables);
// Against the custom reference when one is given, else with the record's own white and dark.
void ComputeColour(SampleRecord& record, const CustomReference* reference,
                   const BandTables& tables);

}  // namespace orvane
