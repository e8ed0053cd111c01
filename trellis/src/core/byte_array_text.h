#pragma once
// Bytes as the JSON text of an array of numbers 0-255 ("[104,105]"), written
// straight from the bytes: a file of many megabytes becomes its text at once,
// without a JSON value per byte.
#include <string>
#include <string_view>

namespace trellis {

std::string byteArrayText(std::string_view bytes);

}  // namespace trellis
