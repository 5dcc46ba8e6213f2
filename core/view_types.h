// The values of the store and the device that a view shows or hands back, offered by the core
// so that a view includes core/ only: requests and results, the export's choices and dialogs,
// the comparison sample's texts, the list's labels, the file dialogs' options.
#pragma once

#include "device/device_request.h"   // DeviceRequest, RequestKind, DeviceResult
#include "device/window_link.h"      // DeviceMessage
#include "store/cgats_export.h"      // CgatsFileDialogOptions
#include "store/compare_sample.h"    // CompareSampleState, kNoCompareFileText
#include "store/export.h"            // ExportSettings, ExportUi, ExportContext, the export texts
#include "store/file_dialogs.h"      // FileDialogs, FileDialogOptions
#include "store/sample_library.h"    // SampleLabel
