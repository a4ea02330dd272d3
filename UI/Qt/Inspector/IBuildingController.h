#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"

#include <array>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace zelkcore {
class CBuildingInfoCollectorVisitor;
} // namespace zelkcore

namespace quillo {

class IBuildingView;
class IStepper;

// The Building tab's pane: the storeys as a stack of plan cards in which a click makes a storey
// current, the building's elevation, the foundation's and the slab's thickness and the current
// storey's height, and the storey and roof operations. Every change goes through the document's
// interface controller, which owns the rules of what is possible.
class IBuildingController : public IInspectorSubview {
public:
    // The tags of the picture's context menu.
    enum Tag {
        kInsertStoreyAbove = 0,
        kInsertStoreyBelow = 1,
        kMarkAsGround = 2,
        kAddRoofAbove = 3,
        kRemoveRoofAbove = 4,
        kAddRoofOnCurrent = 5,
        kRemoveRoofOnCurrent = 6,
        kDeleteStorey = 7,
    };
    static constexpr int kPictureHeight = 250;

    explicit IBuildingController(QWidget* parent = nullptr);
    ~IBuildingController() override;

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;

    // The plans' bounds grown symmetrically about their centre to at least 5 by 4 model units.
    static zelkcore::CXRect grownBounds(const zelkcore::CXRect& bounds);
    // The number by which the building finds the storey at `index` of the stack: its own level.
    // Without the levels, its distance from the ground storey; none (false) for no such storey.
    static bool storeyNumberForIndex(const zelkcore::CBuildingInfoCollectorVisitor& collector, int index, int* number);
    // Enables and shows a menu item by its tag; false when it is disabled.
    bool validateMenuItem(QAction* item) const;

    // --- Actions ---
    void addStoreyAbove();
    void addStoreyBelow();
    void markStoreyAsGround();
    void deleteStorey();
    void addRoofAbove();
    void removeRoofAbove();
    void addRoofOnCurrent();
    void removeRoofOnCurrent();
    void buildingViewClicked();
    void buildingElevationChanged(QWidget* sender);
    void foundationHeightChanged(QWidget* sender);
    void slabHeightChanged(QWidget* sender);
    void storeyHeightChanged(QWidget* sender);

    IBuildingView* buildingView() const { return m_buildingView; }
    QScrollArea* pictureScrollArea() const { return m_scrollArea; }
    QMenu* contextMenu() const { return m_menu; }

private:
    bool sendLength(zelkcore::EMultiIdentification group, zelkcore::EPropertyKey key, QWidget* sender);
    bool loftAbove() const;
    bool loftCurrent() const;

    IBuildingView* m_buildingView = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QLineEdit* m_buildingElevation = nullptr;
    IStepper* m_buildingElevationStepper = nullptr;
    QLineEdit* m_foundationHeight = nullptr;
    IStepper* m_foundationHeightStepper = nullptr;
    QPushButton* m_addStoreyAboveButton = nullptr;
    QPushButton* m_addStoreyBelowButton = nullptr;
    QPushButton* m_markStoreyAsGroundButton = nullptr;
    QPushButton* m_addRoofAboveButton = nullptr;
    QPushButton* m_deleteRoofAboveButton = nullptr;
    QPushButton* m_addRoofOnCurrentButton = nullptr;
    QPushButton* m_deleteRoofOnCurrentButton = nullptr;
    QPushButton* m_deleteStoreyButton = nullptr;
    QLineEdit* m_slabHeight = nullptr;
    IStepper* m_slabHeightStepper = nullptr;
    QLineEdit* m_storeyHeight = nullptr;
    IStepper* m_storeyHeightStepper = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace quillo
