#pragma once

#include "Core/Model/Units/EMetric.h"

#include <cstdint>

namespace quillo {

// The unit in which the print dialog shows paper sizes and margins: millimetres for a metric
// project, inches otherwise, with the conversions to points.
class IMetricController {
public:
    enum : uint64_t { kMillimetres = 0, kCentimetres = 1, kInches = 2 };

    void initialize(zelkcore::EMetric projectMetric);
    uint64_t customPageSizeMetric() const { return m_pageSizeMetricIndex; }
    uint64_t marginMetric() const { return m_marginMetricIndex; }

    // The unit's row of the table; the millimetre row for an index beyond it.
    static const char* metricTextForMetric(uint64_t metric);
    static const char* precisionFormatForMetric(uint64_t metric);
    static double fRateToMetric(uint64_t metric);
    static double pixelToMetricKoeff(uint64_t metric);
    static double metricToPixelKoeff(uint64_t metric) { return 1.0 / pixelToMetricKoeff(metric); }
    static double maxMarginWidthForMetric(uint64_t metric);
    static double marginStepperIncrementForMetric(uint64_t metric);

private:
    uint64_t m_pageSizeMetricIndex = kMillimetres;
    uint64_t m_marginMetricIndex = kMillimetres;
};

} // namespace quillo
