/*
 * Helpers for sd-bus error text and session bus connections.
 */
#include "unSdBus.h"

#include <cstring>
#include <stdexcept>

std::string TSdBusError::Message(int AResult) const {
  if (sd_bus_error_is_set(&FError) && FError.message) return FError.message;
  // sd-bus results are negative errno values, so the sign is flipped for strerror.
  return std::strerror(-AResult);
}

TSdBus ConnectToSessionBus() {
  sd_bus* bus = nullptr;
  const int result = sd_bus_open_user(&bus);
  if (result < 0) throw std::runtime_error(std::string("no session bus: ") + std::strerror(-result));
  return TSdBus(bus);
}
