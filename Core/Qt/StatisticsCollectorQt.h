#pragma once

#include "Core/Foundation/System/CStatisticsCollector.h"

namespace zelkcore {

// The collector the environment makes when it is asked for one. It keeps nothing and sends
// nothing: no usage data leaves the machine, whatever the mode and the white list let through.
class StatisticsCollectorQt : public CStatisticsCollector {
public:
    void init(EStatisticsCollectorMode mode) override;
    void sendBufferedEvents() override;
    void collectCustomEventImpl(const std::string& name) override;
    void collectCustomEventImpl(const std::string& name, const CStatisticsParams& params) override;
};

} // namespace zelkcore
