// The serial port list from a fake /sys/class/tty: only ttys with a bound device driver, in
// name order with numbers compared by value.
#include "foundation/serial_ports.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "foundation/text_io.h"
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

// The saved port joins the list when it is a character device the list lacks (the simulator's
// pseudo-terminal, an adapter under a link), once and after the listed ones.
TEST(SerialPortsTest, SavedCharacterDeviceIsOfferedAfterTheListedPorts) {
  TempFolder folder;
  int master = -1, slave = -1;
  char pty[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, pty, nullptr, nullptr), 0);
  const fs::path link = folder.path() / "usb-adapter-port0";
  fs::create_symlink(pty, link);
  ASSERT_EQ(WriteFileAtomic(folder.path() / "plain.txt", "COM"), 0);
  const std::vector<std::string> listed{"/dev/ttyS0", "/dev/ttyUSB0"};
  struct Case {
    std::string saved;
    bool offered;
  };
  const Case cases[] = {
      {pty, true},
      {link.string(), true},
      {"/dev/ttyUSB0", false},                          // listed already: not twice
      {"", false},                                      // nothing saved
      {(folder.path() / "plain.txt").string(), false},  // not a device
      {(folder.path() / "gone").string(), false},
      {folder.path().string(), false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = listed;
    if (c.offered) expected.push_back(c.saved);
    EXPECT_EQ(WithSavedPort(listed, c.saved), expected) << c.saved;
  }
  EXPECT_EQ(WithSavedPort({}, pty), std::vector<std::string>{pty});
  ::close(slave);
  ::close(master);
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
