// The inspector's pages for floors and ceilings, slab openings with their stairs, and wall panels
// in a document window: what they show and disable, what they send, and that an edit through a
// page is one undo step that the saved document follows.
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Rooms/CStairs.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Library/MeshOutlineFixtures.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Pages/IPPanelController.h"
#include "UI/Qt/Pages/IPSlabController.h"
#include "UI/Qt/Pages/IPSlabOpeningController.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IPPanelController;
using quillo::IPSlabController;
using quillo::IPSlabOpeningController;

constexpr int kPanelTag = 2, kSlabTag = 4, kSlabOpeningTag = 5;

class InspectorSlabPages : public ObjectPagesTest {
protected:
    CObjPointer<CRoomSlab> addSlab(ERoomSlabType type, CXPoint at, float thickness = 0.2f) {
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(CXRect(0, 0, 2, 3));
        CObjPointer<CRoomSlab> slab =
            CRoomSlab::createSlabFromShape(m_storey, type, Ogre::Vector3(at.x, at.y, 0), shape);
        slab->setThickness(thickness);
        m_storey->addProduct(slab.get());
        return slab;
    }
    void refreshAll() {
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        // The stairs fit their opening on the first update.
        saved(*m_window);
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
    }
    static std::string noteOf(const CRoomSlab& slab) {
        std::string text = slab.getCaptionText()->getAttributedString().getUTF8string();
        // Without the area's placeholder at its end.
        const std::string placeholder = CRoomSlab::AreaPlaceholderUtf8;
        if (text.size() >= placeholder.size() && text.compare(text.size() - placeholder.size(), placeholder.size(),
                                                               placeholder) == 0)
            text.resize(text.size() - placeholder.size());
        return text;
    }
    static void setNote(CRoomSlab& slab, const std::string& text, float size) {
        CXTextAttributes attributes = slab.getDefTextAttributes();
        attributes.setFontSize(size);
        CXAttributedString note(text, attributes);
        slab.fixUserNote(note);
        slab.getText()->setAttributedString(note);
        slab.onTextChanged();
    }
};

// A floor's typed note is one step and shows in its plan caption; a single note keeps its
// formatting, the notes of two floors take the project's default text attributes.
TEST_F(InspectorSlabPages, theFloorsNoteShowsInItsCaption) {
    CObjPointer<CRoomSlab> floor = addSlab(ERST_Floor, {0, 0});
    CObjPointer<CRoomSlab> other = addSlab(ERST_Floor, {4, 0});
    floor->setLabelMode(3);
    setNote(*floor, "Room", 31.0f);
    setNote(*other, "Hall", 40.0f);
    refreshAll();
    select({floor.get()});
    auto* page = dynamic_cast<IPSlabController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr) << "a floor shows the slabs page";
    auto* note = child<QLineEdit>(page, "SlabNote");
    EXPECT_EQ(note->text(), "Room");
    expectOneStep([&] { typeInto(note, "Kitchen"); },
                  [&] {
                      EXPECT_EQ(noteOf(*floor), "Kitchen");
                      EXPECT_NE(floor->getFormattedText()->getAttributedString().getUTF8string().find("Kitchen"),
                                std::string::npos)
                          << "the plan's caption";
                      EXPECT_FLOAT_EQ(floor->getCaptionText()->getAttributedString().getFontSize(0), 31.0f)
                          << "a single note keeps its formatting";
                  });

    select({floor.get(), other.get()});
    EXPECT_TRUE(note->text().isEmpty()) << "the notes differ";
    typeInto(note, "Bath");
    EXPECT_EQ(noteOf(*floor), "Bath");
    EXPECT_EQ(noteOf(*other), "Bath");
    const CXTextAttributes* defaults = m_project->getDefaultTextAttributes();
    const float size = defaults ? defaults->getFontSize() : CXTextAttributes().getFontSize();
    ASSERT_NE(size, 40.0f);
    EXPECT_FLOAT_EQ(other->getCaptionText()->getAttributedString().getFontSize(0), size);
}

// A floor and a ceiling show picture 1 and the floor's label mode; a ceiling alone disables the
// label controls; an automatic slab keeps only its elevation editable.
TEST_F(InspectorSlabPages, picturesLabelsAndAutomaticSlabs) {
    CObjPointer<CRoomSlab> floor = addSlab(ERST_Floor, {0, 0});
    CObjPointer<CRoomSlab> ceiling = addSlab(ERST_Ceiling, {4, 0});
    floor->setLabelMode(2);
    refreshAll();
    select({floor.get(), ceiling.get()});
    auto* page = dynamic_cast<IPSlabController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pictureIndex(), 1);
    EXPECT_EQ(page->illustration()->property("quilloPicture").toString(), "inspector_floor_convex_pict");
    EXPECT_EQ(child<QLabel>(page, "SlabLabelE")->pos(), QPoint(209, 71));
    auto* mode = child<QComboBox>(page, "SlabLabelMode");
    EXPECT_EQ(mode->currentData().toInt(), 2) << "ceilings have no label";

    select({ceiling.get()});
    EXPECT_EQ(page->pictureIndex(), 3);
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(page, "SlabNote")->isEnabled());

    floor->setOptionFlags(floor->getOptionFlags() | CRoomSlab::OF_AutomaticSlab);
    select({floor.get()});
    for (const char* name : {"SlabWidth", "SlabDepth"})
        EXPECT_FALSE(child<QLineEdit>(page, name)->isEnabled()) << name;
    for (const char* name : {"SlabSizeLock", "SlabGeometryLock", "SlabKeepProportions"})
        EXPECT_FALSE(child<QCheckBox>(page, name)->isEnabled()) << name;
    for (const char* name : {"SlabFlipX", "SlabFlipY", "SlabFlipSides"})
        EXPECT_FALSE(child<QPushButton>(page, name)->isEnabled()) << name;
    EXPECT_TRUE(child<QLineEdit>(page, "SlabElevation")->isEnabled());
}

// A panel of negative thickness shows the niche; a typed positive thickness makes it a panel
// again in one step; its size lock sends 7 or 2.
TEST_F(InspectorSlabPages, aNicheBecomesAPanel) {
    CObjPointer<CWall> wall = addWall({0, 0}, {6, 0});
    CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(m_storey, 1.0f,
                                                                     wall->getPlacement().LVtoGV(Ogre::Vector3(1, 0, 0.5f)),
                                                                     -0.1f);
    ASSERT_TRUE(panel);
    panel->orientTo(wall->getDirection());
    m_storey->addProduct(panel.get());
    wall->setPanelLinked(panel.get(), true);
    refreshAll();
    auto* page = installRecording<IPPanelController>(kPanelTag);
    select({panel.get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), page);
    EXPECT_EQ(page->illustration()->property("quilloPicture").toString(), "inspector_niche_pict");
    EXPECT_EQ(child<QLabel>(page, "PanelLabelT")->pos(), QPoint(158, 22));
    expectOneStep([&] { typeInto(child<QLineEdit>(page, "PanelThickness"), lengthText(0.1)); },
                  [&] {
                      EXPECT_NEAR(panel->getThickness(), 0.1f, 1e-4f);
                      EXPECT_EQ(page->illustration()->property("quilloPicture").toString(),
                                "inspector_wall_panel_pict");
                  });
    page->sent.clear();
    auto* lock = child<QCheckBox>(page, "PanelSizeLock");
    click(lock);
    click(lock);
    ASSERT_EQ(page->sent.size(), 2u);
    EXPECT_EQ(page->sent[0].group, 34);
    EXPECT_EQ(page->sent[0].value + page->sent[1].value, 9.0) << "7 set, 2 cleared";
}

// Stairs in a slab opening: their fields are the stairs', and a typed handrail height goes to the
// stairs through the opening in one step. Locking the opening locks them too, as the model has
// it, and then every field is off.
TEST_F(InspectorSlabPages, stairsThroughTheirOpening) {
    writeMeshFile("object-pages-flight.mesh", boxData({-0.4f, -0.4f, -1}, {0.4f, 0.4f, 0}), true);
    CObjPointer<CSlabOpening> opening = CSlabOpening::createOpeningWithFilling(
        m_storey, ECI_Stairs, "object-pages-flight.mesh", CPlacement(), std::string(), 0.01f, false);
    ASSERT_TRUE(opening && !opening->getFillings().empty());
    opening->moveTo(Ogre::Vector3(2, 2, m_storey->getHeight()), false);
    std::shared_ptr<CXBezierPath> shape = opening->getShape(PLAN_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
    m_storey->addProduct(opening.get());
    opening->invalidateModel();
    auto* stairs = static_cast<CStairs*>(opening->getFillings().front().get());
    refreshAll();
    auto* page = installRecording<IPSlabOpeningController>(kSlabOpeningTag);
    select({opening.get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), page);
    auto* handrail = child<QLineEdit>(page, "StairsHandrailHeight");
    ASSERT_TRUE(handrail->isEnabled());
    expectOneStep([&] { typeInto(handrail, lengthText(0.5)); },
                  [&] { EXPECT_NEAR(stairs->getHandrailHeight(), 0.5f, 1e-4f); });
    ASSERT_FALSE(page->sent.empty());
    EXPECT_EQ(page->sent[0], (SentValue{1004, 100, 0.5, {}}));

    opening->setLocked(true);
    select({opening.get()});
    EXPECT_FALSE(child<QLineEdit>(page, "SlabOpeningWidth")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(page, "SlabOpeningFlipX")->isEnabled());
    EXPECT_FALSE(handrail->isEnabled()) << "the stairs share their opening's lock";
}

} // namespace
} // namespace quillotest
