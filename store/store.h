// Sample store and export: what keeps measured samples on disk and writes them for others.
#pragma once

#include "store/sample_file.h"       // the sample file: SampleFileName, WriteSampleFile, ReadSampleFile
#include "store/sample_folders.h"    // SampleFolder (DataBase, BackUp), DataList.csv's format
#include "store/sample_library.h"    // SampleLibrary: rows, check marks, load, add, rename, delete; its observer
#include "store/folder_numbers.h"    // the numbering of new samples
#include "store/recent_cache.h"      // the recently used records and labels
#include "store/database_index.h"    // DataList.csv kept in step: append, splice
#include "store/store_sample.h"      // StoreSample: a received record becomes a stored sample; StoreReport
#include "store/sample_name.h"       // typed names: look-alikes converted, the refused character named
#include "store/sample_edit.h"       // the rename and delete messages
#include "store/unlisted_samples.h"  // sample files DataList.csv lost, found and added back
#include "store/file_dialogs.h"      // the operator's file choice
#include "store/export.h"            // raw, reflectance-list and L*a*b*-list export
#include "store/write_failure.h"     // why a file could not be written, for the operator
#include "store/cgats_export.h"      // CGATS .ti3 for colour-management tools
#include "store/compare_sample.h"    // the comparison sample and CompareDataPath.ini
