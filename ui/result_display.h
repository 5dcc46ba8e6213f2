// The eleven result fields of the main window: the colour values, temperature and humidity of
// the shown sample, each with its fixed format.
#pragma once

#include <array>
#include <string>

#include "spectral/sample_record.h"

class QLineEdit;

namespace orvane {

// X, Y, Z, L*, a*, b*, R, G, B, temperature, humidity, in that order.
constexpr int kResultFieldCount = 11;
using ResultTexts = std::array<std::string, kResultFieldCount>;
using ResultFields = std::array<QLineEdit*, kResultFieldCount>;

// "%.4f" for X, Y, Z; "%.2f" for L*, a*, b*, temperature and humidity; "%d" for R, G, B.
ResultTexts FormatResultTexts(const SampleRecord& sample);

void ShowResultTexts(const ResultFields& fields, const ResultTexts& texts);
void ClearResultTexts(const ResultFields& fields);

}  // namespace orvane
