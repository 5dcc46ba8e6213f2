// The main window's controls by role. Each control's objectName is its role's name.
#pragma once

#include <array>
#include <cstddef>

#include "ui/artwork.h"

namespace orvane {

// Gives each control a role whose numeric value doubles as the index of its name in the table
// below. The enumerators therefore take no explicit values and must stay in the same order as the
// names, from 0 for ClosePicture to 43 for ShowCompare. A new role needs its name inserted at the
// same position.
enum class WindowControl {
  ClosePicture,
  MinimisePicture,
  StatusPicture,
  WhitePicture,
  DarkPicture,
  MeasurePicture,
  ExitPicture,
  Interval,
  AutoMeasure,
  Temperature,
  Humidity,
  WhiteSaveAs,
  DarkSaveAs,
  SampleList,
  SelectAllPicture,
  ExportPicture,
  DeletePicture,
  X,
  Y,
  Z,
  LStar,
  AStar,
  BStar,
  Red,
  Green,
  Blue,
  WaveMin,
  WaveMax,
  VertMin,
  VertMax,
  Zoom,
  CustomReference,
  ResetReferences,
  ChooseWhite,
  ChooseDark,
  WhitePath,
  DarkPath,
  CopyDeviceData,
  MoveDeviceData,
  ClearDeviceMemory,
  SetClock,
  ComparePath,
  ChooseCompare,
  ShowCompare,
};

// The size comes from the last enumerator, 43 + 1 = 44 entries, so a role added after ShowCompare
// must replace it here. Too many names fail to compile, but one too few compiles: the later names
// shift by one role and the last entry is null.
constexpr std::array<const char*, static_cast<size_t>(WindowControl::ShowCompare) + 1> kWindowControlNames = {
    "closePicture",
    "minimisePicture",
    "statusPicture",
    "whitePicture",
    "darkPicture",
    "measurePicture",
    "exitPicture",
    "interval",
    "autoMeasure",
    "temperature",
    "humidity",
    "whiteSaveAs",
    "darkSaveAs",
    "sampleList",
    "selectAllPicture",
    "exportPicture",
    "deletePicture",
    "x",
    "y",
    "z",
    "lStar",
    "aStar",
    "bStar",
    "red",
    "green",
    "blue",
    "waveMin",
    "waveMax",
    "vertMin",
    "vertMax",
    "zoom",
    "customReference",
    "resetReferences",
    "chooseWhite",
    "chooseDark",
    "whitePath",
    "darkPath",
    "copyDeviceData",
    "moveDeviceData",
    "clearDeviceMemory",
    "setClock",
    "comparePath",
    "chooseCompare",
    "showCompare",
};

// A plain index without a range check, so the argument must be a declared role: X is 17 and gives
// "x".
constexpr const char* WindowControlName(WindowControl control) {
  return kWindowControlNames[static_cast<size_t>(control)];
}

// The nine colour fields: X, Y, Z, L*, a*, b*, R, G, B.
constexpr WindowControl kColourFields[] = {WindowControl::X,     WindowControl::Y,     WindowControl::Z,
                                           WindowControl::LStar, WindowControl::AStar, WindowControl::BStar,
                                           WindowControl::Red,   WindowControl::Green, WindowControl::Blue};

}  // namespace orvane
