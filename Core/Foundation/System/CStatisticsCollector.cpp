#include "Core/Foundation/System/CStatisticsCollector.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsParams.h"

#include <algorithm>

namespace zelkcore {

void CStatisticsCollector::init(EStatisticsCollectorMode mode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

EStatisticsCollectorMode CStatisticsCollector::getMode() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mode;
}

bool CStatisticsCollector::isCustomEventValid(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mode == ESCM_All)
        return true;
    if (m_mode == ESCM_WhiteList)
        return std::find(m_whiteList.begin(), m_whiteList.end(), name) != m_whiteList.end();
    return false;
}

void CStatisticsCollector::clearWhiteList() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_whiteList.clear();
}

void CStatisticsCollector::addEventToWhiteList(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_whiteList.push_back(name);
}

std::vector<std::string> CStatisticsCollector::getWhiteList() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_whiteList;
}

void CStatisticsCollector::collectCustomEvent(const std::string& name, const CStatisticsParams& params) {
    if (!name.empty() && params.getParamsCount() > 0)
        collectCustomEventImpl(name, params);
}

CStatisticsCollector* CStatisticsCollector::getShared() {
    CGlobals* globals = CGlobals::getSingleton();
    return globals ? globals->getStatisticsCollector() : nullptr;
}

void CStatisticsCollector::initStatisticsCollectorIfCan(EStatisticsCollectorMode mode) {
    CStatisticsCollector* collector = getShared();
    if (!collector)
        return;
    collector->init(ESCM_None);
    const CSettings* settings = CSettings::getSingleton();
    if (settings && settings->APGetSendUsageStatistics())
        collector->init(mode);
}

void CStatisticsCollector::collectCustomEvent(const std::string& name) {
    CStatisticsCollector* collector = getShared();
    if (!name.empty() && collector && collector->isCustomEventValid(name))
        collector->collectCustomEventImpl(name);
}

void CStatisticsCollector::collectCustomEvent(const std::string& name, const std::string& paramName,
                                              const std::string& paramValue) {
    CStatisticsCollector* collector = getShared();
    if (name.empty() || paramName.empty() || paramValue.empty() || !collector || !collector->isCustomEventValid(name))
        return;
    CStatisticsParams params;
    params.addParameter(paramName, paramValue);
    collector->collectCustomEventImpl(name, params);
}

void CStatisticsCollector::sendForceCollectedStatistics() {
    CStatisticsCollector* collector = getShared();
    if (collector && (collector->getMode() == ESCM_All || collector->getMode() == ESCM_WhiteList))
        collector->sendBufferedEvents();
}

void CStatisticsCollector::collectToolActivation(int tool, bool threeD) {
    static const std::string kEvent = "Activate Tool";
    CStatisticsCollector* collector = getShared();
    if (!collector || !collector->isCustomEventValid(kEvent))
        return;
    CStatisticsParams params;
    if (threeD)
        params.collectParametersFrom3DTool(tool);
    else
        params.collectParametersFrom2DTool(tool);
    collector->collectCustomEvent(kEvent, params);
}

void CLocalStatisticsCollector::collectCustomEventImpl(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_countsMutex);
    ++m_counts[name];
}

void CLocalStatisticsCollector::collectCustomEventImpl(const std::string& name, const CStatisticsParams&) {
    collectCustomEventImpl(name);
}

int CLocalStatisticsCollector::getCount(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_countsMutex);
    const auto it = m_counts.find(name);
    return it == m_counts.end() ? 0 : it->second;
}

} // namespace zelkcore
