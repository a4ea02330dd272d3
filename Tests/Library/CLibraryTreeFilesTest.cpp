/*
 * Pins the XML text of the library's category trees and object records, and what the readers make
 * of old or damaged text. The first test builds a tree and a record in memory, compares the
 * written text character for character and reads the tree back. The second feeds the readers
 * hand-written documents, since the writer would not produce such input. Expected text is built on
 * one shared header, so a change of the stored form shows up in these comparisons.
 */
#include "Core/Library/CLibraryOrganizer.h"

#include <gtest/gtest.h>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Tests/Library/LibraryFolders.h"

namespace {

using namespace quillotest;
using zelkcore::CBaseOrganizer;
using zelkcore::CLibraryOrganizer;
using zelkcore::CObjPointer;
using zelkcore::CXData;

// The start tag is left open, because callers go on with a count attribute or close it themselves.
// The generator is asked from the settings, so the expected text follows whatever they report.
std::string header() {
    return std::string("<?xml version=\"1.0\"?>\n<Document serializeVersion=\"280\" generator=\"") +
           zelkcore::CXSettings::getDocumentGenerator() + "\"";
}

std::shared_ptr<CXData> data(const std::string& text) {
    return CXData::dataWithBytes(text.data(), text.size());
}

// Null bytes give an empty string, so a failed write shows as a text mismatch instead of a crash.
std::string text(const std::shared_ptr<CXData>& bytes) {
    return bytes ? std::string(static_cast<const char*>(bytes->bytes()), bytes->length()) : std::string();
}

TEST(CLibraryTreeFiles, treesAndRecordsAreWrittenInTheirStoredForm) {
    const TemporaryFolder folder;
    const std::string path = (folder.path() / "CategoriesTree.xml").string();
    // The root itself is written as the single member of the outer list, with its empty title.
    // Having no children, it gets no inner list at all, rather than one with a count of 0.
    CObjPointer<CBaseOrganizer::CCategoryItem> root(new CBaseOrganizer::CCategoryItem("", false));
    ASSERT_TRUE(CLibraryOrganizer::saveAllCategoriesTree(path, root.get()));
    EXPECT_EQ(readFile(path),
              header() + ">\n\t<categories count=\"1\">\n\t\t<_0 Title=\"\" />\n\t</categories>\n</Document>\n");

    auto chairs = root->addCategory("Furnishing", false)->addCategory("Chairs", true);
    chairs->addItem(CObjPointer<CBaseOrganizer::CLibItem>(
                        new CLibraryOrganizer::CObjectItem("Arm \"chair\"", "{g}", "\"a b\" ", true)),
                    -1);
    ASSERT_TRUE(CLibraryOrganizer::saveAllCategoriesTree(path, root.get()));
    // Quotes inside attributes become &quot;, and the blank that ends the keywords is kept. Lists
    // appear only where they have members: "Chairs" has items but no categories.
    EXPECT_EQ(readFile(path), header() + R"(>
	<categories count="1">
		<_0 Title="">
			<categories count="1">
				<_0 Title="Furnishing">
					<categories count="1">
						<_0 Title="Chairs">
							<items count="1">
								<_0 GUID="{g}" customName="Arm &quot;chair&quot;" Keywords="&quot;a b&quot; " />
							</items>
						</_0>
					</categories>
				</_0>
			</categories>
		</_0>
	</categories>
</Document>
)");
    unsigned version = 0;
    const auto read = CLibraryOrganizer::readCategoriesTree(path, &version);
    ASSERT_TRUE(read);
    EXPECT_EQ(version, 280u);
    // The last closing brace belongs to the id: "{g}" is dumped as "g}", and the two braces before
    // it close the categories.
    EXPECT_EQ(dumpTree(*read), "Furnishing{Chairs{Arm \"chair\"=g}}}");

    CLibraryOrganizer::CLibraryObject record("{g}", "Furnishing/Chairs/Arm chair", "Soft, deep", "\"x\" ", "{p}", "V",
                                             false);
    // With a second placement the record shows how several names share one attribute: each is put
    // in quotes and followed by a blank, the last one too.
    record.addFullName("BuildingElements/Mine/Arm chair");
    EXPECT_EQ(text(CLibraryOrganizer::writeObjectDocument(record, data("<Document a=\"1\"/>"))),
              header() + R"( count="1">
	<_0 fullNames="&quot;Furnishing/Chairs/Arm chair&quot; &quot;BuildingElements/Mine/Arm chair&quot; " GUID="{g}" Description="Soft, deep" Keywords="&quot;x&quot; " vendorName="V" Product="{p}">
		<ProductData><![CDATA[<Document a="1"/>]]></ProductData>
	</_0>
</Document>
)");
    // Data holding the end marker of CDATA is kept as plain text.
    const std::string marked = text(CLibraryOrganizer::writeObjectDocument(record, data("a]]>b")));
    // A CDATA section ends at its first "]]>", so this data would be cut after "a". As plain text
    // the ">" is escaped and the data stay whole.
    EXPECT_NE(marked.find("<ProductData>a]]&gt;b</ProductData>"), std::string::npos) << marked;

    // A list whose data are fewer than its records writes only the count.
    CObjPointer<zelkcore::CRootSerializer> writer =
        zelkcore::CZippedXmlSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
    // One record against no data: the count still says 1, but no member follows it. The result
    // compares as plain XML although the writer was created with SF_Zipped.
    std::vector<CLibraryOrganizer::ObjectPtr> objects{std::make_shared<CLibraryOrganizer::CLibraryObject>(record)};
    std::vector<std::shared_ptr<CXData>> datas;
    CLibraryOrganizer::serialize(*writer, objects, datas);
    EXPECT_EQ(text(writer->writeDocumentToData()), header() + " count=\"1\" />\n");
}

TEST(CLibraryTreeFiles, oldAndDamagedDocumentsReadWhatIsReadable) {
    struct Case {
        const char* what;
        std::string document;
        std::vector<std::string> fullNames;
        std::string title;
        std::string legacyName;
    };
    const auto doc = [](unsigned version, const std::string& members) {
        return "<Document serializeVersion=\"" + std::to_string(version) + "\" count=\"1\">" + members + "</Document>";
    };
    // Versions 222 and 223 lie on either side of a change. Up to 222 a slash in the title becomes
    // an underscore, also where the title ends the legacy name, and outer blanks go: " Tables/A/B
    // " reads as "Tables/A_B". From 223 on both stay as stored. In the last case the gap at member
    // 1 does not stop the reading.
    const Case cases[] = {
        {"version 222 titles",
         doc(222, "<_0 GUID=\"{g}\" Title=\"A/B\" LegacyName=\" Tables/A/B \"/>"),
         {},
         "A_B",
         "Tables/A_B"},
        {"version 223 keeps them",
         doc(223, "<_0 GUID=\"{g}\" Title=\"A/B\" LegacyName=\"Tables/A/B\"/>"),
         {},
         "A/B",
         "Tables/A/B"},
        {"quoted names with blanks and commas",
         doc(280, "<_0 GUID=\"{g}\" fullNames=\"&quot;F/Big, soft chair&quot; &quot;B/M/x&quot; \"/>"),
         {"F/Big, soft chair", "B/M/x"},
         "",
         ""},
        {"members 0 and 2 of 3",
         "<Document serializeVersion=\"280\" count=\"3\"><_0 GUID=\"{g}\"/><_2 GUID=\"{h}\" "
         "fullNames=\"&quot;a/b&quot;\"/></Document>",
         {},
         "",
         ""},
    };
    for (const Case& c : cases) {
        const auto records = CLibraryOrganizer::readObjectDocument(data(c.document), nullptr);
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(records.empty()) << c.what;
        EXPECT_EQ(records.front()->m_fullNames, c.fullNames) << c.what;
        EXPECT_EQ(records.front()->m_title, c.title) << c.what;
        EXPECT_EQ(records.front()->m_legacyName, c.legacyName) << c.what;
        if (std::string(c.what) == "members 0 and 2 of 3") {
            ASSERT_EQ(records.size(), 2u);
            // Member 2 becomes the second record. Its id is taken as stored, without a check that
            // it is a real GUID.
            EXPECT_EQ(records[1]->m_id, "{h}");
        }
    }
    // Without a GUID a record gets a fresh one.
    const auto fresh = CLibraryOrganizer::readObjectDocument(data(doc(280, "<_0 Title=\"t\"/>")), nullptr);
    ASSERT_EQ(fresh.size(), 1u);
    // The reader makes up an id in the form isObjectId accepts, so the record can be filed like
    // others.
    EXPECT_TRUE(CLibraryOrganizer::isObjectId(fresh[0]->m_id));

    // Damage reads as less, never as a crash: truncated, a count that is no number or too large,
    // members missing, not XML at all.
    for (const std::string& damaged :
         {std::string("<Document serializeVersion=\"280\" count=\"1\"><_0 GUID=\"{g}\""),
          std::string("<Document serializeVersion=\"280\" count=\"many\"><_0 GUID=\"{g}\"/></Document>"),
          std::string("<Document serializeVersion=\"280\" count=\"4294967295\"></Document>"),
          std::string("<Document serializeVersion=\"100\" count=\"1\"><_0 GUID=\"{g}\"/></Document>"),
          std::string("\x89PNG\r\n"), std::string()})
        EXPECT_LE(CLibraryOrganizer::readObjectDocument(data(damaged), nullptr).size(), 0u) << damaged;

    const TemporaryFolder folder;
    const fs::path tree = folder.path() / "CategoriesTree.xml";
    // Both counts promise more than is there: three categories with member 1 missing, and nine
    // items with one present. What exists is read, in order.
    writeFile(tree,
              "<Document serializeVersion=\"280\"><categories count=\"1\"><_0 Title=\"\"><categories count=\"3\">"
              "<_0 Title=\"A\"/><_2 Title=\"C\"/></categories><items count=\"9\"><_0 GUID=\"{g}\" customName=\"x\"/>"
              "</items></_0></categories></Document>");
    const auto read = CLibraryOrganizer::readCategoriesTree(tree.string(), nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(dumpTree(*read), "A{} C{} x=g}");
    writeFile(tree, "<Document serializeVersion=\"280\"><categories count=\"1\"><_0 Title=\"\"><categ");
    // A tree broken off in the middle of a tag gives null and not the part before the break,
    // unlike the wrong counts above.
    EXPECT_FALSE(CLibraryOrganizer::readCategoriesTree(tree.string(), nullptr));
}

} // namespace
