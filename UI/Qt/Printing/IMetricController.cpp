/*
 * Looks up names, formats and conversion factors for the three units in one table, and picks
 * millimetres or inches from the project's unit.
 */
#include "UI/Qt/Printing/IMetricController.h"

namespace quillo {

namespace {

struct Unit {
    const char* name;
    const char* format;
    double millimetresPerUnit;
    double unitsPerPoint;
    double largestMargin;
    double marginStep;
};

// The rows are indexed by kMillimetres, kCentimetres and kInches, so their order must match that
// enum. The largest margin is the same length in each row: 50.8 mm = 5.08 cm = 2 in, or 144
// points.
constexpr Unit kUnits[] = {
    {"mm", "%.0f mm", 1.0, 0.35277778, 50.8, 2.0},
    {"cm", "%.1f cm", 10.0, 0.035277776, 5.08, 0.2},
    {"in", "%.1f in", 25.4, 1.0 / 72.0, 2.0, 0.1},
};

const Unit& unit(uint64_t metric) { return metric < 3 ? kUnits[metric] : kUnits[0]; }

} // namespace

void IMetricController::initialize(zelkcore::EMetric projectMetric) {
    const bool metric = projectMetric == zelkcore::MILLIMETERS || projectMetric == zelkcore::CENTIMETERS ||
                        projectMetric == zelkcore::METERS;
    // Both indexes get the same unit. Centimetres are never chosen here: a project in centimetres
    // or metres also shows millimetres.
    m_pageSizeMetricIndex = m_marginMetricIndex = metric ? kMillimetres : kInches;
}

const char* IMetricController::metricTextForMetric(uint64_t metric) { return unit(metric).name; }
const char* IMetricController::precisionFormatForMetric(uint64_t metric) { return unit(metric).format; }
double IMetricController::fRateToMetric(uint64_t metric) { return unit(metric).millimetresPerUnit; }
double IMetricController::pixelToMetricKoeff(uint64_t metric) { return unit(metric).unitsPerPoint; }
double IMetricController::maxMarginWidthForMetric(uint64_t metric) { return unit(metric).largestMargin; }
double IMetricController::marginStepperIncrementForMetric(uint64_t metric) { return unit(metric).marginStep; }

} // namespace quillo
