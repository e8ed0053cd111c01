# cmake -DINPUT=<image> -DOUTPUT=<source.cpp> -P embed_icon_image.cmake
# Writes the image's bytes as the constant behind quorvane::windowIconImage().
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
set(rows "")
foreach(offset RANGE 0 ${length} 32)  # 16 bytes a row
  string(SUBSTRING "${hex}" ${offset} 32 row)
  if(row)
    string(REGEX REPLACE "(..)" "0x\\1, " row "${row}")
    string(STRIP "${row}" row)
    string(APPEND rows "    ${row}\n")
  endif()
endforeach()
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Generated from icons/${name} at build time; do not edit.
#include \"lib/window_icon_image.h\"

namespace quorvane {
namespace {

constexpr std::uint8_t kImage[] = {
${rows}};

}  // namespace

std::span<const std::uint8_t> windowIconImage() { return kImage; }

}  // namespace quorvane
")
