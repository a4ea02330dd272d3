// The inspector's building block page in a document window: its glue settings reach blocks and
// not groups, a locked block disables every control, and a typed pitch tilts the block in one step.
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Pages/IPBuildingBlockController.h"

#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IPBuildingBlockController;

constexpr int kBlockTag = 6;

class InspectorBlockPage : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        m_block = CPathBasedBlock::createEmptyBlock(m_storey, 1.0f, Ogre::Vector3(1, 1, 0), false);
        ASSERT_TRUE(m_block);
        m_storey->insertProduct(m_block.get(), nullptr);
        auto path = std::make_shared<CXBezierPath>();
        path->moveToPoint(CXPoint(1, 1));
        path->lineToPoint(CXPoint(3, 1));
        path->lineToPoint(CXPoint(3, 2));
        path->lineToPoint(CXPoint(1, 2));
        path->closePath();
        m_block->rebuildShapeFromGShape(path);
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        saved(*m_window);
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
        m_page = installRecording<IPBuildingBlockController>(kBlockTag);
    }
    CObjPointer<CPathBasedBlock> m_block;
    quillotest::Recording<IPBuildingBlockController>* m_page = nullptr;
};

// The glue switch and a side go to group 1001 (blocks and furniture, not groups), the side's index
// above bit 16; the geometry lock goes to the blocks alone.
TEST_F(InspectorBlockPage, glueAndLocksSendTheBlocksGroups) {
    select({m_block.get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), m_page);
    auto* glue = child<QCheckBox>(m_page, "BlockGlueEnabled");
    click(glue);
    if (glue->checkState() != Qt::Checked)
        click(glue);
    click(child<QCheckBox>(m_page, "BlockGlueRight"));
    click(child<QCheckBox>(m_page, "BlockGeometryLock"));
    ASSERT_GE(m_page->sent.size(), 3u);
    const size_t n = m_page->sent.size();
    EXPECT_EQ(m_page->sent[0].group, 1001);
    EXPECT_EQ(m_page->sent[0].key, 82u);
    EXPECT_EQ(m_page->sent[n - 2].group, 1001);
    EXPECT_EQ(m_page->sent[n - 2].key, makePropertyKey(82, 4)) << "right is tag 3, index 4";
    EXPECT_EQ(m_page->sent[n - 1].group, 40);
    EXPECT_EQ(m_page->sent[n - 1].key, 81u);
}

// A typed pitch of 15 degrees tilts the block in one undo step.
TEST_F(InspectorBlockPage, aTypedPitchTiltsTheBlock) {
    select({m_block.get()});
    auto* pitch = child<QLineEdit>(m_page, "BlockPitch");
    ASSERT_TRUE(pitch->isEnabled());
    expectOneStep([&] { typeInto(pitch, "15"); },
                  [&] { EXPECT_NEAR(std::fabs(m_block->getPitch()), 15.0f * float(M_PI) / 180.0f, 1e-3f); });
}

// A locked block leaves nothing of the page editable, flips and detail included.
TEST_F(InspectorBlockPage, aLockedBlockDisablesEveryControl) {
    m_block->setLocked(true);
    select({m_block.get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), m_page);
    for (QWidget* control : m_page->findChildren<QWidget*>()) {
        const bool editable = qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control) ||
                              qobject_cast<QAbstractSlider*>(control);
        if (editable) {
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
    }
}

// Ctrl+Z right after a typed pitch takes back the pitch, not the field's typing: the field shows
// the model's value again once the pitch is applied.
TEST_F(InspectorBlockPage, ctrlZAfterATypedPitchUndoesThePitch) {
    select({m_block.get()});
    auto* pitch = child<QLineEdit>(m_page, "BlockPitch");
    stack()->closeImplicitGroup();
    stack()->removeAllActions();
    typeInto(pitch, "15");
    stack()->closeImplicitGroup();
    ASSERT_NEAR(std::fabs(m_block->getPitch()), 15.0f * float(M_PI) / 180.0f, 1e-3f);
    EXPECT_FALSE(pitch->isUndoAvailable()) << pitch->text().toStdString();
    ASSERT_EQ(QApplication::focusWidget(), pitch);
    QTest::keyClick(pitch, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_NEAR(m_block->getPitch(), 0.0f, 1e-5f) << "the document's undo";
}

} // namespace
} // namespace quillotest
