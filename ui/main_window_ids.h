// Control identifiers of the main window (template 102). Each control's objectName is its id.
#pragma once

namespace orvane {

// Supplies the numbers by which the layout code registers widgets in m_controls and the handlers
// find them again. Picture buttons carry two numbers: an IDC_ value for the widget and a
// k...Button value, which keys m_pictureButtons and selects the action in OnPictureButton.
constexpr int IDC_CLOSE_PICTURE = 1039;
constexpr int IDC_MINIMISE_PICTURE = 1040;
constexpr int IDC_STATUS_PICTURE = 1038;
constexpr int IDC_WHITE_PICTURE = 1046;
constexpr int IDC_DARK_PICTURE = 1045;
constexpr int IDC_MEASURE_PICTURE = 1047;
constexpr int IDC_EXIT_PICTURE = 1048;
constexpr int IDC_INTERVAL = 1054;
constexpr int IDC_AUTO_MEASURE = 1056;
constexpr int IDC_TEMPERATURE = 1080;
constexpr int IDC_HUMIDITY = 1081;
constexpr int IDC_WHITE_SAVE_AS = 1068;
constexpr int IDC_DARK_SAVE_AS = 1069;
constexpr int IDC_SAMPLE_LIST = 1036;
constexpr int IDC_SELECT_ALL_PICTURE = 1041;
constexpr int IDC_EXPORT_PICTURE = 1042;
constexpr int IDC_DELETE_PICTURE = 1043;
// The layout creates the nine result fields as IDC_X + i for i from 0 to 8, so these ids must stay
// consecutive: 1013 + 8 = 1021.
constexpr int IDC_X = 1013;  // X, Y, Z, L*, a*, b*, R, G, B are 1013 .. 1021
constexpr int IDC_B = 1021;
constexpr int IDC_WAVE_MIN = 1092;
constexpr int IDC_WAVE_MAX = 1093;
constexpr int IDC_VERT_MIN = 1066;
constexpr int IDC_VERT_MAX = 1063;
constexpr int IDC_ZOOM = 1067;
constexpr int IDC_CUSTOM_REFERENCE = 1070;
constexpr int IDC_RESET_REFERENCES = 1071;
constexpr int IDC_CHOOSE_WHITE = 1072;
constexpr int IDC_CHOOSE_DARK = 1073;
constexpr int IDC_WHITE_PATH = 1074;
constexpr int IDC_DARK_PATH = 1075;
constexpr int IDC_COPY_DEVICE_DATA = 1078;
constexpr int IDC_MOVE_DEVICE_DATA = 1079;
constexpr int IDC_CLEAR_DEVICE_MEMORY = 1087;
constexpr int IDC_SET_CLOCK = 1082;
constexpr int IDC_COMPARE_PATH = 1094;
constexpr int IDC_CHOOSE_COMPARE = 1095;
constexpr int IDC_SHOW_COMPARE = 1086;

// Picture buttons by number, in hit-test order.
constexpr int kCloseButton = 1;
// The numbers must stay distinct, because they serve as map keys and as case labels.
constexpr int kMinimiseButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kExportButton = 4;
constexpr int kSelectAllButton = 5;
constexpr int kDarkButton = 6;
constexpr int kWhiteButton = 7;
constexpr int kMeasureButton = 8;
constexpr int kExitButton = 9;

}  // namespace orvane
