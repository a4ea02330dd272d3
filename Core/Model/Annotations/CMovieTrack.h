#pragma once

#include "Core/Model/Annotations/CMovieNode.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Products/CProduct.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXBezierPath;

// The camera at one moment of a camera path.
struct MovieFrame {
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    // Unit travel direction.
    Ogre::Vector3 m_direction = Ogre::Vector3::ZERO;
    float m_speed = 0.0f;
    // Relative to the path's own orientation (the travel direction, level across).
    Ogre::Quaternion m_relativeLookRotation = Ogre::Quaternion::ZERO;
    Ogre::Quaternion m_absoluteLookRotation = Ogre::Quaternion::ZERO;
};

// A walkthrough movie in the plan: an ordered list of nodes that the camera passes, each at its
// own time, along cubic curves shaped by the nodes' headings and speeds. The track is an auxiliary
// product of its structure; its placement stays at identity and its nodes are in the structure's
// coordinates. Index edits ignore an index out of range.
class CMovieTrack : public CProduct {
public:
    using Nodes = std::vector<CNamedMovieNode>;

    CMovieTrack(CSpatialStructure* parent, bool newGuid);
    ~CMovieTrack() override;

    // Raw form magic: the bytes "RTVM" read as a little-endian 32-bit number.
    static constexpr uint32_t kRawMagic = 0x4D565452;
    static constexpr size_t kRawHeaderSize = 16;
    static constexpr size_t kRawNodeSize = 48;

    // A new track in the structure with one node at the position, named "Movie Track N" after the
    // first number the site does not use yet. Not inserted into the structure.
    static CObjPointer<CMovieTrack> createMovieTrack(CSpatialStructure* structure, const Ogre::Vector3& position,
                                                     float heading);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The product record, whether the path loops, the movie camera and the nodes in order.
    void serialize(CRootSerializer& serializer) override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    bool hasHandles() const override { return true; }
    void afterInsertEvent(CViewResourcer* view) override;
    void setupViewContextEvent(CViewContext* context) override;
    // The bound of the plan curve, with room for the handles.
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                       CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    // With `keepLevel` a moved free-look handle changes the pitch as well as the heading of the
    // look; without, only the heading.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view, bool changePitch) override;
    int moveXYControlTo(int handle, const CXPoint& point, bool changePitch);

    // Handles 0-2 are the product's; node i has 3 + 4i (position), 4 + 4i (forward velocity),
    // 5 + 4i (free look) and 6 + 4i (backward velocity).
    static bool isPositionHandle(int handle) { return handle >= 3 && (handle - 3) % 4 == 0; }
    static bool isFreeLookHandle(int handle) { return handle >= 3 && (handle - 3) % 4 == 2; }
    int getSelectedNode() const { return m_selectedNode; }
    void setSelectedNode(int index) { m_selectedNode = index; }
    // The plan length of a unit handle for a plan or elevation context.
    void updateBaseLeverLength(const CViewContext* context);
    float getBaseLeverLength() const { return m_baseLeverLength; }

    // Node access by index: out of range gives zero values or does nothing.
    CXPoint getPositionControlPoint(int index) const;
    // Keeps the node's height.
    void setPositionControlPoint(int index, const CXPoint& point);
    CXPoint getVelocityControlPoint(int index) const;
    CXPoint getBackwardVelocityControlPoint(int index) const;
    // Where the forward handle would stand for a path that runs smoothly through the node.
    CXPoint getNaturalVelocityControlPoint(int index) const;
    void setVelocityControlPoint(int index, const CXPoint& point);
    void setBackwardVelocityControlPoint(int index, const CXPoint& point);
    CXPoint getFreeLookControlPoint(int index) const;
    void setFreeLookControlPoint(int index, const CXPoint& point, bool keepPitch);
    std::string getNodeCustomName(int index) const;
    // The custom name, else "Movie Camera N" counted from 1.
    std::string getNodeName(int index) const;
    // 0 before the first node, the total time past the last.
    float getTimeForNode(int index) const;

    // The raw form of the path: a 16-byte header (magic, node count, timing, closed), the nodes
    // in their 48-byte layout, then each node's name with a terminating zero.
    size_t getBufferLengthForRawMemorySerialization() const;
    // False when the buffer is null or too short.
    bool serializeToRawMemory(void* buffer, size_t length) const;
    // False, leaving the track as it was, for a buffer that is not a whole raw form.
    bool deserializeFromRawMemory(const void* buffer, size_t length);

    // Whoever changes nodes through this list runs `trajectoryChanged` afterwards.
    Nodes& getNodes() { return m_nodes; }
    const Nodes& getNodes() const { return m_nodes; }
    int getNodesCount() const { return static_cast<int>(m_nodes.size()); }
    const AdditionalCameraParameters& getCameraParameters() const { return m_cameraParameters; }
    void setCameraParameters(const AdditionalCameraParameters& parameters) { m_cameraParameters = parameters; }
    // With timing, nodes with a fixed duration keep it; without, every duration is computed.
    bool hasTiming() const { return m_timing; }
    void setTiming(bool timing);
    // A closed path returns from the last node to the first, and the movie lasts that segment too.
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed);

    // Recomputes the durations and times of the nodes and the plan curve, and lets the project
    // know that the track changed.
    void trajectoryChanged();
    float getTotalTime() const;
    // The index of the node whose segment holds `t`; the node count when no segment does.
    size_t getNodeSegmentForTime(float t) const;
    // The camera at time `t`, limited to 0..total time; false, with a zeroed frame, without nodes.
    bool getFrameForTime(float t, MovieFrame& frame) const;

    // A new node in the middle of the segment that ends at `where` (the end of the list appends);
    // at the open ends of a path, where there is no such segment, the new node stands one unit
    // beyond the end node along its heading.
    void insertNodeBeforeThis(Nodes::iterator where);
    // Refuses to remove the only node.
    void deleteNode(Nodes::iterator where);

    // Edits by node index. A position that is not finite, and a rotation that cannot be
    // normalised, are refused.
    void setPosition(int index, const Ogre::Vector3& position);
    void addNodeBefore(int index);
    void addNodeAfter(int index);
    // Stores the rotation normalised; the timing does not depend on it and is left alone.
    void setRelativeLookRotation(int index, const Ogre::Quaternion& rotation);
    void deleteNode(int index);

    // The plan curve as the last `trajectoryChanged` left it, with the lowest and highest camera
    // heights along it.
    const std::shared_ptr<CXBezierPath>& getTrajectory2DRep() const { return m_trajectory; }
    float getLowestHeight() const { return m_lowestHeight; }
    float getHighestHeight() const { return m_highestHeight; }
    // The plan projection of the camera's curve: one cubic curve per segment, the closing one
    // included when `closed`; the heights span the z of the nodes it passes.
    static std::shared_ptr<CXBezierPath> createTrajectory2DRep(const Nodes& nodes, bool closed, float& lowestHeight,
                                                               float& highestHeight);

private:
    bool isValidIndex(int index) const { return index >= 0 && index < getNodesCount(); }
    void setVelocityControlPoint(int index, const CXPoint& point, bool backward);
    // The index of the last node that starts a segment.
    size_t getLastSegment() const;
    // The camera at `t` on the segment that starts at node `segment`.
    void getFrameForSegment(size_t segment, float t, MovieFrame& frame) const;

    Nodes m_nodes;
    bool m_timing = false;
    bool m_closed = false;
    std::shared_ptr<CXBezierPath> m_trajectory;
    float m_lowestHeight = 0.0f;
    float m_highestHeight = 0.0f;
    // Successive lookups mostly move forward in time, so they start where the last one ended.
    mutable size_t m_cachedSegment = 0;
    int m_selectedNode = -1;
    float m_baseLeverLength = 1.0f;
    AdditionalCameraParameters m_cameraParameters;
};

} // namespace zelkcore
