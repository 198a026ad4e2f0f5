// What the module knows of the core of the module system: the text with
// which the core accepts a registration.
#pragma once

#include <string_view>

inline constexpr std::string_view CoreRegistrationAccepted = "Ok";
