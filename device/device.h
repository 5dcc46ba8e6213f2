// Device link: the instrument's command set and reply framing, the serial and TCP transports,
// the worker with its one-command hand-off, the exchange of every command, and the connection
// sequence. Include this header for the whole subsystem.
//
// Owned by the workspace (core/workspace.h), which is what the window, orvane-cli and the tests
// drive:
//   link.Start(target);                       // at start and on every LinkLost
//   on Connected:   RunConnectionSequence(link, state, programFolder, sharedSetup, wait);
//   placing:        wait until !link.busy(); link.Submit({RequestKind::Measure});
//   result:         link.lastResult() once the slot is idle (DeviceResult: LinkStatus, ...)
//   what to expect: PlanFor(kind) (records into which folder, whether the window repaints)
//   on exit:        link.Stop();
#pragma once

#include "device/device_state.h"             // DeviceState: what is known of the instrument
#include "device/device_request.h"           // DeviceRequest, DeviceResult, LinkStatus,
                                             // FailureReason
#include "device/request_plan.h"             // RequestPlan, PlanFor: each request kind's steps
#include "device/command_table.h"            // CommandEntry: every command's framing, shape and
                                             // handler; the command texts
#include "device/protocol.h"                 // command lines, CountOk, ExpectedOkCount, TrimReply,
                                             // ReplyTimeout, ReplyCap, AssessReply
#include "device/transport/transport.h"      // DeviceTransport, OpenSerialTransport, ConnectTcpTransport
#include "device/exchange.h"                 // ExchangeCounted, ExchangeTiming, RecordSink
#include "device/record_spool.h"             // RecordSpool: a copy's records until stored
#include "device/kept_records.h"             // records not stored, kept in a named file
#include "device/reply_shape.h"              // IsWellFormedReply and the shape of each reply
#include "device/window_link.h"              // DeviceNotifier (messages), DeviceWindowRequests
#include "device/upload_progress.h"          // UploadProgress: bytes of a copy or move
#include "device/command_engine.h"           // RunDeviceCommand, RunRequestSteps, ExecuteRequest,
                                             // operator texts
#include "device/device_link.h"              // DeviceLink (worker), CommandSlot, LinkTarget
#include "device/connection_sequence.h"      // RunConnectionSequence
// Without a GUI (orvane-cli, tests, benchmarks): device/direct_window.h gives QueuedNotifier
// and EchoingPrompt; core/windowless.h the whole owner side.
