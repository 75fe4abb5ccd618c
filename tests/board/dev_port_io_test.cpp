/*
 * Tests DevPortIo against a plain temporary file standing in for the port device, with each port
 * read and written at the file offset equal to its number. SetUp writes a 0x308-byte file and each
 * test opens it through DevPortIo::Open. FileBytes reads the file back to check where writes
 * landed, and TearDown removes it.
 */
#include "board/dev_port_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tqr {
namespace {

// A plain file standing in for the port device: a byte per port.
class DevPortIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "ports-XXXXXX";
    // mkstemp replaces the XXXXXX in place, so pattern holds the real path afterwards.
    const int fd = mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    path_ = pattern;
    // 0x308 bytes cover ports up to 0x307; only 0x300 and 0x306 start nonzero.
    std::vector<char> bytes(0x308, 0);
    bytes[0x300] = 0x05;
    bytes[0x306] = 0x3E;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
  }
  void TearDown() override { unlink(path_.c_str()); }

  std::vector<char> FileBytes() {
    std::ifstream in(path_, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }

  std::string path_;
};

TEST_F(DevPortIoTest, PortNumberIsTheFileOffset) {
  std::string error;
  std::unique_ptr<DevPortIo> ports = DevPortIo::Open(path_, &error);
  ASSERT_NE(ports, nullptr) << error;
  EXPECT_EQ(ports->In(0x300), 0x05);
  EXPECT_EQ(ports->In(0x306), 0x3E);
  EXPECT_EQ(ports->In(0x301), 0x00);
  ports->Out(0x301, 0x06);
  ports->Out(0x307, 0x21);
  EXPECT_EQ(ports->In(0x301), 0x06);
  const std::vector<char> bytes = FileBytes();
  // The size check shows writes overwrite in place and never grow the file.
  ASSERT_EQ(bytes.size(), 0x308u);
  EXPECT_EQ(bytes[0x301], 0x06);
  EXPECT_EQ(bytes[0x307], 0x21);
  EXPECT_EQ(bytes[0x300], 0x05);
}

TEST_F(DevPortIoTest, PortBeyondTheEndReadsLikeAnEmptyBus) {
  std::unique_ptr<DevPortIo> ports = DevPortIo::Open(path_, nullptr);
  ASSERT_NE(ports, nullptr);
  // 0x310 lies past the file's 0x308 bytes; reads there give 0xFF.
  EXPECT_EQ(ports->In(0x310), 0xFF);
  EXPECT_EQ(ports->In(0xFFFF), 0xFF);
}

TEST(DevPortIoOpenTest, FailureSaysWhy) {
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {::testing::TempDir() + "no-such-dir/port", "No such file or directory"},
      {::testing::TempDir(), "Is a directory"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(DevPortIo::Open(c.path, &error), nullptr) << c.path;
    // The message joins the path and the system's error text with ": ".
    EXPECT_EQ(error, c.path + ": " + c.reason);
  }
}

}  // namespace
}  // namespace tqr
