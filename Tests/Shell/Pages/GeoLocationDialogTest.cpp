// The location dialog: the map's projection both ways, the fields of a stored location, names
// searched from the third letter, coordinates that do not scan, and OK as one undo step that
// writes latitude, longitude, nearest city and zone; the Lights tab's box shows the result.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Project/CProject.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/Pages/IGeoLocationWindowController.h"
#include "UI/Qt/Pages/IGeoMapView.h"
#include "UI/Qt/Pages/IPGeoInfoController.h"
#include "scripts/citydb/CityDataBaseWriter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <fstream>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IGeoLocationWindowController;
using quillo::IGeoMapView;

// Writes a city database of three places into a temporary folder, so the search and nearest-city
// results are known in advance.
class GeoLocationDialog : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        quillocitydb::CityDataBase db;
        db.countries = {"Argentina", "Australia", "Ukraine"};
        db.zones = {"America/Argentina/Buenos_Aires", "Australia/Sydney", "Europe/Kyiv"};
        db.regions = {""};
        // Latitude comes first here, unlike in the map's CityLocation. After the name come indexes
        // into the lists above: Sydney's 1 and 1 lead to Australia and Australia/Sydney.
        db.cities = {{-34.60f, -58.45f, "Buenos Aires", 0, 0, -1},
                     {-33.87f, 151.21f, "Sydney", 1, 1, -1},
                     {46.48f, 30.73f, "Odesa", 2, 2, -1}};
        const std::string bytes = db.bytes();
        // Binary mode keeps the bytes free of newline translation, and the unnamed stream closes
        // at the end of the statement, so the file is complete before a dialog reads it.
        std::ofstream(m_folder.path() / "CitiesDataBase.dat", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::unique_ptr<IGeoLocationWindowController> open() {
        auto dialog = std::make_unique<IGeoLocationWindowController>(
            m_test.project.get(), nullptr, (m_folder.path() / "CitiesDataBase.dat").string(),
            (m_folder.path() / "CityIndex.sqlite").string());
        // The name index is built in the background. The test waits for it and then runs the event
        // queue, so that the dialog has taken notice before it is used.
        dialog->manager().waitForIndex();
        QApplication::processEvents();
        return dialog;
    }
    // Replaces the old text but does not press Return, so a test can look at the list while the
    // user is still typing.
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    TemporaryFolder m_folder;
    CommandsTestProject m_test;
};

TEST_F(GeoLocationDialog, theMapProjectsBothWaysAndClampsOutsideItsPicture) {
    IGeoMapView map;
    map.resize(520, 260);
    const QRectF picture = map.pictureRect();
    // At this size the picture fills the widget, so 520 pixels span 360 degrees of longitude and
    // 260 pixels span 180 degrees of latitude.
    EXPECT_EQ(picture, QRectF(0, 0, 520, 260));
    EXPECT_FLOAT_EQ(map.locationOfPoint(QPointF(0, 130)).mLongitude, -180.0f) << "the left edge";
    // Points outside the picture are held at its border instead of running past 180 or 90 degrees.
    EXPECT_FLOAT_EQ(map.locationOfPoint(QPointF(-40, -5)).mLongitude, -180.0f);
    EXPECT_FLOAT_EQ(map.locationOfPoint(QPointF(-40, -5)).mLatitude, 90.0f);
    EXPECT_FLOAT_EQ(map.locationOfPoint(QPointF(900, 900)).mLatitude, -90.0f);
    // Longitude comes first in a CityLocation.
    const QPointF sydney = map.pointOfLocation({151.21f, -33.87f});
    EXPECT_NEAR(map.locationOfPoint(sydney).mLongitude, 151.21f, 1e-3);
    EXPECT_NEAR(map.locationOfPoint(sydney).mLatitude, -33.87f, 1e-3);

    map.resize(700, 260); // wider than the picture: it is centred
    // The spare width of 700 - 520 = 180 is split into 90 on each side, so the picture starts at x
    // = 90, and its middle at 90 + 260 = 350 is longitude 0.
    EXPECT_FLOAT_EQ(map.locationOfPoint(QPointF(90, 10)).mLongitude, -180.0f);
    EXPECT_FLOAT_EQ(map.locationOfPoint(QPointF(350, 130)).mLongitude, 0.0f);

    map.setLocation({10.0f, 20.0f});
    // One longitude beyond 180, one latitude beyond -90, and a NaN, for which every ordered
    // comparison is false, so a test that only looks for values outside the limits would let it
    // through.
    for (IGeoMapView::CityLocation bad : {IGeoMapView::CityLocation{200.0f, 0.0f}, {0.0f, -90.5f}, {NAN, 0.0f}})
        map.setLocation(bad);
    EXPECT_FLOAT_EQ(map.getLocation().mLongitude, 10.0f) << "out of range changes nothing";
}

TEST_F(GeoLocationDialog, aStoredLocationFillsTheFieldsAndBadCoordinatesKeepTheLastValidOne) {
    // Keys 12 and 14 carry latitude and longitude as fractions of 90 and 180 degrees: 0.5164163 *
    // 90 is about 46.48 and 0.17073677 * 180 about 30.73.
    m_test.project->getCommands(true)->setValueForKey(nullptr, 12, 0.5164163f);
    m_test.project->getCommands(true)->setValueForKey(nullptr, 14, 0.17073677f);
    m_test.endPass();
    auto dialog = open();
    // Formatted through the locale, because the decimal separator in the fields depends on it.
    EXPECT_EQ(dialog->latitudeField()->text(), QLocale().toString(46.48, 'f', 2));
    EXPECT_EQ(dialog->longitudeField()->text(), QLocale().toString(30.73, 'f', 2));
    EXPECT_NEAR(dialog->map()->getLocation().mLatitude, 46.48, 0.01);

    QPushButton* ok = dialog->buttons()->button(QDialogButtonBox::Ok);
    // Out of range, trailing letters, empty text, and words that number parsers accept. Each must
    // turn OK off while the map stays at 30.73.
    for (const char* bad : {"200", "3x", "", "nan", "inf", "-180.5"}) {
        dialog->longitudeField()->setText(bad);
        dialog->processCoordinatesInput();
        EXPECT_FALSE(ok->isEnabled()) << bad;
        EXPECT_NEAR(dialog->map()->getLocation().mLongitude, 30.73, 0.01) << bad;
    }
    dialog->longitudeField()->setText(QLocale().toString(151.21, 'f', 2));
    dialog->latitudeField()->setText(QLocale().toString(-33.87, 'f', 2));
    dialog->processCoordinatesInput();
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_FALSE(dialog->cities().empty());
    EXPECT_EQ(dialog->cities().front().mName, "Sydney (Australia)") << "the nearest city is offered";
    dialog->setupNearestCityAndLocationInProject();
    quillo::IPGeoInfoController box;
    box.updateControls(m_test.project.get());
    // The sign becomes a letter: latitude -33.87 is shown as 33.87 S.
    EXPECT_TRUE(box.text().startsWith(QString::fromUtf8("33.87\xC2\xB0 S    151.21\xC2\xB0 E"))) << box.text().toStdString();
    EXPECT_EQ(box.locationButton()->fullText(), "Sydney (Australia)");
}

// A place without a zone of its own is offered its nearest city's zone, which OK stores; never the
// list's first entry ("Etc/GMT+12").
TEST_F(GeoLocationDialog, aPlaceWithoutAZoneIsOfferedItsNearestCitysZone) {
    CProject& project = *m_test.project;
    // The setter takes fractions of 90 and 180 degrees. The place 33 S, 150 E lies nearest to
    // Sydney among the three cities.
    project.setGeoLocation(-33.0f / 90.0f, 150.0f / 180.0f);
    project.setTimeZoneName("");
    project.setNearestCity("");
    auto dialog = open();
    // Without a loaded database there would be no nearest city and the zone check below would have
    // no basis.
    ASSERT_TRUE(dialog->manager().isDataBaseInitialized());
    EXPECT_EQ(dialog->timeZoneBox()->currentData().toString().toStdString(), "Australia/Sydney");
    dialog->setupNearestCityAndLocationInProject();
    EXPECT_EQ(project.getTimeZoneName(), "Australia/Sydney");
}

TEST_F(GeoLocationDialog, aPickedCityIsWrittenAsOneUndoStepOfFourValues) {
    CProject& project = *m_test.project;
    const std::string before = xmlOf(project);
    auto dialog = open();
    ASSERT_TRUE(dialog->manager().isInitialized());
    dialog->show();
    // A field has the focus only in the active window.
    ASSERT_TRUE(activateAndFocus(*dialog));
    // Both "bu" and "bue" match Buenos Aires, so the empty list after two letters is due to the
    // length and not to a lack of matches.
    type(dialog->cityBox(), "bu");
    EXPECT_TRUE(dialog->cities().empty()) << "two letters do not search";
    QTest::keyClicks(dialog->cityBox(), "e");
    ASSERT_EQ(dialog->cities().size(), 1u);
    EXPECT_TRUE(dialog->cityBox()->hasFocus()) << "the list never takes the focus";
    // Down moves into the list and Return takes the entry, while the focus stays in the text box.
    QTest::keyClick(dialog->cityBox(), Qt::Key_Down);
    QTest::keyClick(dialog->cityBox(), Qt::Key_Return);
    EXPECT_EQ(dialog->cityBox()->text(), "Buenos Aires (Argentina)");
    EXPECT_EQ(dialog->latitudeField()->text(), QLocale().toString(-34.60, 'f', 2));
    EXPECT_EQ(dialog->longitudeField()->text(), QLocale().toString(-58.45, 'f', 2));
    EXPECT_EQ(dialog->timeZoneBox()->currentText(), "America/Argentina/Buenos_Aires");

    QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    m_test.endPass();
    // The project stores fractions, so they are multiplied back to degrees. The tolerance absorbs
    // float rounding.
    EXPECT_NEAR(project.getLatitudeKoef() * 90.0f, -34.60f, 1e-3);
    EXPECT_NEAR(project.getLongitudeKoef() * 180.0f, -58.45f, 1e-3);
    EXPECT_EQ(project.getNearestCity(), "Buenos Aires (Argentina)");
    EXPECT_EQ(project.getTimeZoneName(), "America/Argentina/Buenos_Aires");
    EXPECT_STREQ(m_test.stack().undoActionName(), "Set Geolocation");
    // City, zone and both coordinates were written together, so a single undo has to restore the
    // XML completely.
    m_test.stack().undo();
    EXPECT_FALSE(m_test.stack().canUndo()) << "one step";
    EXPECT_EQ(xmlOf(project), before);
}

TEST_F(GeoLocationDialog, withoutADataBaseTheCityBoxIsOffAndCoordinatesStillWork) {
    // Removed before the dialog is created, since the constructor is given the path.
    std::filesystem::remove(m_folder.path() / "CitiesDataBase.dat");
    auto dialog = open();
    EXPECT_FALSE(dialog->cityBox()->isEnabled());
    // A place chosen on the map needs no city: longitude 20 is stored as 20 / 180, and the list of
    // cities stays empty.
    dialog->userSelectLocation({20.0f, 10.0f});
    EXPECT_TRUE(dialog->cities().empty());
    dialog->setupNearestCityAndLocationInProject();
    m_test.endPass();
    EXPECT_NEAR(m_test.project->getLongitudeKoef(), 20.0f / 180.0f, 1e-6);
}

} // namespace
} // namespace quillotest
