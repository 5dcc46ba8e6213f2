// The database's schema as steps: step N brings a database of version N to version N + 1
// (PRAGMA user_version). A new version appends a step and never changes an earlier one.
#pragma once

#include <span>

namespace orvane {

std::span<const char* const> QcSchemaSteps();

}  // namespace orvane
