// The Lights tab's location box: its check box shows and hides the project's compass and its
// dial sets the project's north, one undo step each; a project without a compass offers no box
// to check and changes nothing.
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Inspector/ICompassController.h"
#include "UI/Qt/Pages/IPGeoInfoController.h"

#include <QCheckBox>
#include <QTest>

namespace quillotest {
namespace {

using namespace zelkcore;

class GeoInfoBox : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The box asks this source for the project when a control is used, while updateControls
        // only shows the project it is given.
        m_box.setProjectSource([this] { return m_test.project.get(); });
        m_box.updateControls(m_test.project.get());
    }
    // Declared before the box and so destroyed after it, because the box's project source reads
    // it.
    CommandsTestProject m_test;
    quillo::IPGeoInfoController m_box;
};

TEST_F(GeoInfoBox, theCheckBoxHidesTheCompassAndTheDialTurnsTheNorthEachOneStep) {
    CProject& project = *m_test.project;
    ASSERT_NE(project.getCompass(), nullptr);
    QCheckBox* check = m_box.showCompassBox();
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(check->isChecked());
    const std::string before = xmlOf(project);

    m_box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_box));
    // Eight pixels from the left edge hits the indicator, not the empty space beside the label.
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(8, check->height() / 2));
    // Ends the undo pass here, so the visibility and the north become two steps instead of one.
    m_test.endPass();
    EXPECT_FALSE(project.getCompass()->isVisible());
    EXPECT_STREQ(m_test.stack().undoActionName(), "Change Compass Visibility");
    m_box.updateControls(&project);
    EXPECT_FALSE(check->isChecked());

    // Turns the dial from code and then calls the handler that carries its angle to the project,
    // in place of dragging it with the mouse.
    m_box.compass()->setAbsoluteAngle(0.5f);
    m_box.setWorldOrientationAngle();
    m_test.endPass();
    EXPECT_FLOAT_EQ(project.getWorldOrientationAngle(), 0.5f);
    m_box.updateControls(&project);
    EXPECT_FLOAT_EQ(m_box.compass()->getAbsoluteAngle(), 0.5f);

    // Steps come back in reverse order: the first undo returns the north to 0, the second shows
    // the compass again, and then the stack is empty.
    m_test.stack().undo();
    EXPECT_FLOAT_EQ(project.getWorldOrientationAngle(), 0.0f);
    m_test.stack().undo();
    EXPECT_TRUE(project.getCompass()->isVisible());
    EXPECT_FALSE(m_test.stack().canUndo());
    EXPECT_EQ(xmlOf(project), before);
}

TEST_F(GeoInfoBox, aLongCityIsCutAtItsEndWithTheWholeNameAsTooltip) {
    const QString city = QString::fromUtf8("Odessa (Ukraine/Odes\xE2\x80\x99ka Oblast) and a long tail of words");
    m_test.project->setNearestCity(city.toStdString());
    m_box.updateControls(m_test.project.get());
    // Too narrow for the long name, which forces the button to cut it.
    m_box.resize(260, 160);
    m_box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_box));
    quillo::IElidedTextButton* button = m_box.locationButton();
    EXPECT_LE(button->width(), m_box.width()) << "a long name never widens the box";
    const QString shown = button->text();
    // 0x2026 is the ellipsis character. Chopping off that one character has to leave a prefix of
    // the city, which shows that the cut is at the end and not in the middle.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(city.startsWith(shown.chopped(1))) << "the beginning of the name stays: " << shown.toStdString();
    // The full name stays within reach as tooltip and for screen readers, although the visible
    // text is shorter.
    EXPECT_EQ(button->toolTip(), city);
    EXPECT_EQ(button->accessibleName(), city);

    m_test.project->setNearestCity("Paris (France)");
    m_box.updateControls(m_test.project.get());
    EXPECT_EQ(button->text().toStdString(), "Paris (France)") << "a name that fits is whole";
}

TEST_F(GeoInfoBox, aProjectWithoutACompassOffersNoBoxAndChangesNothing) {
    CProject& project = *m_test.project;
    CCompass* compass = project.getCompass();
    ASSERT_NE(compass, nullptr);
    project.getSite()->removeProduct(compass);
    ASSERT_EQ(project.getCompass(), nullptr);
    m_box.updateControls(&project);
    QCheckBox* check = m_box.showCompassBox();
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(check->isChecked());
    // A disabled box takes no mouse click, so the check is set from code and the handler called
    // directly. The handler must then find no compass, record no undo step and set the box back.
    check->setChecked(true);
    m_box.showCompassCheck();
    m_test.endPass();
    EXPECT_FALSE(m_test.stack().canUndo());
    EXPECT_FALSE(check->isChecked()) << "the box shows the project again";
    // The north needs no compass.
    EXPECT_TRUE(m_box.compass()->isEnabled());

    // Null stands for no open project: even the dial, which works without a compass, is off then.
    m_box.updateControls(nullptr);
    EXPECT_FALSE(m_box.compass()->isEnabled());
    EXPECT_FALSE(check->isEnabled());
}

} // namespace
} // namespace quillotest
