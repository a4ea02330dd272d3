/*
 * Writes libraries in the old on-disk form, starts an organizer on them and checks the resulting
 * tree, the product data and which old files remain. Old files are put together from two text
 * builders, oldRecord and oldFile, and products are either current documents or property lists.
 * Starting the organizer does the whole conversion, so everything must be written before
 * initLibrary is called. Some tests skip the folders and call the static conversion functions
 * directly. A final comparison with a freshly read library shows that the converted files give the
 * same tree again.
 */
#include "Core/Library/CLibraryOrganizer.h"

#include <gtest/gtest.h>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Tests/Library/LibraryFolders.h"

namespace {

using namespace quillotest;
using zelkcore::CLibraryOrganizer;

// Goes from the braced text through the binary GUID to the 22-character form that old files use in
// names and attributes. The 32-byte buffer leaves room for the terminator, and the result is a
// std::string of its own.
std::string shortId(const std::string& braced) {
    _GUID guid;
    EXPECT_TRUE(getGuidFromString16(braced.c_str(), &guid));
    char text[32];
    return getString64FromGuid(guid, text, sizeof text);
}

// An old record: the list form with the old keys.
std::string oldRecord(const std::string& title, const std::string& product, const std::string& preview, int index,
                      const std::string& legacyName = std::string(),
                      const std::string& guid = "{77777777-0000-4000-8000-000000000007}") {
    // The element name _X is a placeholder that oldFile replaces. Records that keep the default
    // GUID show up as =7777 in a dumped tree.
    return "<_X GUID=\"" + guid + "\" Title=\"" + title + "\" Product=\"" + product + "\" Preview=\"" + preview +
           "\" index=\"" + std::to_string(index) + "\" LegacyName=\"" + legacyName +
           "\" Description=\"\" Keywords=\"\" vendorName=\"\"/>";
}

// Numbers the records by position: the two characters after the "<" are replaced, so "<_X GUID"
// becomes "<_0 GUID" in the first record and "<_1 GUID" in the second. The count attribute is
// taken from the same list and therefore agrees with it.
std::string oldFile(const std::vector<std::string>& records) {
    std::string out = "<Document serializeVersion=\"240\" count=\"" + std::to_string(records.size()) + "\">";
    for (size_t i = 0; i < records.size(); ++i) {
        std::string record = records[i];
        record.replace(1, 2, "_" + std::to_string(i));
        out += record;
    }
    return out + "</Document>";
}

// Mixes convertible and unconvertible records, even within one file, because a partial failure
// must neither lose the old file nor hold back the records that can be read.
TEST(CLibraryConversion, anOldUserLibraryIsConvertedInPlaceAndWhatCannotBeIsKept) {
    LibraryLocations folders;
    const fs::path library = folders.user() / "Library";
    const std::string sofaGuid = "{8a8a8a8a-0000-4000-8000-000000000008}";
    const std::string armGuid = "{9b9b9b9b-0000-4000-8000-000000000009}";
    const std::string doorProduct = "{abababab-0000-4000-8000-00000000000a}";
    const std::string doorObject = "{cdcdcdcd-0000-4000-8000-00000000000b}";
    // Chairs.xml: two records sharing one old product (of the XML form, readable), with 22-character
    // ids rebuilt from their preview names (which sets their index to 0); a third whose product is a
    // property list, which cannot be read yet.
    writeFile(library / "Furnishing" / "Chairs.xml",
              oldFile({oldRecord("Sofa", shortId(sofaGuid), shortId(sofaGuid), 2),
                       oldRecord("Arm/chair", shortId(sofaGuid), shortId(armGuid), 1),
                       oldRecord("Old", shortId(doorObject), shortId(doorObject), 3)}));
    // The file name is the short id that both the Sofa and the Arm/chair record give as their
    // product.
    writeFile(library / "Products" / (shortId(sofaGuid) + ".shx"), productDocument("sofa"));
    writeFile(library / "Products" / (shortId(doorObject) + ".shx"), "bplist00 binary");
    // A file named by a braced GUID takes its category from the legacy name.
    writeFile(library / "BuildingElements" / (doorObject + ".xml"),
              oldFile({oldRecord("Front door", doorProduct, "", 0, "BuildingElements/Doors/Front door")}));
    writeFile(library / "Products" / (doorProduct + ".xml"), productDocument("door"));
    // Records with products of the current form keep their ids and are placed by index.
    const std::string bigProduct = "{e1e1e1e1-0000-4000-8000-00000000000c}";
    // Big is written first with index 5 and Small second with index 1, so the expected order,
    // Small before Big, can only come from the index.
    const std::string smallProduct = "{e2e2e2e2-0000-4000-8000-00000000000d}";
    writeFile(library / "BuildingElements" / "Windows.xml",
              oldFile({oldRecord("Big", bigProduct, "", 5, "", "{f1f1f1f1-0000-4000-8000-00000000000e}"),
                       oldRecord("Small", smallProduct, "", 1, "", "{f2f2f2f2-0000-4000-8000-00000000000f}")}));
    writeFile(library / "Products" / (bigProduct + ".xml"), productDocument("big"));
    writeFile(library / "Products" / (smallProduct + ".xml"), productDocument("small"));
    // An unreadable file.
    writeFile(library / "Furnishing" / "Broken.xml", "<Document serializeVersion=\"240\" count=\"1\"><_0");

    CLibraryOrganizer organizer;
    organizer.initLibrary(folders.locations());
    // The digits after "=" begin the object's id, and the star follows entries that are not
    // read-only. In Chairs the old indices 2 and 1 would put Arm_chair first; since both became 0,
    // the order in the file decides and Sofa leads. The third record is absent because its product
    // could not be read.
    EXPECT_EQ(dumpTree(*organizer.getRoot()),
              "BuildingElements*{Doors*{Front door*=7777} Favorites*{} Windows*{Small*=f2f2 Big*=f1f1}} "
              "Furnishing*{Chairs*{Sofa*=8a8a Arm_chair*=9b9b}}");
    // Both records of the shared product got a product of their own.
    const auto sofa = organizer.getObjectById(sofaGuid);
    const auto arm = organizer.getObjectById(armGuid);
    ASSERT_TRUE(sofa && arm);
    // One of the two keeps the old product id in its long form; the other gets a fresh one, so
    // changing or deleting one object cannot affect the other's product.
    EXPECT_EQ(sofa->m_product, sofaGuid);
    EXPECT_TRUE(CLibraryOrganizer::isObjectId(arm->m_product));
    EXPECT_NE(arm->m_product, sofa->m_product);
    const auto data = organizer.getProductDataForObjectId(armGuid);
    ASSERT_TRUE(data);
    // The product was duplicated, not divided: the second object reads the same bytes as the
    // shared original.
    EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()), data->length()), productDocument("sofa"));
    ASSERT_TRUE(organizer.getProductDataForObjectId("{77777777-0000-4000-8000-000000000007}"));

    // The old folders are gone; what did not convert is kept, never deleted.
    EXPECT_FALSE(fs::exists(library / "Furnishing"));
    EXPECT_FALSE(fs::exists(library / "BuildingElements"));
    // Chairs.xml is kept as a whole although two of its three records were converted, since the
    // third still exists nowhere else.
    EXPECT_TRUE(fs::exists(library / "Not Converted" / "Furnishing" / "Chairs.xml"));
    EXPECT_TRUE(fs::exists(library / "Not Converted" / "Furnishing" / "Broken.xml"));
    EXPECT_TRUE(fs::exists(library / "Products" / (shortId(doorObject) + ".shx")));
    // The converted old product was parked in the temporary mirror; the new ones went with their records.
    EXPECT_TRUE(fs::exists(folders.temp() / "Library" / "Products" / (shortId(sofaGuid) + ".shx")));
    EXPECT_FALSE(fs::exists(library / "Products" / (doorProduct + ".xml")));

    // Reads the converted folders again, which must give the same tree without converting anything
    // a second time.
    expectFilesEqualMemory(organizer, folders, "a second start");
}

// The old files lie in the content location here, not in the user's. Their object appears without
// a star, and the snapshot taken before the start must equal the one after it, in names and in
// bytes.
TEST(CLibraryConversion, aReadOnlyLocationWithOldFoldersContributesWithoutWriting) {
    LibraryLocations folders;
    const fs::path library = folders.content() / "Library";
    const std::string doorProduct = "{abababab-0000-4000-8000-00000000000a}";
    writeFile(library / "BuildingElements" / "Doors.xml", oldFile({oldRecord("Door", doorProduct, "", 0)}));
    writeFile(library / "Products" / (doorProduct + ".xml"), productDocument("door"));
    const auto before = snapshot(folders.content());
    CLibraryOrganizer organizer;
    organizer.initLibrary(folders.locations());
    EXPECT_EQ(dumpTree(*organizer.getRoot()), "BuildingElements{Doors{Door=7777} Favorites*{}}");
    EXPECT_EQ(snapshot(folders.content()), before);
}

// A good id makes the round trip back to the braced text. The bad ones are an empty text, one
// character too few, one too many, a relative path and the braced form itself; they give an empty
// string, so no such text passes as an id.
TEST(CLibraryConversion, shortGuidsAreReadOnlyInTheirExactForm) {
    const std::string braced = "{0123abcd-4567-4890-8abc-def012345678}";
    EXPECT_EQ(CLibraryOrganizer::convertGUIDFrom64To16(shortId(braced)), braced);
    for (const std::string& bad : {std::string(""), shortId(braced).substr(1), shortId(braced) + "A",
                                   std::string("../../../../../../etc/pa"), braced})
        EXPECT_EQ(CLibraryOrganizer::convertGUIDFrom64To16(bad), "") << bad;
}

// A product document of the property-list form holding one piece of furniture.
std::string plistProduct(const std::string& name, unsigned version = 150) {
    // Lists in this form carry their length under ".count" and their elements under keys such as
    // "0". The version is a parameter so that documents of different ages can be tried.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>.serializeVersion</key><integer>" + std::to_string(version) +
           "</integer><key>products</key><dict><key>.count</key><integer>1</integer><key>0</key><dict>"
           "<key>classID</key><integer>13</integer><key>customName</key><string>" + name +
           "</string></dict></dict></dict></plist>\n";
}

// Reads the name through the serializer, so a match shows that the bytes can be opened as a
// document and not just that the text occurs in them.
std::string firstProductName(const std::shared_ptr<zelkcore::CXData>& data) {
    return zelkcore::CRootSerializerClients::getFirstProductName(data);
}

TEST(CLibraryConversion, aPropertyListProductIsWrittenAgainInTheZippedFormAndOtherDataStaysAsItIs) {
    const std::string plist = plistProduct("Old chair");
    const auto converted = CLibraryOrganizer::convertOldProduct(zelkcore::CXData::dataWithBytes(plist.data(), plist.size()));
    ASSERT_TRUE(converted);
    const std::string text(static_cast<const char*>(converted->bytes()), converted->length());
    EXPECT_NE(text.find("<Document"), std::string::npos) << text;
    EXPECT_EQ(firstProductName(converted), "Old chair");
    // A document already in the current form has to come back byte for byte, which makes it
    // harmless to pass data whose form is not known beforehand.
    const std::string current = productDocument("sofa");
    const auto kept = CLibraryOrganizer::convertOldProduct(zelkcore::CXData::dataWithBytes(current.data(), current.size()));
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(static_cast<const char*>(kept->bytes()), kept->length()), current);
    // Half of the property list breaks off inside the markup. Such input gives a null result, not
    // a document with part of the content.
    const std::string damaged = plist.substr(0, plist.size() / 2);
    EXPECT_FALSE(CLibraryOrganizer::convertOldProduct(zelkcore::CXData::dataWithBytes(damaged.data(), damaged.size())));
    // This overload takes a path; an empty one and one without a file behind it both give null.
    EXPECT_FALSE(CLibraryOrganizer::convertOldProduct(std::string()));
    EXPECT_FALSE(CLibraryOrganizer::convertOldProduct(std::string("/nonexistent/product.shx")));
}

TEST(CLibraryConversion, anOldLayoutWhoseProductsArePropertyListBundlesBecomesObjectsThatOpen) {
    LibraryLocations folders;
    const fs::path library = folders.user() / "Library";
    const std::string chairGuid = "{8c8c8c8c-0000-4000-8000-000000000010}";
    const std::string tableGuid = "{8d8d8d8d-0000-4000-8000-000000000011}";
    writeFile(library / "Furnishing" / "Seats.xml",
              oldFile({oldRecord("Chair", shortId(chairGuid), shortId(chairGuid), 1),
                       oldRecord("Table", shortId(tableGuid), shortId(tableGuid), 2)}));
    // One product is a bundle, the other a bare property list.
    writeFile(library / "Products" / (shortId(chairGuid) + ".shx") / "Contents" / "Resources" / "project.shx",
              plistProduct("Bundled chair"));
    // Version 218 here and the default 150 in the bundle: both have to be read by the same
    // conversion.
    writeFile(library / "Products" / (shortId(tableGuid) + ".shx"), plistProduct("Plain table", 218));
    CLibraryOrganizer organizer;
    organizer.initLibrary(folders.locations());
    EXPECT_EQ(dumpTree(*organizer.getRoot()), "BuildingElements*{Favorites*{}} Furnishing*{Seats*{Chair*=8c8c Table*=8d8d}}");
    EXPECT_EQ(firstProductName(organizer.getProductDataForObjectId(chairGuid)), "Bundled chair");
    EXPECT_EQ(firstProductName(organizer.getProductDataForObjectId(tableGuid)), "Plain table");
    // Both records were converted, so nothing is set aside, unlike a file in which one record
    // fails.
    EXPECT_FALSE(fs::exists(library / "Not Converted" / "Furnishing" / "Seats.xml"));
    expectFilesEqualMemory(organizer, folders, "a second start");
}

// A slash separates the levels of a full name, so a title that kept it would read as a category
// and an object. The record is changed in place.
TEST(CLibraryConversion, slashesAndColonsInTitlesBecomeUnderscores) {
    CLibraryOrganizer::CLibraryObject record;
    record.m_title = "A/B:C";
    CLibraryOrganizer::substituteNotSupportedSumbolsInName(record);
    EXPECT_EQ(record.m_title, "A_B_C");
}

} // namespace
