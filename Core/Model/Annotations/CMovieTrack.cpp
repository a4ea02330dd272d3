#include "Core/Model/Annotations/CMovieTrack.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelkcore {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
// The speed at which durations are computed: one model unit per time unit.
constexpr float kUnitSpeed = 1.0f;
// How much a change of heading lengthens a segment: the curve bends away from its chord.
constexpr float kTurnLengthening = 0.3633802276324186f;
// A shorter segment is taken as its start node alone.
constexpr float kMinSegmentDuration = 0.015625f;
// How far beyond the open end of a path a new node stands.
constexpr float kExtensionLength = 1.0f;
constexpr uint32_t kProjectTreeChanged = 0x4;

// The turn between two headings the short way, in 0..pi, whatever turns the headings carry.
float headingDifference(float a, float b) {
    float delta = std::fmod(std::fabs(a - b), kTwoPi);
    if (delta > kPi)
        delta = kTwoPi - delta;
    return delta;
}

// The heading of a travel direction; `fallback` when the direction is vertical or empty.
float headingOf(const Ogre::Vector3& direction, float fallback) {
    if (std::fabs(direction.x) < 1e-6f && std::fabs(direction.y) < 1e-6f)
        return fallback;
    return std::atan2(direction.y, direction.x);
}

// The turn about z and the tilt about the camera's y of a look rotation, read from where it
// points: a camera looks along its +X.
void lookAngles(const Ogre::Quaternion& rotation, float& turn, float& tilt) {
    const Ogre::Vector3 forward = rotation * Ogre::Vector3::UNIT_X;
    turn = std::atan2(forward.y, forward.x);
    tilt = std::atan2(-forward.z, std::hypot(forward.x, forward.y));
}

void includeCurveInPath(CXBezierPath& path, const CMovieNode& a, const CMovieNode& b, float& lowestHeight,
                        float& highestHeight) {
    const float d = a.m_duration;
    const Ogre::Vector3 control1 = a.m_position + a.getHeadingDirection() * (d * a.getEffectiveSpeed() / 3.0f);
    const Ogre::Vector3 control2 = b.m_position - b.getHeadingDirection() * (d * b.getEffectiveSpeed() / 3.0f);
    path.curveToPoints(CXPoint(control1.x, control1.y), CXPoint(control2.x, control2.y),
                       CXPoint(b.m_position.x, b.m_position.y));
    lowestHeight = std::min({lowestHeight, a.m_position.z, b.m_position.z});
    highestHeight = std::max({highestHeight, a.m_position.z, b.m_position.z});
}

void setNodeFrame(const CMovieNode& node, MovieFrame& frame) {
    frame.m_position = node.m_position;
    frame.m_direction = node.getHeadingDirection();
    frame.m_speed = node.getEffectiveSpeed();
    frame.m_relativeLookRotation = node.m_lookRotation;
    frame.m_absoluteLookRotation = node.getAbsoluteLookRotation();
}

bool isFinite(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

CMovieTrack::CMovieTrack(CSpatialStructure* parent, bool newGuid)
    : CProduct(parent, newGuid), m_trajectory(std::make_shared<CXBezierPath>()) {}

CMovieTrack::~CMovieTrack() = default;

bool CMovieTrack::isKindOf(EClassIdentification classId) const {
    return classId == ECI_MovieTrack || CProduct::isKindOf(classId);
}

EClassIdentification CMovieTrack::getClassId() const {
    return ECI_MovieTrack;
}

void CMovieTrack::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CMovieTrack::setTiming(bool timing) {
    if (m_timing == timing)
        return;
    m_timing = timing;
    trajectoryChanged();
}

void CMovieTrack::setClosed(bool closed) {
    if (m_closed == closed)
        return;
    m_closed = closed;
    trajectoryChanged();
}

// ---- Timing ----------------------------------------------------------------------------------

void CMovieTrack::trajectoryChanged() {
    const size_t count = m_nodes.size();
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        CMovieNode& node = m_nodes[i];
        // The last node's segment leads back to the first one; an open path just does not use it.
        const CMovieNode& next = m_nodes[(i + 1) % count];
        if (!(m_timing && node.hasFixedDuration()))
            node.m_duration = node.m_position.distance(next.m_position) / kUnitSpeed *
                              (1.0f + kTurnLengthening * headingDifference(node.m_heading, next.m_heading));
        node.m_time = sum;
        sum += node.m_duration;
    }
    m_cachedSegment = 0;
    m_trajectory = createTrajectory2DRep(m_nodes, m_closed, m_lowestHeight, m_highestHeight);
    invalidate2DBoundBox();
    setProjectChangedFlags(kProjectTreeChanged);
}

float CMovieTrack::getTotalTime() const {
    if (m_nodes.size() < 2)
        return 0.0f;
    const CMovieNode& last = m_nodes.back();
    return m_closed ? last.m_time + last.m_duration : last.m_time;
}

size_t CMovieTrack::getLastSegment() const {
    const size_t count = m_nodes.size();
    if (count < 2)
        return 0;
    return m_closed ? count - 1 : count - 2;
}

size_t CMovieTrack::getNodeSegmentForTime(float t) const {
    const size_t count = m_nodes.size();
    if (count == 0)
        return 0;
    size_t segment = m_cachedSegment < count ? m_cachedSegment : 0;
    if (t < m_nodes[segment].m_time)
        segment = 0;
    // An open path's last node starts no segment: later times stay on the one before it.
    const size_t last = getLastSegment();
    while (segment < last && t > m_nodes[segment].m_time + m_nodes[segment].m_duration)
        ++segment;
    m_cachedSegment = segment;
    if (count > 1 && t > m_nodes[segment].m_time + m_nodes[segment].m_duration)
        return count;
    return segment;
}

bool CMovieTrack::getFrameForTime(float t, MovieFrame& frame) const {
    frame = MovieFrame();
    if (m_nodes.empty())
        return false;
    // Before the start the curve would run backwards beyond the first node.
    if (!(t > 0.0f))
        t = 0.0f;
    t = std::min(t, getTotalTime());
    size_t segment = getNodeSegmentForTime(t);
    if (segment >= m_nodes.size())
        segment = getLastSegment();
    getFrameForSegment(segment, t, frame);
    return true;
}

void CMovieTrack::getFrameForSegment(size_t segment, float t, MovieFrame& frame) const {
    const size_t count = m_nodes.size();
    const CMovieNode& a = m_nodes[segment];
    if (count == 1 || !(a.m_duration >= kMinSegmentDuration)) {
        setNodeFrame(a, frame);
        return;
    }
    const CMovieNode& b = m_nodes[(segment + 1) % count];
    const float d = a.m_duration;
    const float u = std::clamp((t - a.m_time) / d, 0.0f, 1.0f);
    const float v = 1.0f - u;

    const Ogre::Vector3& p0 = a.m_position;
    const Ogre::Vector3& p3 = b.m_position;
    const Ogre::Vector3 p1 = p0 + a.getHeadingDirection() * (d * a.getEffectiveSpeed() / 3.0f);
    const Ogre::Vector3 p2 = p3 - b.getHeadingDirection() * (d * b.getEffectiveSpeed() / 3.0f);
    frame.m_position = p0 * (v * v * v) + p1 * (3.0f * v * v * u) + p2 * (3.0f * v * u * u) + p3 * (u * u * u);
    const Ogre::Vector3 derivative =
        (p1 - p0) * (3.0f * v * v) + (p2 - p1) * (6.0f * v * u) + (p3 - p2) * (3.0f * u * u);
    const float length = derivative.length();
    frame.m_speed = length / d;
    // Where the curve stands still for an instant it keeps the start node's heading.
    frame.m_direction = length > 1e-6f ? derivative / length : a.getHeadingDirection();

    // The path's own frame: along the travel, level across it, and up.
    Ogre::Vector3 across = Ogre::Vector3::UNIT_Z.crossProduct(frame.m_direction);
    if (across.length() < 1e-6f)
        across = Ogre::Vector3::UNIT_Z.crossProduct(a.getHeadingDirection());
    across.normalise();
    Ogre::Vector3 up = frame.m_direction.crossProduct(across);
    up.normalise();
    Ogre::Quaternion orientation;
    orientation.FromAxes(frame.m_direction, across, up);

    // The look eases from one node's to the next one's, turning the short way round.
    float turnA = 0.0f, tiltA = 0.0f, turnB = 0.0f, tiltB = 0.0f;
    lookAngles(a.getAbsoluteLookRotation(), turnA, tiltA);
    lookAngles(b.getAbsoluteLookRotation(), turnB, tiltB);
    float turn = turnB - turnA;
    if (turn > kPi)
        turn -= kTwoPi;
    else if (turn < -kPi)
        turn += kTwoPi;
    const float s = (1.0f - std::cos(kPi * u)) / 2.0f;
    frame.m_absoluteLookRotation = Ogre::Quaternion(Ogre::Radian(turnA + s * turn), Ogre::Vector3::UNIT_Z) *
                                   Ogre::Quaternion(Ogre::Radian(tiltA + s * (tiltB - tiltA)), Ogre::Vector3::UNIT_Y);
    frame.m_relativeLookRotation = orientation.Inverse() * frame.m_absoluteLookRotation;
}

// ---- Plan curve ------------------------------------------------------------------------------

std::shared_ptr<CXBezierPath> CMovieTrack::createTrajectory2DRep(const Nodes& nodes, bool closed, float& lowestHeight,
                                                                 float& highestHeight) {
    auto path = std::make_shared<CXBezierPath>();
    lowestHeight = highestHeight = 0.0f;
    if (nodes.empty())
        return path;
    const CMovieNode& first = nodes.front();
    path->moveToPoint(CXPoint(first.m_position.x, first.m_position.y));
    lowestHeight = highestHeight = first.m_position.z;
    if (nodes.size() < 2)
        return path;
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        includeCurveInPath(*path, nodes[i], nodes[i + 1], lowestHeight, highestHeight);
    if (closed)
        includeCurveInPath(*path, nodes.back(), first, lowestHeight, highestHeight);
    return path;
}

// ---- Node editing ----------------------------------------------------------------------------

void CMovieTrack::insertNodeBeforeThis(Nodes::iterator where) {
    const size_t count = m_nodes.size();
    const auto offset = where - m_nodes.begin();
    // A new node is made from its neighbours, so an empty track has nothing to make it from.
    if (count == 0 || offset < 0 || static_cast<size_t>(offset) > count)
        return;
    const size_t index = static_cast<size_t>(offset);

    CNamedMovieNode node;
    const bool hasSegment = (index > 0 && index < count) || (m_closed && count >= 2);
    if (hasSegment) {
        const size_t previous = index > 0 ? index - 1 : count - 1;
        CMovieNode& a = m_nodes[previous];
        const CMovieNode& b = m_nodes[(previous + 1) % count];
        MovieFrame frame;
        getFrameForSegment(previous, a.m_time + a.m_duration / 2.0f, frame);
        node.m_position = frame.m_position;
        node.m_heading = headingOf(frame.m_direction, a.m_heading);
        node.setAbsoluteLookRotation(frame.m_absoluteLookRotation);
        if (a.hasOwnSpeed() || b.hasOwnSpeed()) {
            node.m_flags |= CMovieNode::NF_OwnSpeed;
            node.m_speed = frame.m_speed;
        }
        if (a.hasFixedDuration()) {
            a.m_duration /= 2.0f;
            node.m_flags |= CMovieNode::NF_FixedDuration;
            node.m_duration = a.m_duration;
        }
    } else {
        // Before the first or after the last node of an open path: the path is extended straight.
        const CMovieNode& end = index == 0 ? m_nodes.front() : m_nodes.back();
        const float step = index == 0 ? -kExtensionLength : kExtensionLength;
        node.m_position = end.m_position + end.getHeadingDirection() * step;
        node.m_heading = end.m_heading;
        node.m_lookRotation = end.m_lookRotation;
    }
    node.m_flags |= CMovieNode::NF_Inserted;
    m_nodes.insert(m_nodes.begin() + static_cast<Nodes::difference_type>(index), node);
    trajectoryChanged();
}

void CMovieTrack::deleteNode(Nodes::iterator where) {
    const size_t count = m_nodes.size();
    const auto offset = where - m_nodes.begin();
    if (count < 2 || offset < 0 || static_cast<size_t>(offset) >= count)
        return;
    const size_t index = static_cast<size_t>(offset);
    if (index > 0) {
        // The predecessor's segment now ends elsewhere; its fixed duration stays only when both
        // durations were fixed and a segment still follows.
        CMovieNode& previous = m_nodes[index - 1];
        const bool bothFixed = m_nodes[index].hasFixedDuration() && previous.hasFixedDuration();
        if (index == count - 1 || !bothFixed)
            previous.m_flags &= ~static_cast<uint32_t>(CMovieNode::NF_FixedDuration);
    }
    m_nodes.erase(where);
    trajectoryChanged();
}

void CMovieTrack::setPosition(int index, const Ogre::Vector3& position) {
    if (!isValidIndex(index))
        return;
    if (!isFinite(position)) {
        CXLogMessage(0, "Movie track: node %d keeps its position, the new one is not a finite point", index);
        return;
    }
    CMovieNode& node = m_nodes[static_cast<size_t>(index)];
    if (node.m_position == position)
        return;
    node.m_position = position;
    trajectoryChanged();
}

void CMovieTrack::addNodeBefore(int index) {
    if (isValidIndex(index))
        insertNodeBeforeThis(m_nodes.begin() + index);
}

void CMovieTrack::addNodeAfter(int index) {
    if (isValidIndex(index))
        insertNodeBeforeThis(m_nodes.begin() + index + 1);
}

void CMovieTrack::setRelativeLookRotation(int index, const Ogre::Quaternion& rotation) {
    if (!isValidIndex(index))
        return;
    if (!CMovieNode::canNormalise(rotation)) {
        CXLogMessage(0, "Movie track: node %d keeps its look, the new rotation cannot be normalised", index);
        return;
    }
    Ogre::Quaternion normalised = rotation;
    normalised.normalise();
    m_nodes[static_cast<size_t>(index)].m_lookRotation = normalised;
}

void CMovieTrack::deleteNode(int index) {
    if (isValidIndex(index))
        deleteNode(m_nodes.begin() + index);
}

void CMovieTrack::serialize(CRootSerializer& serializer) {
    CProduct::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_movieLoops, m_closed);
        serializer.storeValue(key_movieProjection, static_cast<unsigned short>(m_cameraParameters.m_projectionType));
        serializer.storeValue(key_movieFOV, m_cameraParameters.m_fovY);
        if (m_nodes.empty() || !serializer.beginGroup(key_movieNodes, unsigned(m_nodes.size()) + 1))
            return;
        serializer.storeValue(serializer.wkey2str(WKK_Count), unsigned(m_nodes.size()));
        for (size_t i = 0; i < m_nodes.size(); ++i) {
            const std::string item = serializer.ikey2str(int(i));
            if (!serializer.beginGroup(item.c_str(), 7))
                continue;
            const CNamedMovieNode& node = m_nodes[i];
            if (!node.m_customName.empty())
                serializer.storeValue(key_customName, node.m_customName);
            serializer.storeValue(key_flags, static_cast<int>(node.m_flags));
            serializer.storeValue(key_location, node.m_position);
            serializer.storeValue(key_direction, node.m_heading);
            serializer.storeValue(key_freeLookRotation, node.m_lookRotation);
            serializer.storeValue(key_velocity, node.m_speed);
            serializer.storeValue(key_timeDelta, node.m_duration);
            serializer.endGroup(item.c_str());
        }
        serializer.endGroup(key_movieNodes);
        return;
    }
    serializer.loadValue(key_movieLoops, m_closed);
    unsigned short projection = 0;
    if (serializer.loadValue(key_movieProjection, projection))
        m_cameraParameters.m_projectionType = projection;
    float fov = m_cameraParameters.m_fovY;
    if (serializer.loadValue(key_movieFOV, fov) && std::isfinite(fov) && fov > 0.0f)
        m_cameraParameters.m_fovY = fov;
    if (serializer.beginGroup(key_movieNodes, 0)) {
        m_nodes.clear();
        const unsigned count = serializer.loadListCount();
        for (unsigned i = 0; i < count; ++i) {
            const std::string item = serializer.ikey2str(int(i));
            if (!serializer.beginGroup(item.c_str(), 0))
                continue;
            CNamedMovieNode node;
            serializer.loadValue(key_customName, node.m_customName);
            int flags = 0;
            if (serializer.loadValue(key_flags, flags))
                node.m_flags = static_cast<uint32_t>(flags);
            serializer.loadValue(key_location, node.m_position);
            serializer.loadValue(key_direction, node.m_heading);
            serializer.loadValue(key_freeLookRotation, node.m_lookRotation);
            serializer.loadValue(key_velocity, node.m_speed);
            serializer.loadValue(key_timeDelta, node.m_duration);
            node.sanitize();
            // Timing values that are not numbers would make every frame of the path undefined.
            if (!std::isfinite(node.m_heading))
                node.m_heading = 0.0f;
            if (!std::isfinite(node.m_speed) || node.m_speed <= 0.0f)
                node.m_speed = 1.0f;
            if (!std::isfinite(node.m_duration) || node.m_duration < 0.0f)
                node.m_duration = 1.0f;
            m_nodes.push_back(std::move(node));
            serializer.endGroup(item.c_str());
        }
        serializer.endGroup(key_movieNodes);
    }
    trajectoryChanged();
}

} // namespace zelkcore
