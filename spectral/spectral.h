// Spectral data: everything between the instrument's raw signals and a sample's colour.
#pragma once

#include "spectral/sample_record.h"      // SampleRecord, ChannelData, sizes and array types
#include "spectral/wavelength_tables.h"  // calibration, wavelength files, defaults, band pixels
#include "spectral/reference_file.h"     // reference files, custom reference, WhiteDarkPath.ini
#include "spectral/reflectance.h"        // pixel/band reflectance, joining, resampling
#include "spectral/cie_tables.h"         // CIE observer, D65, white plate on fine grids
#include "spectral/band_tables.h"        // per-band tables corrected to the real wavelengths
#include "spectral/spectral_setup.h"     // wavelength files read once: tables, band pixels;
                                         // SharedSpectralSetup, replaced whole
#include "spectral/colorimetry.h"        // X, Y, Z, L*a*b*, sRGB
#include "spectral/colour_difference.h"  // ΔL*, Δa*, Δb*, ΔC*, ΔH*, ΔE*ab, ΔE00
#include "spectral/colour_conditions.h"  // illuminant/observer conditions "D65/10", "A/2", ...
#include "spectral/colour_tables.h"      // CIE illuminants and observers at 5 nm, 380..780 nm
#include "spectral/colour_engine.h"      // X, Y, Z and L*a*b* of a joined spectrum under a condition
#include "spectral/colour_formulas.h"    // ΔE*ab, ΔE*94, CMC l:c, ΔE00 kL:kC:kH
#include "spectral/metamerism.h"         // metamerism index with the multiplicative correction
#include "spectral/whiteness.h"          // CIE whiteness and tint, ASTM E313 yellowness
#include "spectral/record_decoding.h"    // instrument replies into records and references
