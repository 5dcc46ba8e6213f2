// Device link: the instrument's command set and reply framing, the serial and TCP transports,
// the worker with its one-command hand-off, the exchange of every command, and the connection
// sequence. Include this header for the whole subsystem.
//
// Integration in a window:
//   DeviceLink link(app.Device, app.StopRequested, notifier, requests, prompt);
//   link.Start(LinkTargetOf(app));             // at start and on every LinkLost
//   on Connected:   RunConnectionSequence(link, app.Device, app.ProgramFolder, bandPixel, wait);
//   placing:        wait until !link.busy(); write DeviceState fields; link.PlaceCommand("meas");
//   on exit:        link.Stop();
#pragma once

#include "device/device_state.h"             // DeviceState: instrument data and steering flags
#include "device/protocol.h"                 // command lines, CountOk, ExpectedOkCount, TrimReply,
                                             // ReplyTimeout, ReplyCap, AssessReply
#include "device/transport/transport.h"      // DeviceTransport, OpenSerialTransport, ConnectTcpTransport
#include "device/exchange.h"                 // ExchangeCounted, ExchangeCode
#include "device/reply_shape.h"              // IsWellFormedReply: the shape of each reply
#include "device/window_link.h"              // DeviceNotifier (messages), DeviceWindowRequests
#include "device/upload_progress.h"          // UploadProgress: bytes of a copy or move
#include "device/command_engine.h"           // RunDeviceCommand, ExecuteSlotCommand, operator texts
#include "device/device_link.h"              // DeviceLink (worker), CommandSlot, LinkTarget
#include "device/connection_sequence.h"      // RunConnectionSequence
// Without a GUI (orvane-cli, tests, benchmarks): device/direct_window.h gives QueuedNotifier,
// DirectStoreWindow (StoreSample on the worker thread) and RecordingPrompt.
