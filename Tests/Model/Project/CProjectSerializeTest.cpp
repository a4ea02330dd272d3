#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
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

std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The project's document as text.
std::string xmlOf(CProject& project) {
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    EXPECT_TRUE(project.saveDocument(*writer));
    return textOf(writer->writeDocumentToData());
}

std::string guidText(const _GUID& guid) {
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
    project->setSuppressUnits(true);
    project->setShowSlabLabels(false);
    project->setGeoLocation(0.25f, -0.125f);
    project->setTimeZoneName("Europe/Vienna");
    project->setDaytimeMode(CProject::EDM_Custom);
    project->setCustomDateTime(CXDateTime::fromGregorianDate(2020, 2, 29, 13, 5, 7.0f));
    CPrintInfo print;
    print.printerName = "Office & Co";
    print.sheets.resize(1);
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
    project->addEVPrintingElement(element, project->getSite());
    return project;
}

class ProjectDocument : public ::testing::Test {
protected:
    GlobalsWithRoots m_globals;
    TemporaryFolder m_folder;
};

TEST_F(ProjectDocument, aProjectSavedAndReopenedWritesTheSameDocumentInBothForms) {
    std::unique_ptr<CProject> original = makeProject();
    const std::string first = xmlOf(*original);
    ASSERT_NE(first.find("Office &amp; Co"), std::string::npos);
    for (const auto format : {CRootSerializer::SF_Zipped, CRootSerializer::SF_Package}) {
        const std::string path = (m_folder.path() / (format == CRootSerializer::SF_Zipped ? "p.qlzd" : "p.qllo")).string();
        CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(format, 0);
        ASSERT_TRUE(original->saveDocument(*writer));
        ASSERT_TRUE(writer->writeDocumentToUrl(path));

        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader) << path;
        ASSERT_EQ(reader->getFormat(), format);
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
        ASSERT_EQ(copy.getEVPrintingElements().size(), 1u);
        EXPECT_FALSE(IfcGloballyUniqueId(copy.getSite()->getGUID()) == IfcGloballyUniqueId(original->getSite()->getGUID()));
        EXPECT_EQ(IfcGloballyUniqueId(copy.getEVPrintingElements()[0].GUID), IfcGloballyUniqueId(copy.getSite()->getGUID()));
    }
}

TEST_F(ProjectDocument, documentsWithoutTheirProjectOrSiteOpenMarkedCorrupted) {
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
    saver.close();
    reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    CProject damaged(nullptr);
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
    const size_t at = text.rfind(storeyList);
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* count : {"-1", "20.0", "0x14", "4294967296", ""}) {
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
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(dataOf(text), CRootSerializer::SM_Reader);
    CProject whole(nullptr);
    whole.loadDocument(*reader);
    EXPECT_FALSE(whole.isCorrupted());
    EXPECT_EQ(whole.getCurrentBuildingStorey()->getAuxiliaryProducts().size(), 2u);
}

TEST_F(ProjectDocument, queuedElevationsGoOnlyWhenTheirHostIsNotInTheDocument) {
    CProject project(nullptr);
    const std::string site = guidText(project.getSite()->getGUID());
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
    EXPECT_EQ(project.getEVPrintingElements()[0].contextCurSide, 2);
}

TEST_F(ProjectDocument, settingsAndCraftedCountsReadSafely) {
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
    EXPECT_EQ(project.getCustomDateTime().microseconds(),
              CXDateTime::fromGregorianDate(2001, 3, 4, 12, 0, 0.0f).microseconds());
    EXPECT_EQ(project.getDefaultMetricIndex(), METERS);
    EXPECT_EQ(project.getDefaultSlabThickness(), 100.0f);
    ASSERT_EQ(project.getDefMouldings().size(), 1u);
    EXPECT_EQ(project.getDefMouldings()[0].getSlot(), EMS_RightCrown);
    EXPECT_TRUE(project.getEVPrintingElements().empty());
    EXPECT_TRUE(project.getPrintInfo().sheets.empty());
}

} // namespace
