#pragma once
// Port access through the port device: the file offset is the port number.

#include <memory>
#include <string>

#include "board/port_io.h"

namespace tqr {

class DevPortIo final : public PortIo {
 public:
  // Opens `path` for reading and writing; on failure gives null and sets *error to
  // "<path>: <reason>" and *error_number (when given) to the errno value.
  static std::unique_ptr<DevPortIo> Open(const std::string& path, std::string* error,
                                         int* error_number = nullptr);
  ~DevPortIo() override;
  DevPortIo(const DevPortIo&) = delete;
  DevPortIo& operator=(const DevPortIo&) = delete;

  // A port that cannot be read gives 0xFF, like an empty bus.
  uint8_t In(uint16_t port) override;
  // A failed write is dropped: the card shows it by not answering.
  void Out(uint16_t port, uint8_t value) override;

 private:
  explicit DevPortIo(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace tqr
