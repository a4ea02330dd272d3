/*
 * Saves projects to documents, reads them back and compares what arrives. makeProject builds a
 * filled project, xmlOf turns a project into XML text, and projectOf or a reader over dataOf turns
 * text back into a project, so a test can edit or hand-write the XML between the two steps. Two
 * separate signs are checked after a load: the value loadDocument returns and the isCorrupted mark
 * left on the project. Reading with new identifiers starts from the same saved documents, and
 * withVersion relabels text to reach the rules for older ones.
 */
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerContext.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CWall.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;
using quillotest::GlobalsWithRoots;
using quillotest::TemporaryFolder;

std::shared_ptr<CXData> dataOf(const std::string& text) {
    return CXData::dataWithBytes(text.data(), text.size());
}

// Null data gives an empty string, so a failed write shows up as a text mismatch in the caller and
// not as a crash here. The length comes from the data, so no terminator is needed.
std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The project's document as text.
std::string xmlOf(CProject& project) {
    // The zipped format's writer is asked for data and not for a file. What it returns is plain
    // XML, which the tests search and edit as text.
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    // EXPECT and not ASSERT: the ASSERT macros return without a value, so they do not compile in a
    // function that returns a string.
    EXPECT_TRUE(project.saveDocument(*writer));
    return textOf(writer->writeDocumentToData());
}

std::string guidText(const _GUID& guid) {
    // A GUID in braces takes 38 characters, 39 with its terminator, so 40 is enough.
    char text[40];
    return getString16FromGuid(guid, text, sizeof text);
}

// A project with what the model has: its site with a building, storey, cameras and compass,
// annotations on the storey, settings off their defaults, a printed sheet, default mouldings and
// a queued elevation of the storey.
std::unique_ptr<CProject> makeProject() {
    auto project = std::make_unique<CProject>(nullptr);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    storey->addProduct(new CText(storey, true));
    storey->addProduct(new CLayoutGuide(storey, true));
    // The reopening test asks for this value by name. The other settings here are covered there by
    // comparing the whole text, which can show a lost setting only when it differs from its
    // default.
    project->setSuppressUnits(true);
    project->setShowSlabLabels(false);
    project->setGeoLocation(0.25f, -0.125f);
    project->setTimeZoneName("Europe/Vienna");
    project->setDaytimeMode(CProject::EDM_Custom);
    // 29 February exists only in leap years, so a slip in the calendar arithmetic on the way
    // through the document would move this date.
    project->setCustomDateTime(CXDateTime::fromGregorianDate(2020, 2, 29, 13, 5, 7.0f));
    CPrintInfo print;
    // The ampersand must be escaped in XML. The reopening test looks for its escaped form in the
    // text.
    print.printerName = "Office & Co";
    print.sheets.resize(1);
    // The picture refers to the storey by GUID alone. The copy test relies on this being the first
    // picture on the first sheet.
    print.sheets[0].sheetData.push_back({CXPoint(1, 2), CXSize(3, 4), storey->getGUID(), true});
    project->setPrintInfo(print);
    CDefaultMoulding crown;
    crown.m_crown = 1;
    crown.m_left = 0;
    crown.m_type = 3;
    crown.m_materialName = "{6ea97e2d-867d-714d-80b5-b8885ce48512}";
    project->setDefMoulding(crown);
    EVPrintingElement element;
    ZelkCreateGuid(&element.EVPrintingElementGuid);
    element.contextCurSide = 1;
    // The host is the site, so the queued element carries the site's GUID. The copy test compares
    // it with the new GUID of the copied site.
    project->addEVPrintingElement(element, project->getSite());
    return project;
}

// GoogleTest builds a new fixture object for each test, so no test sees the globals or files of
// another. The globals are declared first and therefore outlive the folder.
class ProjectDocument : public ::testing::Test {
protected:
    GlobalsWithRoots m_globals;
    TemporaryFolder m_folder;
};

TEST_F(ProjectDocument, aProjectSavedAndReopenedWritesTheSameDocumentInBothForms) {
    std::unique_ptr<CProject> original = makeProject();
    // This text is the yardstick for both formats. A project reopened from either one must write
    // exactly these characters, which also covers fields that have no check of their own.
    const std::string first = xmlOf(*original);
    // Stops here if the printer name never reached the document, as two texts that both lack the
    // print settings would still compare equal.
    ASSERT_NE(first.find("Office &amp; Co"), std::string::npos);
    for (const auto format : {CRootSerializer::SF_Zipped, CRootSerializer::SF_Package}) {
        const std::string path = (m_folder.path() / (format == CRootSerializer::SF_Zipped ? "p.qlzd" : "p.qllo")).string();
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(format, 0);
        ASSERT_TRUE(original->saveDocument(*writer));
        ASSERT_TRUE(writer->writeDocumentToUrl(path));

        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader) << path;
        // The reader is given only the path and the mode, so the format has to be found out from
        // the file itself.
        ASSERT_EQ(reader->getFormat(), format);
        // Resources are read from the path in a step of their own, before the document is loaded
        // into a project.
        EXPECT_TRUE(reader->readDocumentResources(path));
        CProject reopened(nullptr);
        EXPECT_TRUE(reopened.loadDocument(*reader));
        EXPECT_FALSE(reopened.isCorrupted());
        EXPECT_TRUE(reopened.getSuppressUnits());
        EXPECT_EQ(reopened.getEVPrintingElements().size(), 1u);
        EXPECT_EQ(xmlOf(reopened), first) << path;

        // Read as a copy, every product takes a new identifier; the queued elevation follows its
        // host there instead of being dropped.
        CObjPointer<CRootSerializer> copyReader = CRootSerializer::createDocumentReader(
            path, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
        ASSERT_TRUE(copyReader) << path;
        CProject copy(nullptr);
        EXPECT_TRUE(copy.loadDocument(*copyReader));
        // Asserted, not expected, because the element at index 0 is read below and an empty list
        // would make that access undefined.
        ASSERT_EQ(copy.getEVPrintingElements().size(), 1u);
        // First shows that the copy's site really has another identifier. Without this, the next
        // check would also pass if nothing had been renumbered.
        EXPECT_FALSE(IfcGloballyUniqueId(copy.getSite()->getGUID()) == IfcGloballyUniqueId(original->getSite()->getGUID()));
        EXPECT_EQ(IfcGloballyUniqueId(copy.getEVPrintingElements()[0].GUID), IfcGloballyUniqueId(copy.getSite()->getGUID()));
    }
}

TEST_F(ProjectDocument, documentsWithoutTheirProjectOrSiteOpenMarkedCorrupted) {
    // The first document has a project without a site and the second has no project. The third has
    // both and carries the mark in its own isCorrupted attribute, so the mark must survive
    // reading.
    const char* const documents[] = {
        "<Document serializeVersion=\"280\"><Project/></Document>",
        "<Document serializeVersion=\"280\"><InterfaceSettings/></Document>",
        "<Document serializeVersion=\"280\"><Project isCorrupted=\"1\"><Site/></Project></Document>",
    };
    for (const char* text : documents) {
        CObjPointer<CRootSerializer> reader =
            CZippedXmlSerializer::createDocumentReader(dataOf(text), CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader) << text;
        CProject project(nullptr);
        // The returned value is left out here, as the loop is about the mark alone. The first
        // document's result is checked after the loop.
        project.loadDocument(*reader);
        EXPECT_TRUE(project.isCorrupted()) << text;
    }
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(
        dataOf("<Document serializeVersion=\"280\"><Project/></Document>"), CRootSerializer::SM_Reader);
    CProject project(nullptr);
    EXPECT_FALSE(project.loadDocument(*reader));

    // A zip without its document opens as the shipped damaged-project document.
    const std::string path = (m_folder.path() / "empty.qlzd").string();
    CZipFileSaver saver(&path);
    saver.addData(dataOf("png"), "Images/a.png");
    // A zip's directory is written at its end, so the archive must be closed before a reader can
    // open it.
    saver.close();
    reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    CProject damaged(nullptr);
    // The load succeeds and the project is still marked corrupted: a true result does not mean
    // that the project is whole. A caller has to ask isCorrupted as well.
    EXPECT_TRUE(damaged.loadDocument(*reader));
    EXPECT_TRUE(damaged.isCorrupted());
}

TEST_F(ProjectDocument, aListCountThatIsNoCountMarksTheProjectDamaged) {
    // Such a count read as an empty list: the storey's content was gone without a word, and a
    // save over the original would have destroyed it.
    std::unique_ptr<CProject> original = makeProject();
    const std::string text = xmlOf(*original);
    // The storey's text and layout guide.
    const std::string storeyList = "<auxiliaryProducts count=\"2\"";
    // rfind takes the last list that opens with exactly this text. That it belongs to the storey
    // is borne out below, where the edit empties the storey's list and the unedited text gives two
    // products.
    const size_t at = text.rfind(storeyList);
    ASSERT_NE(at, std::string::npos) << text;
    // A negative number, a fraction, a hexadecimal form, 2 to the power of 32, and nothing at all.
    // Cut to 32 bits, 4294967296 would become 0 and pass for an empty list.
    for (const char* count : {"-1", "20.0", "0x14", "4294967296", ""}) {
        // Starts from the whole text again for each count. The replacements differ in length, but
        // the text before the list is untouched, so the position found above stays valid.
        std::string damaged = text;
        damaged.replace(at, storeyList.size(), std::string("<auxiliaryProducts count=\"") + count + "\"");
        CObjPointer<CRootSerializer> reader =
            CZippedXmlSerializer::createDocumentReader(dataOf(damaged), CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader) << count;
        CProject project(nullptr);
        project.loadDocument(*reader);
        EXPECT_TRUE(project.isCorrupted()) << "count \"" << count << "\"";
        EXPECT_TRUE(project.getCurrentBuildingStorey()->getAuxiliaryProducts().empty()) << count;
    }
    // The counterpart: the same text without the edit loads unmarked with both products, so the
    // marks above come from the count and from nothing else in the document.
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(dataOf(text), CRootSerializer::SM_Reader);
    CProject whole(nullptr);
    whole.loadDocument(*reader);
    EXPECT_FALSE(whole.isCorrupted());
    EXPECT_EQ(whole.getCurrentBuildingStorey()->getAuxiliaryProducts().size(), 2u);
}

// Groups nested deeper than a reader follows are left out; the project must then not be saved over
// its file as if it had been read whole. Groups within the limit are read and leave it whole.
TEST_F(ProjectDocument, groupsNestedPastTheReadingLimitMarkTheProjectDamaged) {
    // One depth lies within the limit and one is 5 past it. Taking the second from the constant
    // keeps it past the limit if that number is changed.
    for (const unsigned depth : {3u, CRootSerializerContext::kMaxStructureDepth + 5}) {
        SCOPED_TRACE(depth);
        auto original = std::make_unique<CProject>(nullptr);
        CSpatialStructure* parent = original->getCurrentBuildingStorey();
        for (unsigned level = 0; level < depth; ++level) {
            auto* group = new CGroup(parent, true);
            parent->addProduct(group);
            // The next group goes into the one just made. A depth of 3 gives a storey holding a
            // group in a group in a group, with the text in the innermost.
            parent = group;
        }
        parent->addProduct(new CText(parent, true));
        CObjPointer<CRootSerializer> reader =
            CZippedXmlSerializer::createDocumentReader(dataOf(xmlOf(*original)), CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader);
        CProject project(nullptr);
        project.loadDocument(*reader);
        EXPECT_EQ(project.isCorrupted(), depth > CRootSerializerContext::kMaxStructureDepth);
    }
}

TEST_F(ProjectDocument, queuedElevationsGoOnlyWhenTheirHostIsNotInTheDocument) {
    CProject project(nullptr);
    // The identifier comes from the project that later loads the document, and the text gives it
    // both to the queued elements and to the Site they name.
    const std::string site = guidText(project.getSite()->getGUID());
    // Three elements are queued. The first names the site and is kept. The second names a GUID
    // that nothing in the document has, and the third names the site but has no
    // EVPrintingElementGuid; neither is in the list after loading.
    const std::string text = "<Document serializeVersion=\"280\"><Project><EVPrintingElements count=\"3\">"
                             "<_0 EVPrintingElementGuid=\"{00000000-0000-0000-0000-000000000001}\" GUID=\"" + site +
                             "\" contextCurSide=\"2\"/>"
                             "<_1 EVPrintingElementGuid=\"{00000000-0000-0000-0000-000000000002}\" "
                             "GUID=\"{00000000-0000-0000-0000-0000000000ff}\"/>"
                             "<_2 GUID=\"" + site + "\"/>"
                             "</EVPrintingElements><Site GUID=\"" + site + "\"/></Project></Document>";
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(dataOf(text), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(project.loadDocument(*reader));
    ASSERT_EQ(project.getEVPrintingElements().size(), 1u);
    // Side 2 is written on the first element only, so this shows which of the three was kept.
    EXPECT_EQ(project.getEVPrintingElements()[0].contextCurSide, 2);
}

TEST_F(ProjectDocument, settingsAndCraftedCountsReadSafely) {
    // The settings mix usable values with ones out of range, and the lists announce far more items
    // than they hold. 2147483647 is the largest signed 32-bit number, and 4000000000 fits 32 bits
    // only without a sign.
    const std::string text =
        "<Document serializeVersion=\"273\"><Project>"
        "<projectSetup suppressUnits=\"1\" dayTime=\"0\" dateYear=\"2001\" dateMonth=\"3\" dateDay=\"4\" "
        "defaultMetricIndex=\"99\"/>"
        "<defaults slabThickness=\"150\"><mouldings count=\"4000000000\"><_0 mouldingSlot=\"1\" mouldingCrown=\"0\"/>"
        "</mouldings></defaults>"
        "<EVPrintingElements count=\"2147483647\"/><views count=\"4000000000\"/>"
        "<printInfo><sheets count=\"4000000000\"/></printInfo><Site/></Project></Document>";
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(dataOf(text), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    CProject project(nullptr);
    // The counts are bounded by the items there are, so this does not spin.
    EXPECT_TRUE(project.loadDocument(*reader));
    EXPECT_TRUE(project.getSuppressUnits());
    EXPECT_EQ(project.getDaytimeMode(), CProject::EDM_Custom);
    // The document gives year, month and day but no hour, and the time comes out as noon.
    EXPECT_EQ(project.getCustomDateTime().microseconds(),
              CXDateTime::fromGregorianDate(2001, 3, 4, 12, 0, 0.0f).microseconds());
    // Index 99 names no unit and reads as metres.
    EXPECT_EQ(project.getDefaultMetricIndex(), METERS);
    // The 150 in the document comes back as 100.
    EXPECT_EQ(project.getDefaultSlabThickness(), 100.0f);
    // Four billion mouldings are announced and one is there, so one is read.
    ASSERT_EQ(project.getDefMouldings().size(), 1u);
    EXPECT_EQ(project.getDefMouldings()[0].getSlot(), EMS_RightCrown);
    EXPECT_TRUE(project.getEVPrintingElements().empty());
    EXPECT_TRUE(project.getPrintInfo().sheets.empty());
}

// The project read from a document's text; `mode` adds to the plain reading mode.
std::unique_ptr<CProject> projectOf(const std::string& text, uint32_t mode = 0) {
    CObjPointer<CRootSerializer> reader =
        CZippedXmlSerializer::createDocumentReader(dataOf(text), CRootSerializer::SM_Reader | mode);
    // A failed check does not leave the function, so the pointer is tested again before use. The
    // caller then gets a project into which nothing was read.
    EXPECT_TRUE(reader);
    auto project = std::make_unique<CProject>(nullptr);
    if (reader) {
        EXPECT_TRUE(project->loadDocument(*reader));
    }
    return project;
}

// The document's text with another serialize version.
std::string withVersion(std::string text, unsigned version) {
    const std::string current = "serializeVersion=\"280\"";
    // Finds the text only while documents are written as version 280. When that number moves on,
    // the check below fails and the text is returned unchanged.
    const size_t at = text.find(current);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        text.replace(at, current.size(), "serializeVersion=\"" + std::to_string(version) + "\"");
    return text;
}

// Looks at the site's own products and not at those nested deeper. Empty entries are skipped, and
// each comparison adds 0 or 1.
size_t compassesOf(const CProject& project) {
    size_t count = 0;
    for (const auto& product : project.getSite()->getAuxiliaryProducts())
        count += product && product->getClassId() == ECI_Compass;
    return count;
}

TEST_F(ProjectDocument, wallDrawingDefaultsStartOutlinedAndFilledAndSurviveTheDocument) {
    CProject project(nullptr);
    const CDrawingInfo& first = project.getDefWallDrawingInfo();
    EXPECT_EQ(first.m_flags, CDrawingInfo::kStroke | CDrawingInfo::kFill);
    EXPECT_EQ(first.m_strokeColor, CXColor::blackColor());
    EXPECT_EQ(first.m_fillColor, *CWall::defaultWallFillColor());

    // A copy, so the project's defaults change only through the setter below.
    CDrawingInfo edited = first;
    // Takes the fill away and adds the hatch, so the flags differ from the starting ones and a
    // reader that merely kept its defaults would fail.
    edited.m_flags = CDrawingInfo::kStroke | CDrawingInfo::kHatch;
    edited.m_strokeColor = CXColor::redColor();
    edited.m_hatchColor = CXColor(0.0f, 0.0f, 1.0f, 1.0f);
    edited.m_hatchPattern = "BRICK";
    project.setDefWallDrawingInfo(edited);
    std::unique_ptr<CProject> reopened = projectOf(xmlOf(project));
    const CDrawingInfo& read = reopened->getDefWallDrawingInfo();
    EXPECT_EQ(read.m_flags, edited.m_flags);
    EXPECT_EQ(read.m_strokeColor, edited.m_strokeColor);
    EXPECT_EQ(read.m_hatchColor, edited.m_hatchColor);
    EXPECT_EQ(read.m_hatchPattern, "BRICK");
    // A new wall is drawn as the defaults say.
    CBuildingStorey* storey = reopened->getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3::ZERO, 2.5f, 0.2f);
    storey->addProduct(wall.get());
    CRepresentation* plan = wall->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    // The wall may have no plan representation yet; one is then made, so the drawing settings can
    // be looked at either way.
    if (!plan)
        plan = wall->createRepresentation(PLAN_VIEW, 0.01f);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->getFirstDrawingInfo()->m_flags, edited.m_flags);
    EXPECT_EQ(plan->getFirstDrawingInfo()->m_hatchPattern, "BRICK");
}

// Reading completes the site: a compass when the document has none, the five predefined views, and
// only the first compass of the oldest documents. A project without a sky gets no terrain.
TEST_F(ProjectDocument, theSiteIsCompletedAfterReading) {
    std::unique_ptr<CProject> bare = projectOf("<Document serializeVersion=\"280\"><Project><Site/></Project></Document>");
    EXPECT_EQ(compassesOf(*bare), 1u);
    EXPECT_FALSE(bare->getSite()->getTerrain());
    size_t predefined = 0;
    for (const CCamera* camera : bare->getSite()->getCameras())
        predefined += camera->isPredefined();
    EXPECT_EQ(predefined, 5u);

    const std::string twoCompasses =
        "<Document serializeVersion=\"280\"><Project><Site><auxiliaryProducts count=\"2\"><_0 class=\"Compass\"/>"
        "<_1 class=\"Compass\"/></auxiliaryProducts></Site></Project></Document>";
    // Version 200 is the last to keep just the first compass. From 201 on both are kept, so the
    // pair of numbers pins the boundary.
    EXPECT_EQ(compassesOf(*projectOf(withVersion(twoCompasses, 200))), 1u);
    EXPECT_EQ(compassesOf(*projectOf(withVersion(twoCompasses, 201))), 2u);
}

// Read as a copy, a sheet's picture follows what it shows to its new identifier; a picture of
// something that is not in the document keeps its own.
TEST_F(ProjectDocument, sheetPicturesFollowTheirProductsToNewIdentifiers) {
    std::unique_ptr<CProject> original = makeProject();
    CPrintInfo print = original->getPrintInfo();
    // A fresh GUID that no product of the project has, standing for a picture whose subject is
    // elsewhere.
    _GUID elsewhere;
    ZelkCreateGuid(&elsewhere);
    print.sheets[0].sheetData.push_back({CXPoint(5, 6), CXSize(1, 1), elsewhere, false});
    original->setPrintInfo(print);
    std::unique_ptr<CProject> copy = projectOf(xmlOf(*original), CRootSerializer::SM_NewGuidsOnReading);
    const CBuildingStorey* storey = copy->getCurrentBuildingStorey();
    ASSERT_TRUE(storey);
    // Makes sure the storey was renumbered, as otherwise a picture that kept its old identifier
    // would pass the check below.
    EXPECT_FALSE(IfcGloballyUniqueId(storey->getGUID()) == IfcGloballyUniqueId(original->getCurrentBuildingStorey()->getGUID()));
    ASSERT_EQ(copy->getPrintInfo().sheets.size(), 1u);
    const auto& pictures = copy->getPrintInfo().sheets[0].sheetData;
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(IfcGloballyUniqueId(pictures[0].guid), IfcGloballyUniqueId(storey->getGUID()));
    EXPECT_EQ(IfcGloballyUniqueId(pictures[1].guid), IfcGloballyUniqueId(elsewhere));
}

// Documents that old opened the 3D view where their first user camera stood.
TEST_F(ProjectDocument, theOldestDocumentsOpenTheirThreeDViewAtTheFirstUserCamera) {
    CProject project(nullptr);
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(project.getSite(), Ogre::Vector3(1, 2, 3));
    ASSERT_TRUE(camera);
    // Parameters are read, changed and set as a whole, so the ones not under test keep the
    // camera's own values.
    AdditionalCameraParameters parameters = camera->getCameraParameters();
    parameters.m_fovY = 0.5f;
    camera->setCameraParameters(parameters);
    project.getSite()->addProduct(camera.get());
    CViewContext* model = project.getViewContext(MODEL_VIEW);
    ASSERT_TRUE(model);
    // The view stands somewhere other than the user camera, so the position found after reading
    // tells which of the two was used.
    model->setCameraPosition(Ogre::Vector3(9, 9, 9));
    const std::string text = xmlOf(project);
    // The two versions on either side of the change, read from the same text: 211 gives the
    // camera's (1, 2, 3), 212 the saved view's (9, 9, 9).
    for (unsigned version : {211u, 212u}) {
        SCOPED_TRACE(version);
        std::unique_ptr<CProject> reopened = projectOf(withVersion(text, version));
        const CViewContext* context = reopened->getViewContext(MODEL_VIEW);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->getCameraPosition(), version <= 211 ? Ogre::Vector3(1, 2, 3) : Ogre::Vector3(9, 9, 9));
        if (version <= 211) {
            EXPECT_FLOAT_EQ(context->getFieldOfView(), 0.5f);
        }
    }
}

} // namespace
