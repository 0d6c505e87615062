#pragma once

#include <QString>

namespace widgets {

// The window settings name Windows font families ("宋体", "黑体", "SimSun"); these are mapped once
// per process onto an installed CJK family, so screens, previews and PDFs show Chinese text.
// Idempotent; the grid and its printer call it themselves.
void installChineseFonts();

// The installed family the Windows names map to; empty when no CJK font is installed.
QString chineseFontFamily();

} // namespace widgets
