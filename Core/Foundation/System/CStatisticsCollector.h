#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zelkcore {

class CStatisticsParams;

enum EStatisticsCollectorMode : int {
    ESCM_None = 0,
    ESCM_All = 1,
    ESCM_WhiteList = 2,
};

// Usage events by name, filtered by a mode and a white list before the implementation sees them.
// The environment owns at most one collector; without one every event is dropped. Nothing is
// collected unless the user has allowed it ("APSendUsageStatistics", off by default).
class CStatisticsCollector {
public:
    virtual ~CStatisticsCollector() = default;
    virtual void init(EStatisticsCollectorMode mode);
    virtual void sendBufferedEvents() = 0;
    virtual void collectCustomEventImpl(const std::string& name) = 0;
    virtual void collectCustomEventImpl(const std::string& name, const CStatisticsParams& params) = 0;

    EStatisticsCollectorMode getMode() const;
    // Mode 1 takes every event, mode 2 the white-listed names only, mode 0 none.
    bool isCustomEventValid(const std::string& name) const;
    void clearWhiteList();
    void addEventToWhiteList(const std::string& name);
    std::vector<std::string> getWhiteList() const;
    // The implementation gets the event when it has a name and non-empty parameters.
    void collectCustomEvent(const std::string& name, const CStatisticsParams& params);

    // The environment's collector, or null.
    static CStatisticsCollector* getShared();
    // The collector is switched off, then on in `mode` when the user allows usage statistics.
    static void initStatisticsCollectorIfCan(EStatisticsCollectorMode mode);
    static void collectCustomEvent(const std::string& name);
    static void collectCustomEvent(const std::string& name, const std::string& paramName,
                                   const std::string& paramValue);
    static void sendForceCollectedStatistics();
    // "Activate Tool" for a tool about to be made (`threeD`: of a 3D view, else of a 2D one), when
    // the collector takes that event, with the tool's parameters. The parameter set stays empty
    // in this system, so the event never reaches an implementation.
    static void collectToolActivation(int tool, bool threeD);

private:
    mutable std::mutex m_mutex;
    EStatisticsCollectorMode m_mode = ESCM_None;
    std::vector<std::string> m_whiteList;
};

// The collector of this system: it counts the events it is given, in memory, for the running
// process only. It writes nothing and sends nothing anywhere.
class CLocalStatisticsCollector : public CStatisticsCollector {
public:
    void sendBufferedEvents() override {}
    void collectCustomEventImpl(const std::string& name) override;
    void collectCustomEventImpl(const std::string& name, const CStatisticsParams& params) override;
    // How often the event was collected.
    int getCount(const std::string& name) const;

private:
    mutable std::mutex m_countsMutex;
    std::map<std::string, int> m_counts;
};

} // namespace zelkcore
