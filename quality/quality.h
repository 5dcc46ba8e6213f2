// Quality control with standards, without Qt: the table of contents.
#pragma once

#include "quality/averaged_readings.h"  // several readings as one sample: mean, spread, outliers
#include "quality/batch_csv.h"        // the batch table as CSV (UTF-8 with BOM)
#include "quality/cxf3.h"             // CxF3 names and the writer
#include "quality/evaluation.h"       // a sample judged against a standard; recorded evaluations
#include "quality/qc_database.h"      // the SQLite database of standards and evaluations
#include "quality/qc_status.h"        // typed outcomes of the database
#include "quality/quality_control.h"  // the active standard; stored samples judged and recorded
#include "quality/spectrum_grid.h"    // other files' spectra brought to the engine's 5 nm grid
#include "quality/standard.h"         // standards, tolerance sets, their rules and text form
#include "quality/standard_import.h"  // CGATS and CxF3 readers
#include "quality/tolerance_outline.h"  // the tolerance in the a*b* plane
#include "quality/verdict.h"          // the verdict rules
