/*
 * Reaches the card's ports through a device file whose byte offset is the port number, so each
 * port access is a one-byte pread or pwrite at that offset.
 */
#include "board/dev_port_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tqr {

std::unique_ptr<DevPortIo> DevPortIo::Open(const std::string& path, std::string* error,
                                           int* error_number) {
  // O_CLOEXEC keeps the descriptor out of any program this process later executes.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (error_number) *error_number = errno;
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<DevPortIo>(new DevPortIo(fd));
}

DevPortIo::~DevPortIo() {
  ::close(fd_);
}

uint8_t DevPortIo::In(uint16_t port) {
  uint8_t value = 0;
  if (::pread(fd_, &value, 1, port) != 1) return 0xFF;
  return value;
}

void DevPortIo::Out(uint16_t port, uint8_t value) {
  [[maybe_unused]] const ssize_t written = ::pwrite(fd_, &value, 1, port);
}

}  // namespace tqr
