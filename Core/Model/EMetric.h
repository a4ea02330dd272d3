#pragma once

namespace zelkcore {

// The unit systems, stored in projects and settings by number. Rows 0-7 are lengths.
enum EMetric : int {
    NO_METRIC = -1,
    MILLIMETERS = 0,
    CENTIMETERS = 1,
    METERS = 2,
    FEET_INCHES_FRACTIONAL = 3,
    INCHES_DECIMAL = 4,
    INCHES_FRACTIONAL = 5,
    YARDS = 6,
    FEET_INCHES_DECIMAL = 7,
    DEGREES = 8,
    RATIO = 9,
    PERCENT = 10,
    POINT = 11,
    PIXEL = 12,
};

constexpr EMetric LAST_METRIC = PIXEL;

inline bool isValidMetric(int metric) { return metric >= NO_METRIC && metric <= LAST_METRIC; }

// An index into a unit system's precision entries (0 the coarsest), or the row's default.
enum EMetricPrecision : int {
    DEFAULT_PRECISION = -1,
};

} // namespace zelkcore
