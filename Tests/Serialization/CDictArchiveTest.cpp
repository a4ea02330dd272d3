// Documents of the property-list form: read whatever their version, written so that python3's
// plistlib and libplist's plistutil read them as well, and bundles whose names or links try to
// reach outside them.
#include "Core/Serialization/CDictArchive.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXDictionary.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/ZipUtils.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::TemporaryFolder;
namespace fs = std::filesystem;

// The size is passed along with the pointer, so the data ends where the string does and not at a
// terminating zero.
std::shared_ptr<CXData> dataOf(const std::string& text) { return CXData::dataWithBytes(text.data(), text.size()); }

// A null result reads as an empty string, so a comparison with non-empty text fails instead of
// crashing. Tests that need to see a refusal check the pointer itself, because null and empty data
// look the same here.
std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

void writeFile(const fs::path& path, const std::string& text) {
    // An ofstream creates no folders, so the parents must exist first. The unnamed stream is
    // destroyed at the end of its statement, which flushes and closes the file before a reader
    // opens it.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened also gives an
    // empty string, so comparisons with expected text fail for a missing file too.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An XML property list whose root dictionary holds `body`.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

// A product document of the given version holding one piece of furniture named `name`.
std::string furnitureDocument(unsigned version, const std::string& name, const std::string& extra = std::string()) {
    // The products are laid out as a list: ".count" gives the number of items and each item sits
    // under its index, here "0". The class number 13 must be the one that makes a furniture
    // object, since the tests check the kind of what was read. `name` goes in unescaped, so it
    // must hold no markup characters.
    return plist("<key>.serializeVersion</key><integer>" + std::to_string(version) +
                 "</integer><key>products</key><dict><key>.count</key><integer>1</integer><key>0</key><dict>"
                 "<key>classID</key><integer>13</integer><key>customName</key><string>" +
                 name + "</string>" + extra + "</dict></dict>");
}

std::vector<CObjPointer<CProduct>> productsOf(CRootSerializer& reader) {
    // Reading needs a group to put the elements under, while the writing test passes null instead.
    // The holder is local to this call, and the callers go on using the products after it has
    // returned.
    CObjPointer<CGroup> holder(new CGroup(nullptr, true));
    std::vector<CObjPointer<CProduct>> products;
    CSpatialStructure::serialize(CObjPointer<CSpatialStructure>(holder.get()), reader, products, false);
    return products;
}

// Runs a shell command; its output, or "FAILED" and the output.
std::string run(const std::string& command, const fs::path& scratch) {
    const fs::path output = scratch / "output.txt";
    // Errors go into the same file as the output, so a failing test prints the tool's own message.
    // In commands joined by "&&" the redirection applies to the last one only, and the status is
    // zero only if both succeed. Each run overwrites the output of the one before.
    const int status = std::system((command + " > '" + output.string() + "' 2>&1").c_str());
    return status == 0 ? readFile(output) : "FAILED " + readFile(output);
}

TEST(CDictArchive, aDocumentOfAnyVersionOpensAndItsProductsRead) {
    for (const unsigned version : {100u, 150u, 280u}) {
        // The call goes through the general creator, which has to recognise the form from the data
        // alone. That is why the format is checked below as well as the version.
        CObjPointer<CRootSerializer> reader =
            CRootSerializer::createDocumentReader(dataOf(furnitureDocument(version, "Old chair")), CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader) << version;
        EXPECT_EQ(reader->getFormat(), CRootSerializer::SF_Dictionary);
        EXPECT_EQ(reader->getSerializeVersion(), version);
        const auto products = productsOf(*reader);
        ASSERT_EQ(products.size(), 1u) << version;
        EXPECT_TRUE(products.front()->isKindOf(ECI_Furniture));
        EXPECT_EQ(products.front()->getCustomName(), "Old chair");
    }
    // Without a version it counts as 100.
    CObjPointer<CRootSerializer> bare = CDictArchive::createDocumentReader(dataOf(plist("")), CRootSerializer::SM_Reader);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getSerializeVersion(), 100u);
}

TEST(CDictArchive, damagedOrForeignDataOpensAsNoReader) {
    // The texts are no data, another XML form, a binary header with nothing valid behind it, a
    // document cut short, a root that is an array, and a tag closed out of order. The cut at 120
    // characters falls inside the DOCTYPE, as the first line takes 39 and the DOCTYPE runs to
    // about 140, so no root element is left. Each must give a null reader.
    for (const std::string& text :
         {std::string(""), std::string("<Document serializeVersion=\"280\"/>"), std::string("bplist00 broken"),
          plist("<key>a</key>").substr(0, 120), std::string("<?xml version=\"1.0\"?><plist><array/></plist>"),
          std::string("<plist version=\"1.0\"><dict><key>a</key><string>x</dict></plist>")})
        EXPECT_FALSE(CDictArchive::createDocumentReader(dataOf(text), CRootSerializer::SM_Reader)) << text;
    // The XML forms still read their own documents after the property-list form said no.
    EXPECT_TRUE(CRootSerializer::createDocumentReader(
        dataOf("<Document serializeVersion=\"280\" generator=\"t\"/>"), CRootSerializer::SM_Reader));
}

TEST(CDictArchive, nestedDictionariesAreReadOnlyFromOldDocumentsAndArchivedObjectsNever) {
    // The three entries differ in kind: a plain dictionary, a dictionary with the "$archiver" and
    // "$objects" keys of a keyed archive, and raw data. Only the first is ever handed out, and
    // only for old versions.
    const std::string nested = "<key>settings</key><dict><key>a</key><integer>1</integer></dict>"
                               "<key>archived</key><dict><key>$archiver</key><string>x</string>"
                               "<key>$objects</key><array/></dict>"
                               "<key>blob</key><data>AAEC</data>";
    // The neighbours 217 and 218 fix the exact point where nested dictionaries stop being read:
    // 217 still gets its settings and 218 does not. 280 is the version that the writer stamps on
    // new documents.
    const struct {
        unsigned version;
        bool readsSettings;
    } cases[] = {{217, true}, {218, false}, {280, false}};
    for (const auto& c : cases) {
        CObjPointer<CRootSerializer> reader = CDictArchive::createDocumentReader(
            dataOf(plist("<key>.serializeVersion</key><integer>" + std::to_string(c.version) + "</integer>" + nested)),
            CRootSerializer::SM_Reader);
        ASSERT_TRUE(reader);
        std::shared_ptr<CXDictionary> value;
        EXPECT_EQ(reader->loadValue("settings", value), c.readsSettings) << c.version;
        EXPECT_FALSE(reader->loadValue("archived", value)) << c.version;
        // A refused load must leave the caller's variable alone, so that a default set beforehand
        // survives. The text is compared only after both refusals, which covers the two together.
        std::string text = "unchanged";
        EXPECT_FALSE(reader->loadValue("blob", text)) << "data is never the bytes of a value";
        EXPECT_FALSE(reader->loadValue("archived", text));
        EXPECT_EQ(text, "unchanged");
    }
}

TEST(CDictArchive, valuesGoBackAsTheyWereWrittenAndOtherReadersReadThem) {
    TemporaryFolder scratch;
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Dictionary, 0);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->getFormat(), CRootSerializer::SF_Dictionary);
    // Integer keys turn into their decimal text and the well-known keys into fixed names. These
    // strings are the file format itself: the hand-written documents above and the Python check
    // below rely on the same names.
    EXPECT_STREQ(writer->ikey2str(0), "0");
    EXPECT_STREQ(writer->wkey2str(WKK_Count), ".count");
    EXPECT_STREQ(writer->wkey2str(WKK_Class), "classID");
    CObjPointer<CProduct> chair(new CFurniture(nullptr, true));
    chair->setCustomName("Chair");
    std::vector<CObjPointer<CProduct>> list{chair};
    // The call that reads products also writes them; the archive passed in decides the direction.
    // The list must be filled beforehand when writing, and it comes back filled when reading.
    CSpatialStructure::serialize(nullptr, *writer, list, false);
    ASSERT_TRUE(writer->beginGroup("values", 8));
    writer->storeValue("flag", true);
    writer->storeValue("number", -42);
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so a path through a plain
    // int would bring back a different number.
    writer->storeValue("big", 4000000000ul);
    // 0.25 has an exact binary form, so it can be compared with plain equality below and prints as
    // "0.25" in Python, with no rounding digits.
    writer->storeValue("ratio", 0.25f);
    writer->storeValue("name", std::string("Zoë"));
    _GUID guid{0x12345678, 0x9abc, 0x4def, {0x80, 1, 2, 3, 4, 5, 6, 7}};
    writer->storeValue("guid", guid);
    // The group is closed before the document is written out, so "values" ends up beside
    // "products" in the root dictionary, where the Python check looks for it.
    ASSERT_TRUE(writer->endGroup("values"));
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    ASSERT_TRUE(data);
    const fs::path file = scratch.path() / "written.plist";
    writeFile(file, textOf(data));

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getSerializeVersion(), 280u);
    const auto products = productsOf(*reader);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products.front()->getCustomName(), "Chair");
    ASSERT_TRUE(reader->beginGroup("values", 0));
    bool flag = false;
    int number = 0;
    unsigned long big = 0;
    float ratio = 0;
    std::string name;
    _GUID read{};
    EXPECT_TRUE(reader->loadValue("flag", flag) && flag);
    EXPECT_TRUE(reader->loadValue("number", number));
    EXPECT_EQ(number, -42);
    EXPECT_TRUE(reader->loadValue("big", big));
    EXPECT_EQ(big, 4000000000ul);
    EXPECT_TRUE(reader->loadValue("ratio", ratio));
    EXPECT_EQ(ratio, 0.25f);
    EXPECT_TRUE(reader->loadValue("name", name));
    EXPECT_EQ(name, "Zoë");
    EXPECT_TRUE(reader->loadValue("guid", read));
    EXPECT_EQ(std::memcmp(&read, &guid, sizeof guid), 0);
    // A group that is not found is not entered, so it must not be ended either. Both refusals
    // leave the position alone: the reader is still inside "values", and ending that group
    // succeeds right after. At the root there is nothing left to leave, so a second end fails.
    EXPECT_FALSE(reader->beginGroup("missing", 0));
    EXPECT_FALSE(reader->endGroup("missing")) << "a group never entered";
    EXPECT_TRUE(reader->endGroup("values"));
    EXPECT_FALSE(reader->endGroup("values")) << "the root is never left";

    // Two readers of their own: the native types, the class as a number, items under "0".
    EXPECT_EQ(run("python3 -c \"import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
                  "p=d['products']; i=p['0']; v=d['values']; "
                  "print(d['.serializeVersion'], type(d['generator']).__name__, p['.count'], i['classID'], "
                  "i['customName'], v['flag'], v['number'], v['big'], v['ratio'], v['name'], len(v['guid']))\" '" +
                      file.string() + "'",
                  scratch.path()),
              "280 str 1 13 Chair True -42 4000000000 0.25 Zoë 22\n");
    // The file is turned into the binary form and then back into XML on standard output. Tags
    // found in that text have therefore survived a full pass through the other library, not just a
    // copy of the file.
    const std::string converted = run("plistutil -i '" + file.string() + "' -o '" + (scratch.path() / "b.plist").string() +
                                          "' -f bin && plistutil -i '" + (scratch.path() / "b.plist").string() + "'",
                                      scratch.path());
    EXPECT_NE(converted.find("<key>classID</key>"), std::string::npos) << converted;
    EXPECT_NE(converted.find("<integer>13</integer>"), std::string::npos) << converted;
    EXPECT_NE(converted.find("<key>0</key>"), std::string::npos) << converted;
}

TEST(CDictArchive, aBundleIsWrittenWithItsPreviewBesideContentsAndReadBack) {
    TemporaryFolder scratch;
    const fs::path bundle = scratch.path() / "p.ext";
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Dictionary, 0);
    ASSERT_TRUE(writer);
    writer->storeValue("title", "A bundle");
    // The preview and the thumbnail must be set before the document is written, because that one
    // call lays out the whole bundle. The tree and the icon go into Contents/Resources, the
    // preview into QuickLook at the top.
    writer->setPreview(dataOf("%PDF-1.4 preview"));
    writer->setThumbnail(dataOf("jpeg bytes"));
    ASSERT_TRUE(writer->writeDocumentToUrl(bundle.string()));
    EXPECT_EQ(readFile(bundle / "QuickLook" / "Preview.pdf"), "%PDF-1.4 preview");
    EXPECT_EQ(readFile(bundle / "Contents" / "Resources" / "Icon.jpg"), "jpeg bytes");
    ASSERT_TRUE(fs::exists(bundle / "Contents" / "Resources" / "project.shx"));
    EXPECT_TRUE(writer->getPreview()) << "the preview and the thumbnail are kept";

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(bundle.string(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getFormat(), CRootSerializer::SF_Dictionary);
    std::string title;
    EXPECT_TRUE(reader->loadValue("title", title));
    EXPECT_EQ(title, "A bundle");
    // Meshes are handed back gzip-compressed when asked.
    writeFile(bundle / "Contents" / "Resources" / "Meshes" / "a.mesh", "plain mesh bytes that are long enough");
    // The mesh was put on disk after the reader had been opened, so resources are fetched when
    // asked for and not collected on opening. The file itself is plain; the flag alone makes the
    // result compressed.
    const auto mesh = reader->readResource(bundle.string(), "Meshes/a.mesh", CRootSerializer::RRF_Gzipped);
    EXPECT_TRUE(ZipUtils::hasGzipHeader(mesh));
}

TEST(CDictArchive, namesAndLinksNeverReachOutsideTheBundle) {
    TemporaryFolder scratch;
    const fs::path bundle = scratch.path() / "b.ext";
    const fs::path resources = bundle / "Contents" / "Resources";
    writeFile(resources / "project.shx", plist("<key>.serializeVersion</key><integer>200</integer>"));
    writeFile(resources / "Meshes" / "inside.mesh", "inside");
    writeFile(resources / "Meshes" / "deep" / "nested.mesh", "nested");
    writeFile(scratch.path() / "secret.txt", "secret");
    fs::create_directories(scratch.path() / "elsewhere");
    writeFile(scratch.path() / "elsewhere" / "far.mesh", "far");
    // Three links are placed: a file link inside a real folder, a folder link inside a real
    // folder, and a folder link standing in for a whole resource folder. All targets exist, so
    // following a link would find something.
    fs::create_symlink(scratch.path() / "secret.txt", resources / "Meshes" / "link.mesh");
    fs::create_directory_symlink(scratch.path() / "elsewhere", resources / "Meshes" / "linked");
    fs::create_directory_symlink(scratch.path() / "elsewhere", resources / "Images");

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(bundle.string(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    std::vector<std::string> names;
    EXPECT_TRUE(reader->readResourceNames(bundle.string(), "Meshes/", names));
    // The listing goes into subfolders and gives names relative to the folder asked for. It is
    // sorted first because this test does not rely on any order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"deep/nested.mesh", "inside.mesh"}));
    // `names` still holds the two meshes from the call before, so finding it empty shows that the
    // call replaces the list and does not add to it.
    EXPECT_TRUE(reader->readResourceNames(bundle.string(), "Images/", names));
    EXPECT_TRUE(names.empty()) << "a linked folder is not entered";
    EXPECT_TRUE(reader->readResourceNames(bundle.string(), "Textures/", names)) << "a missing folder is no failure";
    EXPECT_EQ(textOf(reader->readResource(bundle.string(), "Meshes/inside.mesh", 0)), "inside");
    // The names are a linked file, a file behind each linked folder, steps upwards, an absolute
    // path and backslashes. Two steps up from Contents/Resources reach the top of the bundle, so a
    // name is refused once it leaves the resource folder. Reading and writing must follow the same
    // rule.
    for (const std::string& name : {std::string("Meshes/link.mesh"), std::string("Meshes/linked/far.mesh"),
                                    std::string("Images/far.mesh"), std::string("../../secret.txt"),
                                    scratch.path().string() + "/secret.txt", std::string("Meshes\\..\\..\\x")}) {
        EXPECT_FALSE(reader->readResource(bundle.string(), name, 0)) << name;
        EXPECT_FALSE(reader->writeResource(dataOf("x"), bundle.string(), name, 0)) << name;
    }
    // Writing through link.mesh would have changed this file, so its old text shows that the
    // refusal came before any byte was written.
    EXPECT_EQ(readFile(scratch.path() / "secret.txt"), "secret");

    // A tree file that is a link, or no property list, opens no reader.
    const fs::path linked = scratch.path() / "l.ext";
    fs::create_directories(linked / "Contents" / "Resources");
    // The link points at a tree file that opened without trouble above, so it can only be refused
    // for being a link.
    fs::create_symlink(resources / "project.shx", linked / "Contents" / "Resources" / "project.shx");
    EXPECT_FALSE(CDictArchive::createDocumentReader(linked.string(), CRootSerializer::SM_Reader));
    const fs::path broken = scratch.path() / "d.ext";
    writeFile(broken / "Contents" / "Resources" / "project.shx", "<plist version=\"1.0\"><dict><key>");
    EXPECT_FALSE(CDictArchive::createDocumentReader(broken.string(), CRootSerializer::SM_Reader));
}

} // namespace
