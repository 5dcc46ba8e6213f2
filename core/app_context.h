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
  std::filesystem::path ProgramFolder;
  std::filesystem::path DataFolder;     // $XDG_CONFIG_HOME/ORVANE, holds settings.ini

  // settings.ini, read once at start; the connection dialog changes the file and these fields
  // together. The worker reads them only while it is (re)started.
  int View = 0;
  int CSV = 0;
  int ConnectionType = 0;              // 0 serial over ComPortName, anything else Wi-Fi (TCP)
  std::string ComPortName = "COM1";    // e.g. /dev/ttyUSB0
  std::string Address;                 // the instrument's IPv4 address (Wi-Fi)
  int Port = kDefaultDevicePort;
};

inline void ApplySettings(AppContext& context, const AppSettings& settings) {
  context.View = settings.view;
  context.CSV = settings.csv;
  context.ConnectionType = settings.connectionType;
  context.ComPortName = settings.comPort;
  context.Address = settings.address;
  context.Port = settings.port;
}

// Where the worker connects to, from the connection settings.
inline LinkTarget LinkTargetOf(const AppContext& context) {
  LinkTarget target;
  target.connectionType = context.ConnectionType;
  target.serialDevice = context.ComPortName;
  target.address = context.Address;
  target.port = context.Port;
  target.programFolder = context.ProgramFolder;
  return target;
}

}  // namespace orvane
