// The lamp editor on a lamp of a document window: edits reach the lamp only through OK, as one
// undo step; the table's switches act on the selected lights; typed values are checked.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightSourceEditorUtils.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Inspector/ILampComposer.h"
#include "UI/Qt/Inspector/ILampTableView.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAbstractTableModel>
#include <QPushButton>
#include <QStandardItemModel>

#include <cmath>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::ILampComposer;

// Opens the lamp editor on a lamp with three point lights and checks what reaches the lamp, the
// undo history and the table. Most tests open it through edit(), change the editor's working copy
// through the composer or its editor(), and leave through end() with 0 for cancel or 1 for OK. The
// outcome is then read from the lamp itself through lights() and from the history through stack().
// Alerts raised on the way are gathered in m_alerts. The glow and row order tests use no window.
class LampComposerTest : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        m_window = openWindow();
        m_project = m_window->getProject();
        CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
        m_lamp = CFurniture::create(storey, "lampComposerLamp.mesh", "shared_circle.svg", 0.01f, true);
        m_lamp->setCustomName("Triple");
        for (int i = 0; i < 3; ++i) {
            CObjPointer<CLight> light(new CLight);
            light->setType(CLight::ELT_Point);
            // The lights stand at x 0, 0.1 and 0.2 and become rows 0, 1 and 2 of the table.
            light->setPosition(Ogre::Vector3(0.1f * float(i), 0, 0.3f));
            m_lamp->addLight(light.get());
        }
        storey->insertProduct(m_lamp.get(), nullptr);
        // editLights() is given no lamp, so the selection must hold it before a test calls edit().
        m_project->getSelection()->setSelectedProducts({CObjPointer<CProduct>(m_lamp.get())});
        m_project->getUIController()->updateUserInterface(true, true);
        QApplication::processEvents();
        // Clears what building the lamp recorded, so that canUndo() later answers for the editor
        // alone.
        stack().removeAllActions();
        // Each question is recorded and answered with 0. The lambda holds this fixture, so
        // TearDown takes it away before the fixture goes.
        quillo::IAlert::setAnswerer([this](const quillo::IAlertQuestion& q) {
            m_alerts.push_back(q.message + " | " + q.informative);
            return 0;
        });
    }
    void TearDown() override {
        quillo::IAlert::setAnswerer(nullptr);
        // A test may end with its editor still open; it is then left as a cancel while the lamp
        // and window still exist.
        if (ILampComposer* composer = open())
            composer->done(0);
        QApplication::processEvents();
        if (m_window)
            m_window->getDocument()->undoStack()->removeAllActions();
        // The reference to the lamp is dropped before the base fixture takes down the window whose
        // storey holds it.
        m_lamp.reset();
        PlanWindowTest::TearDown();
    }
    // Returns the composer the window has open, or null; it opens none, so it can also show that
    // end() closed one.
    ILampComposer* open() const { return m_window ? m_window->openLampComposer() : nullptr; }
    // A failure to open is only noted here and the result may be null, so callers assert on it
    // before use.
    ILampComposer* edit() {
        EXPECT_TRUE(m_window->editLights());
        QApplication::processEvents();
        return open();
    }
    // The deferred deletions are sent by hand because processEvents() alone need not deliver them.
    // The composer pointer must not be used afterwards.
    void end(ILampComposer* composer, int code) {
        composer->done(code);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CUndoStack& stack() const { return *m_window->getDocument()->undoStack(); }
    const CLightOwner& lights() const { return *m_lamp->asLightOwner(); }
    // Replaces the selection with whole rows. The last column is asked of the model because the
    // number of columns changes with development mode.
    void selectRows(ILampComposer& composer, std::initializer_list<int> rows) {
        QItemSelection selection;
        for (int row : rows)
            selection.select(composer.tableModel()->index(row, 0),
                             composer.tableModel()->index(row, composer.tableModel()->columnCount() - 1));
        composer.lightSources()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }

    quillo::IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    CObjPointer<CFurniture> m_lamp;
    std::vector<std::string> m_alerts;
};

// The picture is one flat colour, so a single pixel stands for all of it after scaling from 4 by 4
// to 64 by 64.
TEST(LampComposerGlow, picturesFromEightAndSixteenBitSourcesTakeTheLuminanceRuleAndGreyIsRefused) {
    QImage rgb(4, 4, QImage::Format_RGB888);
    rgb.fill(QColor(200, 100, 50));
    const QImage eight = ILampComposer::glowPreviewImage(rgb);
    ASSERT_EQ(eight.format(), QImage::Format_RGBA8888);
    ASSERT_EQ(eight.size(), QSize(64, 64));
    // For 200, 100, 50 the weighted sum is 117.6, so l is about 0.461: alpha comes to about 118,
    // red to 92 and blue to 23.
    const double l = std::min(1.0, (0.2125 * 200 + 0.7154 * 100 + 0.0721 * 50) / 255.0);
    const QRgb p = eight.pixel(10, 10);
    EXPECT_NEAR(qAlpha(p), 255.0 * l, 1.0);
    EXPECT_NEAR(qRed(p), 200.0 * l, 1.0);
    EXPECT_NEAR(qBlue(p), 50.0 * l, 1.0);

    // Sixteen bits a sample give the same picture as eight, not colours read from the wrong bytes.
    const QImage sixteen = ILampComposer::glowPreviewImage(rgb.convertToFormat(QImage::Format_RGBX64));
    ASSERT_FALSE(sixteen.isNull());
    EXPECT_NEAR(qRed(sixteen.pixel(10, 10)), qRed(p), 1.0);
    EXPECT_NEAR(qAlpha(sixteen.pixel(10, 10)), qAlpha(p), 1.0);
    QImage withAlpha(4, 4, QImage::Format_RGBA64);
    withAlpha.fill(QColor(10, 20, 30, 128));
    // Here the colours are not scaled either: green stays 20, where multiplying by the alpha would
    // give about 10.
    const QImage own = ILampComposer::glowPreviewImage(withAlpha);
    EXPECT_NEAR(qAlpha(own.pixel(3, 3)), 128, 1.0) << "a picture with alpha keeps its own";
    EXPECT_NEAR(qGreen(own.pixel(3, 3)), 20, 1.0);

    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(Qt::gray);
    // Both a format without colour and an image without pixels give a null picture.
    EXPECT_TRUE(ILampComposer::glowPreviewImage(grey).isNull());
    EXPECT_TRUE(ILampComposer::glowPreviewImage(QImage()).isNull());
}

TEST(LampComposerTable, selectionIndicesAreTheSelectedRowsInAscendingOrder) {
    QStandardItemModel model(10, 2);
    quillo::ILampTableView table;
    // With no model set there is nothing to select from, and the answer is an empty list.
    EXPECT_TRUE(quillo::getSelectionIndices(&table).empty());
    table.setModel(&model);
    for (int row : {9, 2, 5})
        table.selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(quillo::getSelectionIndices(&table), (std::vector<unsigned long>{2, 5, 9}));
}

// The first round edits and adds a light but cancels; the second changes one light and confirms,
// and its single step is undone.
TEST_F(LampComposerTest, cancelLeavesTheLampAndTheUndoHistoryAloneAndOkAddsOneStep) {
    ILampComposer* composer = edit();
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->isModal());
    EXPECT_FALSE(m_window->editLights()) << "one editor at a time";
    EXPECT_EQ(composer->tableModel()->rowCount(), 3);
    selectRows(*composer, {0, 1, 2});
    composer->setLuminosity(1.0f);
    composer->addLight();
    EXPECT_NEAR(lights().getLightLuminosity(0), 1.0f, 1e-5) << "the lamp itself waits for OK";
    end(composer, 0);
    EXPECT_EQ(open(), nullptr);
    // The light added in the cancelled round existed in the working copy alone, so the lamp still
    // has three.
    EXPECT_EQ(lights().getLightsCount(), 3u);
    EXPECT_FALSE(stack().canUndo());

    composer = edit();
    ASSERT_NE(composer, nullptr);
    selectRows(*composer, {1});
    composer->setLuminosity(1.0f);
    end(composer, 1);
    // The composer's value is the natural logarithm of the stored one: 1.0 is stored as about
    // 2.718, and an untouched light's 1.0 corresponds to 0.
    EXPECT_NEAR(lights().getLightLuminosity(1), std::exp(1.0f), 1e-4);
    ASSERT_TRUE(stack().canUndo());
    stack().undo();
    EXPECT_NEAR(lights().getLightLuminosity(1), 1.0f, 1e-5);
    EXPECT_FALSE(stack().canUndo()) << "one step";
}

TEST_F(LampComposerTest, aClickOnAnUnselectedRowsSwitchActsOnTheSelectedLightsByTheClickedLightsState) {
    ILampComposer* composer = edit();
    ASSERT_NE(composer, nullptr);
    // The table must be laid out on screen before visualRect() gives a cell that a click can hit.
    composer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(composer));
    CLightSourceEditorUtils& editor = *composer->editor();
    // The lights start off, on, on. Clicking the third, which is on, turns the selected two off;
    // flipping each by its own state would have switched the first on.
    editor.setLightOnOff({0}, false);
    selectRows(*composer, {0, 1});
    const int onOff = composer->columnOf("OnOff");
    ASSERT_GE(onOff, 0);
    const QRect cell = composer->lightSources()->visualRect(composer->tableModel()->index(2, onOff));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // table.
    QTest::mouseClick(composer->lightSources()->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    EXPECT_EQ(quillo::getSelectionIndices(composer->lightSources()), (std::vector<unsigned long>{0, 1}));
    EXPECT_FALSE(editor.getLightAt(0)->isVisible());
    EXPECT_FALSE(editor.getLightAt(1)->isVisible()) << "the clicked light was on: the selected go off";
    EXPECT_TRUE(editor.getLightAt(2)->isVisible()) << "the clicked light is not selected";
}

TEST_F(LampComposerTest, eachValueRefreshesItsGroupAndTypedValuesAreChecked) {
    ILampComposer* composer = edit();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->columnOf("CastShadow"), -1) << "development mode is off";
    EXPECT_EQ(composer->columnOf("OnOff"), 3);
    selectRows(*composer, {0});
    EXPECT_EQ(composer->lastRefreshCode(), ILampComposer::kAll);
    // The light becomes a spot before the yaw and cone cases below set its direction and angle.
    composer->lightTypeChanged(2);
    ASSERT_EQ(composer->editor()->getLightAt(0)->getType(), CLight::ELT_Spot);

    struct Case {
        const char* name;
        std::function<void()> act;
        int code;
    };
    // The cases run in order on the same light, and later checks rely on what they leave: yaw 270
    // and luminosity 0.5.
    const std::vector<Case> cases{
        {"position", [&] { composer->setPositionValue(2, 0.25); }, ILampComposer::kPosition},
        {"yaw", [&] { composer->setYawText("270"); }, ILampComposer::kSpot},
        {"luminosity", [&] { composer->setLuminosity(0.5f); }, ILampComposer::kNothing},
        {"glow", [&] { composer->setGlowSize(0.2f); }, ILampComposer::kGlow},
        {"attenuation", [&] { composer->setAttenuation(1, "0.5"); }, ILampComposer::kAttenuation},
        {"cone", [&] { composer->setSpotOuter("40"); }, ILampComposer::kSpotCone},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(composer->lastRefreshCode(), c.code) << c.name;
    }
    float yaw = 0, pitch = 0;
    // The angle comes back within half a turn of zero: 270 - 360 = -90.
    ASSERT_TRUE(composer->editor()->getRotationValues({0}, &yaw, &pitch));
    EXPECT_NEAR(yaw, -90.0f, 1e-3) << "270 is -90";

    const double maximum = composer->positionMaximum(0);
    const CProject* preview = composer->editor()->getPreviewProject();
    // Formats a length in the units of the editor's preview project, so that the typed text means
    // the same number when it is read back.
    const auto text = [&](double v) {
        return QString::fromStdString(
            CMetrics::toMetricStr(v, preview->getDefaultMetricIndex(), DEFAULT_PRECISION, NO_METRIC_FLAGS));
    };
    EXPECT_TRUE(composer->setPositionText(0, text(maximum))) << "the limit itself";
    EXPECT_TRUE(m_alerts.empty());
    float x = 0;
    composer->editor()->getPosValues({0}, &x, nullptr, nullptr);
    // The typed text was rounded to the display precision, hence the wide tolerance.
    EXPECT_NEAR(x, maximum, 0.01) << "as the field shows it";
    EXPECT_FALSE(composer->setPositionText(0, text(maximum + 1.0)));
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].substr(0, 15), "Incorrect value");
    // A percent sign left in the text would mean a placeholder that was never filled with its
    // bound.
    EXPECT_EQ(m_alerts[0].find("%"), std::string::npos) << m_alerts[0];
    EXPECT_FALSE(composer->setPositionText(0, "abc"));
    EXPECT_FALSE(composer->setPositionText(0, ""));
    composer->editor()->getPosValues({0}, &x, nullptr, nullptr);
    EXPECT_NEAR(x, maximum, 0.01) << "refused values leave the light";

    // One value above the range and one that is not a number are both ignored, so the 0.5 of the
    // luminosity case remains.
    for (const float bad : {1.8f, std::nanf("")})
        composer->setLuminosity(bad);
    float luminosity = 0;
    // This getter speaks in the composer's logarithmic value: 0.5, not the 1.65 that the light
    // would store.
    composer->editor()->getLuminosity({0}, luminosity);
    EXPECT_NEAR(luminosity, 0.5f, 1e-4);

    end(composer, 0);
    // The switch is set before the editor opens, and the extra column then takes index 3, where
    // OnOff stood. Columns are therefore looked up by name.
    CSettings::getSingleton()->APSetDevelopmentMode(true);
    composer = edit();
    EXPECT_EQ(composer->columnOf("CastShadow"), 3);
    // The settings are shared by the whole process, so the mode is switched off again for later
    // tests.
    CSettings::getSingleton()->APSetDevelopmentMode(false);
}

TEST_F(LampComposerTest, aLampWhoseLastLightWasRemovedOpensEmptyWithItsControlsDisabled) {
    ILampComposer* composer = edit();
    ASSERT_NE(composer, nullptr);
    selectRows(*composer, {0, 1, 2});
    composer->removeLight();
    EXPECT_EQ(composer->tableModel()->rowCount(), 0);
    // OK with an empty table is accepted and removes every light from the lamp itself.
    end(composer, 1);
    ASSERT_EQ(lights().getLightsCount(), 0u);
    composer = edit();
    // The lamp can still be edited without lights; only the controls that need a selected light
    // are out of use.
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->tableModel()->rowCount(), 0);
    EXPECT_FALSE(composer->removeLightButton()->isEnabled());
    EXPECT_FALSE(composer->diffuseColorWell()->isEnabled());
    EXPECT_FALSE(composer->luminositySlider()->isEnabled());
}

} // namespace
} // namespace quillotest
