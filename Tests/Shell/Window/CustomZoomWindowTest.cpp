// View > Custom Zoom... in a window that shows only the plan, on a shipped template: the menu
// item opens the zoom box's field with the keyboard in it, also when the window was not the
// active one (an item chosen through the accessibility interface), and the typed percentage
// becomes the plan's zoom.
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/Views/IZoomView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <filesystem>

namespace quillotest {
namespace {

using quillo::IMainWindow;

class CustomZoomWindow : public ShellTest {};

TEST_F(CustomZoomWindow, theMenuItemOpensTheFieldInAPlanOnlyWindowAndTheTypedZoomIsTaken) {
    const std::string path = zelkcore::CXSettings::getApplicationResourcesPath() +
                             "/Content/Content.bundle/Templates/Houses/02_Family House.qlzd";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    quillo::MyDocument* document = m_delegate.newDocumentFromTemplate(path);
    ASSERT_NE(document, nullptr);
    IMainWindow* window = document->getMainWindowController();
    window->resize(1200, 800);
    window->setMainWindowViewMode(IMainWindow::kViewPlan, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::processEvents();
    ASSERT_TRUE(window->isPlan2DViewVisible());
    ASSERT_FALSE(window->is3DViewVisible());

    QAction* item = window->menuAction("viewZoomToCustom");
    ASSERT_NE(item, nullptr);
    window->validateZoomItems();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    quillo::IZoomView* zoom = window->get2DScrollView()->zoomView();
    QLineEdit* field = zoom->customZoomField();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible() && field->hasFocus(); }, 15000))
        << "visible " << field->isVisible() << " zoom box visible " << zoom->isVisible() << " size "
        << field->width() << "x" << field->height();
    EXPECT_GE(field->height(), field->fontMetrics().height()) << "the typed figures can be read";
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "250");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_NEAR(window->getVisible2DView()->getZoom(), 2.5f, 0.01f);
}

} // namespace
} // namespace quillotest
