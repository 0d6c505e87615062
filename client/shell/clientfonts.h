#pragma once

namespace shell {

// The client's fonts: the Windows family names the windows were laid out with ("宋体", "SimSun",
// …) map onto an installed CJK font, and the application's font is "宋体" 9 pt, so Chinese
// text is legible on any desktop and offscreen.
void setUpClientFonts();

} // namespace shell
