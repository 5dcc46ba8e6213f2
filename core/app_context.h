// What the start-up hands the main window for the whole run: the two folders and the
// connection settings. One instance, created by the start-up and alive until the program ends.
#pragma once

#include <filesystem>
#include <string>

#include "foundation/settings.h"
#include "device/device_link.h"

namespace orvane {

struct AppContext {
  // Folder of the executable, or the user's data folder when that is not writable (an
  // installed program); also the current directory.
  std::filesystem::path programFolder;
  std::filesystem::path dataFolder;     // $XDG_CONFIG_HOME/ORVANE, holds settings.ini

  // settings.ini, read once at start; the connection dialog changes the file and these fields
  // together. The worker reads them only while it is (re)started.
  int connectionType = 0;              // 0 serial over comPort, anything else Wi-Fi (TCP)
  std::string comPort = "COM1";        // e.g. /dev/ttyUSB0
  std::string address;                 // the instrument's IPv4 address (Wi-Fi)
  int port = kDefaultDevicePort;
};

inline void ApplySettings(AppContext& context, const AppSettings& settings) {
  context.connectionType = settings.connectionType;
  context.comPort = settings.comPort;
  context.address = settings.address;
  context.port = settings.port;
}

// Where the worker connects to, from the connection settings.
inline LinkTarget LinkTargetOf(const AppContext& context) {
  LinkTarget target;
  target.connectionType = context.connectionType;
  target.serialDevice = context.comPort;
  target.address = context.address;
  target.port = context.port;
  target.programFolder = context.programFolder;
  return target;
}

}  // namespace orvane
