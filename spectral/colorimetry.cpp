/*
 * Takes band reflectances to tristimulus values by weighted sums, then derives L*a*b* and sRGB
 * from those values independently of each other. The entry points that fill a record differ in
 * where the reflectances come from, its own white and dark or a custom reference, and share the
 * rest of the path. The sums run in float and the later formulas in double, so changing a type can
 * alter the last digits of a result.
 */
#include "spectral/colorimetry.h"

#include <cmath>

#include "spectral/reflectance.h"

namespace orvane {
namespace {

constexpr double kLabEpsilon = 0.008856;
constexpr double kLabLinearSlope = 7.78;
constexpr double kLabLinearOffset = 16.0 / 116.0;
constexpr double kLabKappa = 903.29;
constexpr double kSrgbLinearLimit = 0.0031308;

double LabF(double t) {
  return t > kLabEpsilon ? std::cbrt(t) : kLabLinearSlope * t + kLabLinearOffset;
}

uint8_t ChannelByte(double linear) { return RgbByte(SrgbTransfer(linear) * 255.0); }

}  // namespace

Xyz BandXyz(const BandFloats& r, const BandTables& t) {
  // n repeats the y sum without the reflectance, so a reflectance of 1 in every summed band gives
  // Y = 1 exactly. One NaN among those bands makes X, Y and Z all NaN.
  float x = 0, y = 0, z = 0, n = 0;
  for (int k = 0; k < ColourBandCount; ++k) {
    x += r[k] * t.xBar[k] * t.illuminant[k];
    y += r[k] * t.yBar[k] * t.illuminant[k];
    z += r[k] * t.zBar[k] * t.illuminant[k];
    n += t.yBar[k] * t.illuminant[k];
  }
  return {x / n, y / n, z / n};
}

Lab XyzToLab(float x, float y, float z) {
  double xr = x / kWhiteXn;
  double yr = y / kWhiteYn;
  double zr = z / kWhiteZn;
  double fx = LabF(xr), fy = LabF(yr), fz = LabF(zr);
  // The white point gives 116 - 16 = 100. Below the limit lightness is proportional to yr: 0.005
  // gives about 4.52.
  double l = yr > kLabEpsilon ? 116.0 * fy - 16.0 : kLabKappa * yr;
  return {static_cast<float>(l), static_cast<float>(500.0 * (fx - fy)),
          static_cast<float>(200.0 * (fy - fz))};
}

double SrgbTransfer(double linear) {
  // Negative values take the linear branch too; pow with this fractional exponent would turn them
  // into NaN.
  return linear <= kSrgbLinearLimit ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

uint8_t RgbByte(double scaled) {
  if (!(scaled > 0)) return 0;  // also not a number
  // Limit before the cast: converting a double that is out of range for the byte is undefined. At
  // 255 the sum is 255.5, which is cut to 255.
  if (scaled > 255) scaled = 255;
  return static_cast<uint8_t>(scaled + 0.5);
}

Rgb8 XyzToRgb(float x, float y, float z) {
  double X = x, Y = y, Z = z;
  // Colours outside the sRGB gamut give channels below 0 or above 1, which ChannelByte brings to 0
  // or 255.
  double r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
  double g = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
  double b = 0.0557 * X - 0.20401 * Y + 1.057 * Z;
  return {ChannelByte(r), ChannelByte(g), ChannelByte(b)};
}

ColourValues ColourFromBands(const BandFloats& bandReflectance, const BandTables& tables) {
  ColourValues c;
  c.xyz = BandXyz(bandReflectance, tables);
  c.lab = XyzToLab(c.xyz.x, c.xyz.y, c.xyz.z);
  c.rgb = XyzToRgb(c.xyz.x, c.xyz.y, c.xyz.z);
  return c;
}

void StoreColour(SampleRecord& record, const ColourValues& c) {
  record.x = c.xyz.x;
  record.y = c.xyz.y;
  record.z = c.xyz.z;
  record.lStar = c.lab.l;
  record.aStar = c.lab.a;
  record.bStar = c.lab.b;
  record.red = c.rgb.r;
  record.green = c.rgb.g;
  record.blue = c.rgb.b;
}

BandFloats OwnBandReflectance(const SampleRecord& record) {
  BandFloats reflectance{};
  for (int k = 0; k < BandCount; ++k) {
    int32_t p = record.bandPixel[k];
    if (p < 0 || p >= PixelCount) {
      // NaN marks a band without a valid pixel and avoids reading outside the signal. If the band
      // is summed, it spreads through XYZ and L*a*b*, while RgbByte turns it into 0.
      reflectance[k] = std::nanf("");
      continue;
    }
    float dark = record.bandDark[k];
    // Signal 3000, dark 1000 and white 5000 give 2000 / 4000 = 0.5. A signal below dark gives a
    // negative reflectance, which is kept.
    reflectance[k] = (static_cast<float>(record.vis.signal[p]) - dark) / (record.bandWhite[k] - dark);
  }
  return reflectance;
}

void ComputeColourOwn(SampleRecord& record, const BandTables& tables) {
  StoreColour(record, ColourFromBands(OwnBandReflectance(record), tables));
}

void ComputeColourCustom(SampleRecord& record, const CustomReference& reference,
                         const BandTables& tables) {
  // The tables are used twice here, for the reflectance against the reference and for the
  // weighting, so both must get the same set.
  StoreColour(record, ColourFromBands(CustomBandReflectance(record, reference, tables), tables));
}

void ComputeColour(SampleRecord& record, const CustomReference* reference,
                   const BandTables& tables) {
  // A null reference is the normal way to ask for the record's own white and dark.
  if (reference) {
    ComputeColourCustom(record, *reference, tables);
  } else {
    ComputeColourOwn(record, tables);
  }
}

}  // namespace orvane
