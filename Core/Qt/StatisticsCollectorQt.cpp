#include "Core/Qt/StatisticsCollectorQt.h"

namespace zelkcore {

// The base keeps the mode, so that its filter answers as it would for any collector.
void StatisticsCollectorQt::init(EStatisticsCollectorMode mode) { CStatisticsCollector::init(mode); }

void StatisticsCollectorQt::sendBufferedEvents() {}

void StatisticsCollectorQt::collectCustomEventImpl(const std::string&) {}

void StatisticsCollectorQt::collectCustomEventImpl(const std::string&, const CStatisticsParams&) {}

} // namespace zelkcore
