#pragma once

#include <QtGlobal>

namespace report {

inline constexpr qreal kMillimetresPerInch = 25.4;
// The resolution layouts are measured at: that of QPdfWriter.
inline constexpr int kMeasureDpi = 1200;

} // namespace report
