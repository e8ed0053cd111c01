#pragma once
// Values fixed when a flavour of the program is built (see cmake/flavour.cmake).
#include <string_view>

namespace quorvane {

std::string_view cloudOrigin();       // e.g. "https://app.quorvane.com", no trailing slash
std::string_view devServerAddress();  // e.g. "http://localhost:3000/"

}  // namespace quorvane
