// What each kind of request does, in one table: the command it starts with, the step that
// follows its reply, whether records come back and into which folder, and whether the window
// repaints afterwards. The command engine runs it; the owner asks it what to expect.
#pragma once

#include <optional>
#include <string_view>

#include "device/device_request.h"
#include "device/window_link.h"

namespace orvane {

struct CommandContext;

// What follows the first command's handled reply: the nested commands of the request.
using RequestStep = LinkStatus (*)(CommandContext& context);

struct RequestPlan {
  RequestKind kind;
  std::string_view command;           // the first command line
  RequestStep then = nullptr;         // nullptr: the first command is the whole request
  // Records the request may bring back and the folder they are stored into: DataBase takes
  // the one decoded record, BackUp the spooled records of the whole memory.
  std::optional<SampleFolder> recordsInto{};
  std::string_view doneText{};        // told once the records are stored (copy and move)
  bool removesRecords = false;        // the upload empties the instrument's memory (move)
  bool repaints = true;               // the window repaints after the request
};

const RequestPlan& PlanFor(RequestKind kind);

}  // namespace orvane
