/*
 * Holds one constant row per request kind and returns the row for a given kind by direct indexing.
 * The lookup makes no search, so it depends on the rows standing in the order of the enum, and
 * that is checked while compiling. A row gives the first command and, where more must follow, the
 * function that continues the request.
 */
#include "device/request_plan.h"

#include <iterator>

#include "device/command_handlers.h"
#include "device/command_table.h"

namespace orvane {
namespace {

using namespace detail;

// In the order of RequestKind.
constexpr RequestPlan kPlans[] = {
    {.kind = RequestKind::Identify, .command = command::kIdentify},
    {.kind = RequestKind::ReadCalibration, .command = command::kCalibrationFirst,
     .then = ReadRemainingCalibration},
    {.kind = RequestKind::TakeWhite, .command = command::kStoredWhite},
    {.kind = RequestKind::TakeDark, .command = command::kStoredDark},
    {.kind = RequestKind::ReadCount, .command = command::kCount, .then = TakeCountAsKnown,
     .repaints = false},
    {.kind = RequestKind::Poll, .command = command::kCount, .then = TakeOverNewerRecord,
     .recordsInto = SampleFolder::DataBase, .repaints = false},
    {.kind = RequestKind::Measure, .command = command::kMeasure,
     .recordsInto = SampleFolder::DataBase},
    {.kind = RequestKind::MeasureWhite, .command = command::kConditions,
     .then = MeasureWhiteReference},
    {.kind = RequestKind::MeasureDark, .command = command::kConditions,
     .then = MeasureDarkReference},
    {.kind = RequestKind::CopyAll, .command = command::kCount, .then = UploadWholeMemory,
     .recordsInto = SampleFolder::BackUp, .doneText = device_text::kCopyDone,
     .repaints = false},
    {.kind = RequestKind::MoveAll, .command = command::kCount, .then = UploadWholeMemory,
     .recordsInto = SampleFolder::BackUp, .doneText = device_text::kMoveDone,
     .removesRecords = true, .repaints = false},
    {.kind = RequestKind::ClearMemory, .command = command::kClearMemory, .then = CountAfterClear},
    {.kind = RequestKind::SetClock, .command = command::kClockRead, .then = SetClockIfConfirmed},
};

// Compares each row's kind with its index: Poll is row 5 and Measure row 6, so swapping them stops
// the build.
constexpr bool PlansInKindOrder() {
  for (size_t i = 0; i < std::size(kPlans); ++i) {
    if (static_cast<size_t>(kPlans[i].kind) != i) return false;
  }
  return true;
}
// The order test alone would accept a table missing its last rows, so the count is checked too.
// SetClock has to remain the last kind: a new one goes before it, with its row in the same place.
static_assert(PlansInKindOrder() &&
              std::size(kPlans) == static_cast<size_t>(RequestKind::SetClock) + 1);

}  // namespace

// The index is not range-checked, so kind must be a named enumerator. The reference stays valid
// for the whole run.
const RequestPlan& PlanFor(RequestKind kind) { return kPlans[static_cast<size_t>(kind)]; }

}  // namespace orvane
