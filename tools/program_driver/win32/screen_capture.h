#pragma once
// Pictures of the screen for the README: what the screen shows in an area
// (screen pixels), saved as a 24-bit BMP file that ImageMagick turns into
// PNG.
#include <windows.h>

#include <string>

namespace program_driver {

bool SaveScreenArea(const RECT& area, const std::string& path);

}  // namespace program_driver
