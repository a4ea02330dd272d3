// The preferences window driven through its controls: the pages and their buttons, the switches
// that travel in the sign of a stored value, fields that refuse what is no usable number, the
// anti-aliasing range of the renderer, the shadow techniques with their light counts and what
// switches the open documents, the import defaults, taking the privacy consent back, and the two
// pop-ups that keep a cancelled choice.
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/App/IAP3DController.h"
#include "UI/Qt/App/IAPImportPrefsController.h"
#include "UI/Qt/App/IAPMiscController.h"
#include "UI/Qt/App/IAppPreferencesButton.h"
#include "UI/Qt/App/IAppPreferencesController.h"
#include "UI/Qt/Controls/IStepper.h"

#include <OgreMaterialManager.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QUrl>

#include <chrono>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IAppPreferencesController;
using quillo::IAPImportPrefsController;

// Whole seconds since the epoch, the unit in which the consent date is stored. The consent test
// subtracts ages from it, so a date of now() - 60 is a consent one minute old.
int64_t now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Works on two objects that outlive a single test: the settings singleton and the shared
// preferences window. What the renderer can do is kept in those settings, so tests change it there
// to imitate other hardware, and the fixture puts it back afterwards.
class AppPreferences : public ShellTest {
protected:
    // The capabilities are read before shadow-map support is forced on, otherwise TearDown would
    // put back the forced value. Forcing it makes the shadow tests start alike on any machine; a
    // test that needs it off turns it off itself.
    void SetUp() override {
        ShellTest::SetUp();
        m_settings = CSettings::getSingleton();
        m_maxSamples = m_settings->getMaxSamples();
        m_shadowMapsSupported = m_settings->areShadowMapsSupported();
        m_geometryPrograms = m_settings->areGeometryProgramsSupported();
        m_settings->setShadowMapsSupported(true);
    }
    // The site forgetter is emptied first because the consent test installs a lambda holding
    // references to its own locals, which are gone by now. The base class comes last, mirroring
    // SetUp.
    void TearDown() override {
        IAPImportPrefsController::setSiteForgetter({});
        m_settings->setMaxSamples(m_maxSamples);
        m_settings->setShadowMapsSupported(m_shadowMapsSupported);
        m_settings->setGeometryProgramsSupported(m_geometryPrograms);
        ShellTest::TearDown();
    }

    // The shared window shown on that page, chosen with its button.
    IAppPreferencesController* open(int tab) {
        // Each call gives the same window, so control pointers fetched after one open() still hold
        // after the next one, and several tests rely on that.
        IAppPreferencesController* window = IAppPreferencesController::sharedAppPreferencesController();
        window->showWindow();
        // Qt gives keyboard focus to a widget only in an active window. Without this wait the
        // setFocus calls in type() and choose(), and leaving a field with Tab, could go without
        // effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        click(window->toolbarButtons().at(size_t(tab)));
        EXPECT_EQ(window->tabView()->currentIndex(), tab);
        return window;
    }
    // Finds a child by its object name and its type, so a name must be spelled exactly as the
    // window spells it. A failed lookup is reported but does not end the test: the null pointer is
    // returned, and the name in the message tells which control it was.
    template <class T> static T* control(QWidget* window, const char* name) {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Near the left end: a check box or radio button reaches only as far as its label.
    static void click(QAbstractButton* button) {
        // A check box 200 wide is hit at x = 8, a button 12 wide at x = 6, its middle.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(button->width() / 2, 8), button->height() / 2));
    }
    static void press(QWidget* window, const char* button) { click(control<QPushButton>(window, button)); }
    // Replaces the text as a user would. The Backspace on the selected text empties the field even
    // when the new text is empty, and the key clicks pass through the field's validator, which
    // QLineEdit::setText would bypass.
    static void type(QLineEdit* field, const char* text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
    // Steps through the pop-up's items with the arrow keys until the tag is selected.
    static void choose(QComboBox* popup, int tag) {
        // The tag is the item's data, not its row. The ASSERTs leave just this helper, so after a
        // failed choice the calling test goes on with whatever was selected.
        popup->setFocus();
        const int target = popup->findData(tag);
        ASSERT_GE(target, 0) << tag;
        // The direction is worked out anew on each pass. The guard ends the loop after as many
        // presses as there are items, which matters for a disabled target: the arrow keys of a
        // QComboBox skip it, and the selection would never arrive.
        for (int guard = 0; popup->currentIndex() != target && guard < popup->count(); ++guard)
            QTest::keyClick(popup, popup->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(popup->currentIndex(), target) << tag;
    }
    // Clicks only when the state differs, so asking twice for the same state is harmless. The
    // check afterwards catches a control that ignored the click, for instance because it is
    // disabled.
    static void setChecked(QWidget* window, const char* name, bool checked) {
        auto* box = control<QAbstractButton>(window, name);
        if (box->isChecked() != checked)
            click(box);
        EXPECT_EQ(box->isChecked(), checked) << name;
    }
    // Whether an item can be chosen is a flag in the pop-up's standard item model; with another
    // kind of model the answer is false. The tag must belong to one of the items, as the item
    // found is used without a further check.
    static bool itemEnabled(QComboBox* popup, int tag) {
        auto* model = qobject_cast<QStandardItemModel*>(popup->model());
        return model && model->item(popup->findData(tag))->isEnabled();
    }
    // Reads the stored preference itself rather than the value CSettings holds. The odd default
    // stands for a key that was not written and cannot be mistaken for 0 or -1, which are real
    // values here.
    static int storedInt(const char* key) { return CXSettings::getIntValueForKey(key, -12345); }

    // The singleton, not owned by the fixture.
    CSettings* m_settings = nullptr;
    // This and the two flags below hold the renderer's capabilities as SetUp found them, for
    // TearDown to restore.
    int64_t m_maxSamples = 0;
    bool m_shadowMapsSupported = true;
    bool m_geometryPrograms = false;
};

TEST_F(AppPreferences, thePageButtonsAreExclusiveAndNamedAndHelpOpensThePreferencesPage) {
    IAppPreferencesController* window = open(IAppPreferencesController::kTab3D);
    const char* const labels[] = {"3D Settings", "Import", "Miscellaneous"};
    const char* const tips[] = {"Set 3D View settings", "Set Import Settings", "Set miscellaneous settings"};
    const auto& buttons = window->toolbarButtons();
    ASSERT_EQ(buttons.size(), 3u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->text().toStdString(), labels[i]);
        EXPECT_EQ(buttons[i]->toolTip().toStdString(), tips[i]);
        EXPECT_FALSE(buttons[i]->icon().isNull()) << labels[i];
    }
    // The pages' own pictures, drawn on a clear ground: the chosen page's tint shows their shape.
    for (const char* name : {"prefs_3D", "prefs_import", "prefs_misc"}) {
        const QImage image = quillo::UIUtils::namedPixmap(name).toImage();
        ASSERT_FALSE(image.isNull()) << name << " is among the resources";
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
        // The bounds are a twentieth and three quarters of the area. A picture of 32 by 32 has
        // 1024 pixels, so more than 51 and fewer than 768 of them must be at least partly opaque.
        EXPECT_GT(inked, image.width() * image.height() / 20) << name << " draws something";
        EXPECT_LT(inked, image.width() * image.height() * 3 / 4) << name << " is a shape, not a square";
    }
    // The window was opened on page 0, so the steps go to 2, to 1, to 1 again and back to 0. The
    // second 1 is the click on a page already shown.
    for (int tab : {2, 1, 1, 0}) {
        // Clicking the page shown keeps its button on.
        click(buttons[size_t(tab)]);
        EXPECT_EQ(window->tabView()->currentIndex(), tab);
        for (size_t i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons[i]->isChecked(), int(i) == tab) << tab << " " << i;
    }

    std::vector<QUrl> opened;
    // Records the address instead of letting the help button open it outside the test.
    quillo::IAppDelegate::setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    press(window, "helpButton");
    // Taken out before the ASSERT below, which may leave the test early: the lambda refers to a
    // local vector.
    quillo::IAppDelegate::setUrlOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fileName().toStdString(), "preferences.html");
    EXPECT_EQ(opened[0].fragment().toStdString(), "ui_preferences_html");
}

TEST_F(AppPreferences, theMenuItemShowsTheOneSharedWindow) {
    QAction item;
    // The object name is what identifies the item; performApplicationAction takes the same string.
    item.setObjectName("showAppPreferencesWindow");
    EXPECT_TRUE(m_delegate.validateApplicationItem(&item));
    m_delegate.performApplicationAction("showAppPreferencesWindow");
    IAppPreferencesController* window = IAppPreferencesController::sharedAppPreferencesController();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    press(window, "cancelButton");
    EXPECT_FALSE(window->isVisible());
    m_delegate.performApplicationAction("showAppPreferencesWindow");
    // Cancelling only hid the window, so the second action shows the same object again instead of
    // building a new one.
    EXPECT_EQ(IAppPreferencesController::sharedAppPreferencesController(), window);
    EXPECT_TRUE(window->isVisible());
}

// --- Miscellaneous ---

TEST_F(AppPreferences, autosaveAndSnappingKeepTheirValueInTheMagnitudeAndTheSwitchInTheSign) {
    // Minutes are typed and seconds stored: "10" with the switch off becomes -600, "25" with it on
    // becomes 1500. Zero could not carry a sign, so "0" with the switch off is stored as -1 and is
    // shown as "0" again. The snap value has no unit to convert: "8" becomes 8 or -8.
    struct Case {
        int storedAutosave;
        bool autosaveOn;
        const char* minutes;
        int expectedAutosave;
        int storedSnap;
        bool snapOn;
        const char* snap;
        int expectedSnap;
    };
    const Case cases[] = {
        {600, false, "10", -600, 8, false, "8", -8},
        {600, false, "0", -1, -8, true, "8", 8},
        {-600, true, "10", 600, 8, true, "12", 12},
        {-1, true, "25", 1500, -5, false, "5", -5},
    };
    for (const Case& c : cases) {
        // Stored before the window is shown, because showing it is what fills these controls from
        // the settings.
        m_settings->APSetAutosaveInterval(c.storedAutosave);
        m_settings->APSetSnapSensitivity(c.storedSnap);
        IAppPreferencesController* window = open(IAppPreferencesController::kTabMisc);
        // A field takes typing only while its switch is on.
        setChecked(window, "chkEnableAutosave", true);
        type(control<QLineEdit>(window, "autosavePeriod"), c.minutes);
        setChecked(window, "chkEnableAutosave", c.autosaveOn);
        setChecked(window, "chkEnableSnap", true);
        type(control<QLineEdit>(window, "snapTextField"), c.snap);
        setChecked(window, "chkEnableSnap", c.snapOn);
        press(window, "okButton");
        EXPECT_FALSE(window->isVisible());
        // The getter and the stored preference are compared separately, so a value that reached
        // the settings object but was not written is noticed.
        EXPECT_EQ(m_settings->APGetAutosaveInterval(), c.expectedAutosave) << c.minutes;
        EXPECT_EQ(storedInt("APAutosaveInterval"), c.expectedAutosave) << c.minutes;
        EXPECT_EQ(storedInt("APSnapSensitivity"), c.expectedSnap) << c.snap;

        // Shown again: the switch from the sign, the value from the magnitude.
        window = open(IAppPreferencesController::kTabMisc);
        EXPECT_EQ(control<QCheckBox>(window, "chkEnableAutosave")->isChecked(), c.autosaveOn);
        EXPECT_EQ(control<QLineEdit>(window, "autosavePeriod")->text().toStdString(), c.minutes);
        // The stepper counts minutes like the field beside it, not the seconds that are stored.
        EXPECT_EQ(control<quillo::IStepper>(window, "autosavePeriodStepper")->value(), std::atoi(c.minutes));
        EXPECT_EQ(control<QLineEdit>(window, "autosavePeriod")->isEnabled(), c.autosaveOn);
        EXPECT_EQ(control<QCheckBox>(window, "chkEnableSnap")->isChecked(), c.snapOn);
        EXPECT_EQ(control<QLineEdit>(window, "snapTextField")->text().toStdString(), c.snap);
        EXPECT_EQ(control<quillo::IStepper>(window, "snapStepper")->isEnabled(), c.snapOn);
        press(window, "cancelButton");
    }
}

TEST_F(AppPreferences, aFieldWithoutAUsableNumberKeepsTheStoredValueWhileItsSwitchApplies) {
    // Different ways of being unusable: nan, inf and 1e9 are numbers to a floating-point parser,
    // 99999999999 does not fit into 32 bits, -5 would collide with the sign that carries the
    // switch, and the last two hold no number.
    const char* const refused[] = {"nan", "-5", "1e9", "99999999999", "inf", "", "abc"};
    for (const char* text : refused) {
        m_settings->APSetAutosaveInterval(600);
        m_settings->APSetSnapSensitivity(8);
        IAppPreferencesController* window = open(IAppPreferencesController::kTabMisc);
        // Just the autosave switch is turned off. The result of -600 then shows both halves: the
        // magnitude of 600 survives the refused text while the new sign is applied. Snapping stays
        // on and keeps its 8.
        setChecked(window, "chkEnableAutosave", false);
        // setText gets the text past the validator and works on a disabled field, so here it is
        // the OK button's handling that has to refuse it.
        control<QLineEdit>(window, "autosavePeriod")->setText(QString::fromLatin1(text));
        control<QLineEdit>(window, "snapTextField")->setText(QString::fromLatin1(text));
        press(window, "okButton");
        EXPECT_EQ(storedInt("APAutosaveInterval"), -600) << text;
        EXPECT_EQ(storedInt("APSnapSensitivity"), 8) << text;
    }
    // Typed, such text does not even get in; the stepper follows only what does.
    IAppPreferencesController* window = open(IAppPreferencesController::kTabMisc);
    setChecked(window, "chkEnableAutosave", true);
    auto* field = control<QLineEdit>(window, "autosavePeriod");
    auto* stepper = control<quillo::IStepper>(window, "autosavePeriodStepper");
    type(field, "-3");
    // The minus sign is refused and the digit after it accepted.
    EXPECT_EQ(field->text().toStdString(), "3");
    // Leaving the field hands a number it takes to the stepper.
    type(field, "2000");
    QTest::keyClick(field, Qt::Key_Tab);
    // The 10 comes from the -600 seconds left by the last pass of the loop. The 3 was replaced
    // before the field was left, and 2000 is not a number the field takes.
    EXPECT_EQ(stepper->value(), 10);
    type(field, "45");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(stepper->value(), 45);
    // The other direction: stepping writes to the field at once, from 45 to 46, and OK then stores
    // 46 times 60, which is 2760 seconds.
    stepper->step(1);
    EXPECT_EQ(field->text().toStdString(), "46");
    press(window, "okButton");
    EXPECT_EQ(storedInt("APAutosaveInterval"), 46 * 60);
}

TEST_F(AppPreferences, printResolutionAndSpaceBarToolKeepACancelledChoiceWhereOtherControlsRefill) {
    m_settings->APSetPrintDpiForImages(150);
    m_settings->APSetDefaultTemp3DTool(7);
    m_settings->APSetShowWelcomeDialog(true);
    IAppPreferencesController* window = open(IAppPreferencesController::kTabMisc);
    auto* dpi = control<QComboBox>(window, "DpiForPrintingCombo");
    auto* tool = control<QComboBox>(window, "temp3DToolOnSpace");
    EXPECT_EQ(dpi->currentData().toInt(), 150);
    // The item tags are the tool numbers that get stored, and their order in the pop-up is part of
    // what is checked.
    std::vector<int> tags;
    for (int i = 0; i < tool->count(); ++i)
        tags.push_back(tool->itemData(i).toInt());
    EXPECT_EQ(tags, (std::vector<int>{7, 3, 4}));
    choose(dpi, 600);
    choose(tool, 3);
    setChecked(window, "chkShowWelcome", false);
    press(window, "cancelButton");
    // Cancel stores nothing: all three settings still have the values given at the start, although
    // all three controls were changed.
    EXPECT_EQ(m_settings->APGetPrintDpiForImages(), 150);
    EXPECT_EQ(m_settings->APGetDefaultTemp3DTool(), 7);
    EXPECT_TRUE(m_settings->APGetShowWelcomeDialog());

    window = open(IAppPreferencesController::kTabMisc);
    // The pop-ups now differ from the settings, which still say 150 and 7. The welcome box was
    // refilled from its setting and is checked again.
    EXPECT_EQ(dpi->currentData().toInt(), 600);
    EXPECT_EQ(tool->currentData().toInt(), 3);
    EXPECT_TRUE(control<QCheckBox>(window, "chkShowWelcome")->isChecked());
    // There is no updater here.
    EXPECT_TRUE(control<QCheckBox>(window, "chkAutoUpdates")->isHidden());
    EXPECT_TRUE(control<QComboBox>(window, "autoUpdatesPeriodic")->isHidden());
    press(window, "okButton");
    // OK stores what the pop-ups show, so the choice made before the cancel takes effect now,
    // without having been made again.
    EXPECT_EQ(storedInt("PrintDpiForImages"), 600);
    EXPECT_EQ(storedInt("APDefaultTemp3DTool"), 3);
    // The default is the opposite of what is expected, so a key that was not written fails as
    // well. The other checks of stored switches do the same.
    EXPECT_TRUE(CXSettings::getBoolValueForKey("APShowWelcomeDialog", false));
}

// --- 3D ---

TEST_F(AppPreferences, antiAliasingIsEvenAndWithinWhatTheRendererCanDo) {
    struct Case {
        int64_t maxSamples;
        int stored;
        int shown;
        int chosen;
        int expected;
        bool enabled;
    };
    const Case cases[] = {
        {8, 4, 4, 7, 6, true},  // odd chosen: the next lower even number
        {4, 8, 4, 4, 4, true},  // a setting above the renderer shows and stores its maximum
        {8, 2, 2, 8, 8, true},
        {0, 4, 0, 0, 0, false}, // no multisampling: disabled, stored 0
    };
    for (const Case& c : cases) {
        // The setting is made under a limit of 8 and the limit changed afterwards. That is how the
        // second row gets a stored 8 together with a renderer that allows 4.
        m_settings->setMaxSamples(8);
        m_settings->APSetFSAASamples(c.stored);
        m_settings->setMaxSamples(c.maxSamples);
        IAppPreferencesController* window = open(IAppPreferencesController::kTab3D);
        auto* slider = control<QSlider>(window, "antialiasingMode");
        // The slider's range is the renderer's limit itself. With a limit of 0 there is nothing to
        // choose, and the slider is disabled.
        EXPECT_EQ(slider->maximum(), c.maxSamples);
        EXPECT_EQ(slider->isEnabled(), c.enabled);
        EXPECT_EQ(slider->value(), c.shown) << c.maxSamples;
        slider->setValue(c.chosen);
        press(window, "okButton");
        EXPECT_EQ(storedInt("APFSAASamples"), c.expected) << c.maxSamples << " " << c.chosen;
    }
}

TEST_F(AppPreferences, withoutAHighDensityScreenTheHighResolutionBoxIsOffDisabledAndStoredOff) {
    // The premise of the test: on a high-density screen it stops here.
    ASSERT_FALSE(m_settings->isRetina());
    // Stored as on, so the stored off at the end can only come from the OK button.
    m_settings->APSetHighResEnabled(true);
    IAppPreferencesController* window = open(IAppPreferencesController::kTab3D);
    auto* box = control<QCheckBox>(window, "retinaHighResCheckbox");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->isVisible());
    press(window, "okButton");
    EXPECT_FALSE(CXSettings::getBoolValueForKey("APHighResEnabled", true));
}

TEST_F(AppPreferences, textureFilteringIsStoredAndBecomesTheEnginesDefaultAtOnce) {
    ASSERT_NE(Ogre::MaterialManager::getSingletonPtr(), nullptr);
    // Kept for the end, because both the setting and the engine's default filtering are shared
    // with whatever runs afterwards.
    const int before = m_settings->APGetTextureFilterOptions();
    struct Case {
        // Number of arrow key presses, with the sign as direction: positive to the right, negative
        // to the left.
        int keys;
        int stored;
        Ogre::FilterOptions minification;
        Ogre::FilterOptions mip;
    };
    // The rows build on each other. The slider starts at the 2 stored below, one step right gives
    // 3, and the second row starts from that 3 and goes three steps left to 0. Reordering the rows
    // changes their results.
    const Case cases[] = {{1, 3, Ogre::FO_ANISOTROPIC, Ogre::FO_LINEAR}, {-3, 0, Ogre::FO_POINT, Ogre::FO_NONE}};
    m_settings->APSetTextureFilterOptions(2);
    for (const Case& c : cases) {
        IAppPreferencesController* window = open(IAppPreferencesController::kTab3D);
        auto* slider = control<QSlider>(window, "textureFiltering");
        slider->setFocus();
        for (int i = 0; i < std::abs(c.keys); ++i)
            QTest::keyClick(slider, c.keys > 0 ? Qt::Key_Right : Qt::Key_Left);
        press(window, "okButton");
        EXPECT_EQ(storedInt("APTextureFilterOptions"), c.stored);
        const Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        EXPECT_EQ(materials.getDefaultTextureFiltering(Ogre::FT_MIN), c.minification) << c.stored;
        EXPECT_EQ(materials.getDefaultTextureFiltering(Ogre::FT_MIP), c.mip) << c.stored;
    }
    m_settings->APSetTextureFilterOptions(before);
    // The cast works because the stored numbers follow the order of Ogre's enumeration, from none
    // at 0 to anisotropic at 3.
    Ogre::MaterialManager::getSingleton().setDefaultTextureFiltering(Ogre::TextureFilterOptions(before));
}

TEST_F(AppPreferences, eachShadowTechniqueKeepsItsLightCountAndOnlyStencilShadowsAreUnlimited) {
    m_settings->APSetUseShadowMaps(true, true);
    // Zero means different things for the two techniques: for shadow maps it is shown as 8, for
    // stencil shadows it is the unlimited entry.
    m_settings->APSetShadowMapCasterLightCount(0);
    m_settings->APSetStencilShadowCasterLightCount(16);
    IAppPreferencesController* window = open(IAppPreferencesController::kTab3D);
    auto* lights = control<QComboBox>(window, "shadowCastingLights");
    auto* box = control<QGroupBox>(window, "shadowMapSettingsBox");
    auto* quality = control<QSlider>(window, "shadowMapQuality");
    // A shadow-map count of 0 means 8.
    EXPECT_EQ(lights->currentData().toInt(), 8);
    EXPECT_TRUE(control<QRadioButton>(window, "shadowMapsRadio")->isChecked());
    // Tag 0 is the unlimited entry, which stays in the list but cannot be chosen while shadow maps
    // are selected.
    EXPECT_FALSE(itemEnabled(lights, 0));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(quality->isEnabled());
    // Not stored yet. The window remembers the 4 while the other technique is shown, and gives it
    // back when shadow maps are chosen again further down.
    choose(lights, 4);

    click(control<QRadioButton>(window, "stencilShadowsRadio"));
    // One pop-up serves both techniques: changing the technique swaps in the other count, here the
    // stored 16.
    EXPECT_EQ(lights->currentData().toInt(), 16);
    EXPECT_TRUE(itemEnabled(lights, 0));
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(quality->isEnabled());
    choose(lights, 0);
    click(control<QRadioButton>(window, "shadowMapsRadio"));
    EXPECT_EQ(lights->currentData().toInt(), 4);
    click(control<QRadioButton>(window, "stencilShadowsRadio"));
    EXPECT_EQ(lights->currentData().toInt(), 0);

    // OK stores the count of the technique chosen and leaves the other's.
    press(window, "okButton");
    EXPECT_FALSE(CXSettings::getBoolValueForKey("APUseShadowMaps", true));
    EXPECT_EQ(storedInt("APStencilShadowCasterLightCount"), 0);
    // The 4 chosen for shadow maps is dropped, since stencil shadows were selected when OK was
    // pressed. The setting is still 0, so the next opening shows 8 again, not 4.
    EXPECT_EQ(m_settings->APGetShadowMapCasterLightCount(), 0);

    window = open(IAppPreferencesController::kTab3D);
    click(control<QRadioButton>(window, "shadowMapsRadio"));
    EXPECT_EQ(lights->currentData().toInt(), 8);
    press(window, "okButton");
    EXPECT_TRUE(CXSettings::getBoolValueForKey("APUseShadowMaps", false));
    // Now the 8 that was merely shown for 0 is stored as a number of its own.
    EXPECT_EQ(storedInt("APShadowMapCasterLightCount"), 8);
}

TEST_F(AppPreferences, withoutShadowMapSupportStencilShadowsAreShownAndShadowMapsStoredOff) {
    // Stored while support is still on, and withdrawn afterwards, so the window meets a setting
    // that the renderer can no longer fulfil.
    m_settings->APSetUseShadowMaps(true, true);
    m_settings->setGeometryProgramsSupported(false);
    m_settings->setShadowMapsSupported(false);
    IAppPreferencesController* window = open(IAppPreferencesController::kTab3D);
    auto* maps = control<QRadioButton>(window, "shadowMapsRadio");
    EXPECT_TRUE(control<QRadioButton>(window, "stencilShadowsRadio")->isChecked());
    EXPECT_FALSE(maps->isEnabled());
    // The quality range depends on the renderer: up to 3 here, up to 5 once support is back at the
    // end of the test.
    EXPECT_EQ(control<QSlider>(window, "shadowMapQuality")->maximum(), 3);
    // Whatever is chosen.
    maps->setChecked(true);
    press(window, "okButton");
    EXPECT_FALSE(CXSettings::getBoolValueForKey("APUseShadowMaps", true));

    m_settings->setShadowMapsSupported(true);
    m_settings->setGeometryProgramsSupported(true);
    window = open(IAppPreferencesController::kTab3D);
    EXPECT_EQ(control<QSlider>(window, "shadowMapQuality")->maximum(), 5);
    press(window, "cancelButton");
}

// A switch of the open documents shows as their shadows following the stored technique.
TEST_F(AppPreferences, onlyAnotherTechniqueOrAnotherShadowMapCountOrQualitySwitchesTheOpenDocuments) {
    quillo::MyDocument* document = m_delegate.newDocument();
    ASSERT_NE(document->getProject()->getSceneManager(), nullptr);
    const auto textureShadows = [document] { return document->getProject()->getSceneManager()->areTextureShadowsOn(); };
    enum Change { Reflection, StencilCount, MapCount, MapQuality, Technique };
    struct Case {
        bool storedShadowMaps;
        // Unlike the stored technique where only a switch would change the document.
        bool documentTextureShadows;
        Change change;
        bool expectedTextureShadows;
    };
    // In the first five rows the document starts with the technique that is not stored, so a
    // switch shows as a change. A stencil count changed from 8 to 12 leaves it at texture shadows,
    // while a map count changed from 8 to 12 brings it over to the stored shadow maps. In the
    // Technique rows the document starts in step and follows the newly chosen technique.
    const Case cases[] = {
        {false, true, Reflection, true},  {false, true, StencilCount, true}, {true, false, Reflection, false},
        {true, false, MapCount, true},    {true, false, MapQuality, true},   {false, false, Technique, true},
        {true, true, Technique, false},
    };
    for (const Case& c : cases) {
        // All values are set again for each row, because the OK of the row before has stored its
        // change.
        m_settings->APSetShadowMapQuality(2);
        m_settings->APSetShadowMapCasterLightCount(8);
        m_settings->APSetStencilShadowCasterLightCount(8);
        m_settings->APSetReflectionQuality(3);
        m_settings->APSetUseShadowMaps(c.storedShadowMaps, true);
        // Comes after the settings, to put the document in or out of step with the technique just
        // stored.
        document->switchShadowTechnique(c.documentTextureShadows);
        IAppPreferencesController* window = open(IAppPreferencesController::kTab3D);
        switch (c.change) {
        case Reflection: {
            auto* slider = control<QSlider>(window, "reflectionQuality");
            slider->setFocus();
            // One step down from 3, hence the 2 expected at the end of the loop.
            QTest::keyClick(slider, Qt::Key_Left);
            break;
        }
        // Both counts use the same pop-up; which of them is changed depends on the technique
        // stored for the row.
        case StencilCount:
        case MapCount:
            choose(control<QComboBox>(window, "shadowCastingLights"), 12);
            break;
        case MapQuality: {
            auto* slider = control<QSlider>(window, "shadowMapQuality");
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key_Right);
            break;
        }
        case Technique:
            // Clicks the technique that is not stored, since a click on the selected one would
            // change nothing.
            click(control<QRadioButton>(window, c.storedShadowMaps ? "stencilShadowsRadio" : "shadowMapsRadio"));
            break;
        }
        press(window, "okButton");
        EXPECT_EQ(textureShadows(), c.expectedTextureShadows) << int(c.change) << " " << c.storedShadowMaps;
        if (c.change == Reflection) {
            // Shows that OK did its work in the rows where the document had to stay as it was.
            EXPECT_EQ(storedInt("APReflectionQuality"), 2);
        }
    }
}

// --- Import ---

TEST_F(AppPreferences, theImportDefaultsAndTheSeparationModeTravelThroughTheirControls) {
    // The stored number combines a switch and a mode: 0 is off, 1 and 2 are on with that mode. For
    // a stored 0 the window shows mode 2 preselected but disabled. With the box left unchecked the
    // result is 0 whatever the row's mode says.
    struct Case {
        int storedSplit;
        bool shownSeparate;
        int shownMode;
        bool separate;
        int mode;
        int expectedSplit;
    };
    const Case cases[] = {
        {2, true, 2, true, 1, 1},
        {1, true, 1, true, 2, 2},
        {0, false, 2, false, 1, 0},
        {0, false, 2, true, 2, 2},
    };
    bool flag = true;
    for (const Case& c : cases) {
        // Changes from row to row, so each box is tried in both directions. The merge box gets the
        // opposite value, which would show a mix-up with its neighbours.
        flag = !flag;
        m_settings->APSetImportLines(flag);
        m_settings->APSetMergeSubmeshesWithSameMaterials(!flag);
        m_settings->APSetGoogleImportBackFaces(flag);
        m_settings->APSetSplitToInstances(c.storedSplit);
        m_settings->APSetTextureSizeLimit(1024);
        IAppPreferencesController* window = open(IAppPreferencesController::kTabImport);
        EXPECT_EQ(control<QCheckBox>(window, "imporLinesBtn")->isChecked(), flag);
        EXPECT_EQ(control<QCheckBox>(window, "mergeSubmeshesBtn")->isChecked(), !flag);
        EXPECT_EQ(control<QCheckBox>(window, "doubleSidedBtn")->isChecked(), flag);
        EXPECT_EQ(control<QCheckBox>(window, "separateBtn")->isChecked(), c.shownSeparate);
        // The identifiers in the button group are the mode numbers themselves.
        EXPECT_EQ(window->importPrefsSubview()->separateMode()->checkedId(), c.shownMode) << c.storedSplit;
        EXPECT_EQ(control<QWidget>(window, "separateMode")->isEnabled(), c.shownSeparate);
        EXPECT_EQ(control<QComboBox>(window, "textureSizeLimitPopup")->currentData().toInt(), 1024);

        setChecked(window, "imporLinesBtn", !flag);
        setChecked(window, "mergeSubmeshesBtn", flag);
        setChecked(window, "doubleSidedBtn", !flag);
        setChecked(window, "separateBtn", c.separate);
        EXPECT_EQ(control<QWidget>(window, "separateMode")->isEnabled(), c.separate);
        // The mode buttons can be clicked only while separation is on, so the box has to be set
        // first.
        if (c.separate)
            click(control<QRadioButton>(window, c.mode == 1 ? "separateMode1" : "separateMode2"));
        choose(control<QComboBox>(window, "textureSizeLimitPopup"), 2048);
        press(window, "okButton");
        EXPECT_EQ(CXSettings::getBoolValueForKey("APImportLines", flag), !flag);
        EXPECT_EQ(CXSettings::getBoolValueForKey("APMergeSubmeshesWithSameMaterials", !flag), flag);
        EXPECT_EQ(CXSettings::getBoolValueForKey("APGoogleImportBackFaces", flag), !flag);
        EXPECT_EQ(storedInt("APSplitToInstances"), c.expectedSplit) << c.storedSplit;
        EXPECT_EQ(storedInt("APTextureSizeLimit"), 2048);
    }
    // A limit no item has selects nothing and stays as it is.
    m_settings->APSetTextureSizeLimit(300);
    IAppPreferencesController* window = open(IAppPreferencesController::kTabImport);
    // With no item selected there is no tag to store, and OK must leave the 300 alone instead of
    // writing a default.
    EXPECT_EQ(control<QComboBox>(window, "textureSizeLimitPopup")->currentIndex(), -1);
    press(window, "okButton");
    EXPECT_EQ(storedInt("APTextureSizeLimit"), 300);
}

TEST_F(AppPreferences, theConsentIsOfferedForRevocationWhileInForceAndRevokingForgetsTheSite) {
    struct Case {
        // Age of the consent in seconds; a negative age stands for none and is stored as date 0.
        int64_t acceptedAgo;
        bool ask;
        bool offered;
    };
    // 365 days of 86400 seconds. A consent exactly that old already counts as expired.
    const int64_t year = 31536000;
    const Case cases[] = {
        {-1, true, false},  // never accepted
        {year, true, false}, // expired
        {10, true, true},
        // Nothing from outside may hide the way back from a consent in force.
        {10, false, true},
    };
    // A plain member of the settings singleton, put back by hand after the loop.
    const bool ask = m_settings->m_askAccept3DWarehousePrivacyPolicy;
    for (const Case& c : cases) {
        m_settings->m_askAccept3DWarehousePrivacyPolicy = c.ask;
        m_settings->APSetAccepted3DWarehousePrivacyPolicyDate(c.acceptedAgo < 0 ? 0 : now() - c.acceptedAgo);
        IAppPreferencesController* window = open(IAppPreferencesController::kTabImport);
        // isVisible requires the page itself to be shown, which is why the import page is opened
        // for each row.
        EXPECT_EQ(control<QLabel>(window, "haveAccepted3DWPPLabel")->isVisible(), c.offered) << c.acceptedAgo;
        EXPECT_EQ(control<QPushButton>(window, "revokeAcceptanceBtn")->isVisible(), c.offered) << c.acceptedAgo;
        press(window, "cancelButton");
    }
    m_settings->m_askAccept3DWarehousePrivacyPolicy = ask;

    int forgotten = 0;
    // Starts at -1 so that a forgetter that was not called differs from one that saw the date 0.
    int64_t dateWhenForgotten = -1;
    IAPImportPrefsController::setSiteForgetter([&] {
        ++forgotten;
        // Read at the moment of the call: a 0 here proves that the consent was withdrawn before
        // the site is forgotten, not afterwards.
        dateWhenForgotten = m_settings->APGetAccepted3DWarehousePrivacyPolicyDate();
    });
    m_settings->APSetAccepted3DWarehousePrivacyPolicyDate(now() - 60);
    IAppPreferencesController* window = open(IAppPreferencesController::kTabImport);
    press(window, "revokeAcceptanceBtn");
    EXPECT_EQ(forgotten, 1);
    EXPECT_EQ(dateWhenForgotten, 0);
    EXPECT_EQ(m_settings->APGetAccepted3DWarehousePrivacyPolicyDate(), 0);
    EXPECT_EQ(CXSettings::getInt64ValueForKey("APAccepted3DWarehousePrivacyPolicyDate", -1), 0);
    // Both controls disappear as soon as the button is pressed, without OK and without opening the
    // window again.
    EXPECT_FALSE(control<QLabel>(window, "haveAccepted3DWPPLabel")->isVisible());
    EXPECT_FALSE(control<QPushButton>(window, "revokeAcceptanceBtn")->isVisible());
    // The revocation stands even when the window is then cancelled.
    press(window, "cancelButton");
    EXPECT_EQ(CXSettings::getInt64ValueForKey("APAccepted3DWarehousePrivacyPolicyDate", -1), 0);
}

} // namespace
} // namespace quillotest
