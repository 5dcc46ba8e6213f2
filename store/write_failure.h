// Why a file of the store could not be written, in the operator's words.
#pragma once

#include <string>

namespace orvane {

// "理由: ..." for kErrorNotCp932 or an errno value (a full disk, a read-only or forbidden
// folder in words of their own, anything else with the system's text).
std::string WriteFailureReason(int error);

}  // namespace orvane
