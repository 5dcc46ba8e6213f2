// The serial port list from a fake /sys/class/tty: only ttys with a bound device driver, in
// name order with numbers compared by value.
#include "foundation/serial_ports.h"

#include <gtest/gtest.h>

#include "tests/common/temp_folder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// One tty entry; with a driver its device folder gets a "driver" link as the kernel makes it.
void AddTty(const fs::path& root, const std::string& name, bool device, bool driver) {
  fs::create_directories(root / "class" / "tty" / name);
  if (!device) return;
  const fs::path deviceFolder = root / "devices" / name;
  fs::create_directories(deviceFolder);
  fs::create_directory_symlink(deviceFolder, root / "class" / "tty" / name / "device");
  if (driver) {
    fs::create_directories(root / "bus" / "driver");
    fs::create_directory_symlink(root / "bus" / "driver", deviceFolder / "driver");
  }
}

TEST(SerialPortsTest, ListsDriverBackedTtysInNameOrder) {
  TempFolder folder;
  const fs::path root = folder.path();
  AddTty(root, "ttyS10", true, true);
  AddTty(root, "ttyUSB0", true, true);
  AddTty(root, "ttyS2", true, true);
  AddTty(root, "ttyACM0", true, true);
  AddTty(root, "ttyS1", true, false);  // device without driver
  AddTty(root, "tty0", false, false);  // virtual console
  AddTty(root, "ptmx", false, false);

  EXPECT_EQ(ListSerialPorts(root / "class" / "tty"),
            (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS2", "/dev/ttyS10", "/dev/ttyUSB0"}));
  EXPECT_EQ(ListSerialPorts(root / "class" / "tty", "/devices"),
            (std::vector<std::string>{"/devices/ttyACM0", "/devices/ttyS2", "/devices/ttyS10",
                                      "/devices/ttyUSB0"}));
}

TEST(SerialPortsTest, MissingTreeGivesAnEmptyList) {
  TempFolder folder;
  EXPECT_TRUE(ListSerialPorts(folder.path() / "nothing").empty());
}

TEST(SerialPortsTest, NameOrderComparesNumbersByValue) {
  const std::pair<const char*, const char*> ordered[] = {
      {"ttyS2", "ttyS10"}, {"ttyS9", "ttyUSB0"}, {"ttyACM1", "ttyS0"}, {"ttyS", "ttyS0"},
      {"ttyS1", "ttyS1a"}, {"ttyUSB1", "ttyUSB01x"}, {"rfcomm0", "ttyS0"},
  };
  for (auto [a, b] : ordered) {
    EXPECT_TRUE(SerialPortNameLess(a, b)) << a << " < " << b;
    EXPECT_FALSE(SerialPortNameLess(b, a)) << b << " !< " << a;
  }
  EXPECT_FALSE(SerialPortNameLess("ttyS1", "ttyS1"));
}

}  // namespace
}  // namespace orvane
