/*
 * Gives tests of the inspector's pages a live window, model objects to select and a check for undo
 * steps. SetUp opens the window and fetches project, storey and inspector; a test then installs a
 * recording page, adds walls, openings or furniture, selects them and works a control as a user
 * would. The recording page notes a value and passes it on, so what a control sent can be compared
 * with what the document became. Refreshes travel through Qt's event queue, so the helpers call
 * settle() before anything is read.
 */
#pragma once
// A document window with the inspector's Object tab shown, the products its pages edit, and a
// page of each kind that records every value it sends before the document takes it.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Pages/IPProductController.h"
#include "UI/Qt/App/MyDocument.h"

#include "Core/Commands/Command/CCommands.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace quillotest {

// One value a page sent: group, key and value.
struct SentValue {
    int group;
    unsigned key;
    double value;
    std::string text;
    // Values may start as floats and be widened to double, where 0.1f becomes about 0.10000000149,
    // so they match within 1e-4. The text takes no part, so a test of a string value reads `text`
    // itself.
    bool operator==(const SentValue& other) const {
        return group == other.group && key == other.key && std::abs(value - other.value) < 1e-4;
    }
};

// Lets a failed comparison print readable values. The key is split into its lower and upper 16
// bits: 0x00020005 prints as 5+2.
inline std::ostream& operator<<(std::ostream& out, const SentValue& sent) {
    return out << "(" << sent.group << ", " << (sent.key & 0xFFFF) << "+" << (sent.key >> 16) << ", " << sent.value
               << ")";
}

// A page that notes every value before the document gets it.
template <class Page> class Recording : public Page {
public:
    using Page::Page;
    std::vector<SentValue> sent;

    bool forMultiProductsSetIntValue(zelkcore::EMultiIdentification group, int value,
                                     zelkcore::EPropertyKey key) override {
        // Noted before the call, so the value is recorded even if the page refuses it. The page's
        // own result is returned unchanged.
        sent.push_back({int(group), key, double(value), {}});
        return Page::forMultiProductsSetIntValue(group, value, key);
    }
    bool forMultiProductsSetFloatValue(zelkcore::EMultiIdentification group, float value,
                                       zelkcore::EPropertyKey key) override {
        sent.push_back({int(group), key, double(value), {}});
        return Page::forMultiProductsSetFloatValue(group, value, key);
    }
    bool forMultiProductsSetStringValue(zelkcore::EMultiIdentification group, const char* value,
                                        zelkcore::EPropertyKey key) override {
        // A std::string cannot be built from a null pointer, so null is noted as empty text, while
        // the page still gets the original pointer. The number is 0 for strings.
        sent.push_back({int(group), key, 0.0, value ? value : ""});
        return Page::forMultiProductsSetStringValue(group, value, key);
    }
};

// A model item of a unit box, so that furniture has sizes to change.
class PageUnitBox : public zelkcore::CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

class ObjectPagesTest : public PlanWindowTest {
protected:
    // The base class has to be set up before a window can be opened. The window must be active
    // because typeInto gives fields the keyboard focus, and the inspector must be visible with its
    // properties tab chosen before pages are exchanged.
    void SetUp() override {
        PlanWindowTest::SetUp();
        m_window = openWindow();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        m_window->setInspectorVisible(true);
        m_project = m_window->getProject();
        m_storey = m_project->getCurrentBuildingStorey();
        m_inspector = m_window->getEmbeddedInspector();
        ASSERT_NE(m_inspector, nullptr);
        m_inspector->switchToPropertiesTab();
    }
    void TearDown() override {
        // m_window is still null if SetUp stopped before opening it. The undo steps are dropped
        // while the window and its document still exist.
        if (m_window)
            m_window->getDocument()->undoStack()->removeAllActions();
        PlanWindowTest::TearDown();
    }

    // Puts a recording page of the kind in the place of the Object tab's sub-page `tag`.
    template <class Page> Recording<Page>* installRecording(int tag) {
        // The page is handed to the product controller; the returned pointer is there to read
        // `sent` and find the page's controls.
        auto* page = new Recording<Page>;
        m_inspector->productController()->replaceSubPage(tag, page);
        settle();
        return page;
    }

    zelkcore::CObjPointer<zelkcore::CWall> addWall(zelkcore::CXPoint from, zelkcore::CXPoint to) {
        using namespace zelkcore;
        CObjPointer<CWall> wall = CWall::createEmptyWall(m_storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, 0.2f);
        // createEmptyWall is given only the start point, so the far end is moved to `to` before
        // the plan drawing is built from the wall's final shape.
        wall->moveXYControlTo(2, to, false);
        wall->createRepresentation(PLAN_VIEW, 0.01f);
        wall->updatePlanViewRepresentation();
        m_storey->addProduct(wall.get());
        // Comes after addProduct, so that the joints worked out anew include this wall.
        m_storey->invalidateWallConnections(EWT_StoreyWall);
        return wall;
    }
    // A door or window (or an empty opening) 1 wide and `height` high at `x` along the wall.
    zelkcore::CObjPointer<zelkcore::COpening> addOpening(const zelkcore::CObjPointer<zelkcore::CWall>& wall, float x,
                                                         zelkcore::EClassIdentification filling, float height = 2.0f) {
        using namespace zelkcore;
        // Turns a distance along the wall into a point of the model. For a wall whose placement is
        // at (2, 0) and runs along the x axis, x = 1.5 gives (3.5, 0).
        const Ogre::Vector3 at = wall->getPlacement().LVtoGV(Ogre::Vector3(x, 0.0f, 0.0f));
        CObjPointer<COpening> opening;
        // An empty opening gets its position when it is made; one with a filling is made at the
        // default placement and moved afterwards.
        if (filling == ECI_Opening) {
            opening = COpening::createEmptyOpening(m_storey, 1.0f, at, wall->getThickness());
        } else {
            CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
                m_storey, filling, "missing.mesh", CPlacement(), std::string(), 1.0f, true);
            // The cast is unchecked, so `filling` must be a kind, such as a door or window, for
            // which the call makes a COpening.
            opening = CObjPointer<COpening>(static_cast<COpening*>(made.get()));
            opening->moveTo(at, false);
        }
        opening->orientTo(wall->getDirection());
        std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
        // Replaces the outline it was created with, so the opening is 1 wide and `height` high
        // whatever its kind. The drawing and the model are refreshed after this, since they depend
        // on the outline.
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, height));
        opening->updateRepresentation(PLAN_VIEW);
        opening->invalidateModel();
        m_storey->addProduct(opening.get());
        wall->setPanelLinked(opening.get(), true);
        return opening;
    }
    zelkcore::CObjPointer<zelkcore::CFurniture> addChair(const Ogre::Vector3& at) {
        using namespace zelkcore;
        CObjPointer<CFurniture> chair(new CFurniture(m_storey, true));
        // The unit box gives the chair an extent of 1 on each axis; without an item there would be
        // no size for a page to change.
        chair->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new PageUnitBox), 0);
        chair->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
        chair->invalidateModel();
        chair->moveTo(at, false);
        m_storey->addProduct(chair.get());
        return chair;
    }

    // Handling one event can queue another, so the queue is run several times. The fixed count
    // makes it end even if events keep coming.
    void settle() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // The products selected, as a click in the plan leaves them, and the interface refreshed.
    void select(const std::vector<zelkcore::CProduct*>& products) {
        // Clearing first makes the selection exactly `products`; an empty list leaves nothing
        // selected.
        zelkcore::CSelection* selection = m_project->getSelection();
        selection->deselectAll();
        for (zelkcore::CProduct* product : products)
            selection->selectProduct(zelkcore::CObjPointer<zelkcore::CProduct>(product));
        m_project->getUIController()->updateUserInterface(true, false);
        settle();
        // Closed after the refresh, so that whatever selecting recorded does not join the step of
        // the next edit.
        stack()->closeImplicitGroup();
    }
    zelkcore::CUndoStack* stack() { return m_window->getDocument()->undoStack(); }
    // A length in the project's unit, as the user types it.
    QString lengthText(double metres) const {
        return QString::fromStdString(zelkcore::CMetrics::toMetricStr(metres, m_project->getDefaultMetricIndex(),
                                                                        zelkcore::DEFAULT_PRECISION,
                                                                        zelkcore::NO_METRIC_FLAGS));
    }
    // Gaining the focus may change a field's text or selection, so events are settled before
    // selectAll. The typed text then replaces the old one and Return commits it. A failed ASSERT
    // leaves only this helper, not the calling test.
    void typeInto(QLineEdit* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        settle();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        // Clicks near the left edge, where a check box has its indicator; the middle of a wide
        // check box can lie beyond its label, where a click does nothing.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        settle();
    }
    // The edit must be one undo step: undone, the document is the one before it, redone the one
    // after it. `check` looks at the result after the edit and after the redo.
    void expectOneStep(const std::function<void()>& edit, const std::function<void()>& check) {
        // Earlier steps are closed and dropped, so canUndo later speaks of this edit alone.
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
        const std::string before = saved(*m_window);
        edit();
        settle();
        stack()->closeImplicitGroup();
        check();
        const std::string after = saved(*m_window);
        // Without this, an edit that did nothing would pass the comparison after the undo.
        EXPECT_NE(before, after) << "the edit changed the document";
        ASSERT_TRUE(stack()->canUndo());
        stack()->undo();
        settle();
        // If anything is left to undo after one undo, the edit was recorded as several steps.
        EXPECT_FALSE(stack()->canUndo()) << "one step";
        EXPECT_EQ(saved(*m_window), before) << firstDifference(saved(*m_window), before);
        stack()->redo();
        settle();
        EXPECT_EQ(saved(*m_window), after) << firstDifference(saved(*m_window), after);
        check();
    }
    template <class W> W* child(QWidget* page, const char* name) {
        W* found = page->findChild<W*>(name);
        // Only notes the failure and still returns null, so a caller must check the pointer before
        // using it; typeInto and click do so themselves.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    quillo::IMainWindow* m_window = nullptr;
    zelkcore::CProject* m_project = nullptr;
    zelkcore::CBuildingStorey* m_storey = nullptr;
    quillo::IInspectorController* m_inspector = nullptr;
};

} // namespace quillotest
