/*
 * Checks how a CRepresentation is read from and written to records, with MemorySerializer holding
 * them as key and value strings. On the way in, a symbol's name decides the item's type, a PDF is
 * turned into an SVG on disk, and names that lead out of the image folder are dropped. On the way
 * out, the writer collects the image and mesh files a document has to carry.
 */
#include "Core/Library/CRepresentation.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/MemorySerializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zelkcore;
using quillotest::GlobalsWithRoots;
using quillotest::MemorySerializer;

// A one-page PDF that fills one triangle.
std::string trianglePdf() {
    const std::string content = "10 10 m 100 10 l 100 50 l h f";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    // A cross-reference table holds byte offsets from the start of the file, so each is noted just
    // before its object is appended: the first is 9, the length of the header line.
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // PDF wants entries of exactly 20 bytes: ten digits, a space, five digits, a space, the n,
        // then a space and a newline as the line end.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A file that can't be opened gives an empty string, so a comparison with real content fails
    // rather than throws.
    text << in.rdbuf();
    return text.str();
}

// A plan representation with one raster item of the name, read as a furniture's is read.
CObjPointer<CRepresentation> readFurnitureSymbol(const std::string& name) {
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"viewType", "4"},
                                                         {"items/count", "1"},
                                                         {"items/_0/itemType", "3"},
                                                         {"items/_0/image2Dname", name},
                                                         {"items/_0/rect", "0,0,2,1"}});
    // Has to be on before serialize runs, as the symbol names are handled during that call.
    reader.setFurnitureRepresentationsMode(true);
    CObjPointer<CRepresentation> representation(new CRepresentation(true));
    representation->serialize(reader);
    return representation;
}

// A new GUID for each call keeps files of earlier runs from meeting the existence checks.
std::string uniqueStem() { return "symbol" + IfcGloballyUniqueId::generateGUID(); }

TEST(CRepresentationRecord, aFurniturePdfSymbolBecomesAnSvgAndThePdfIsKeptBesideIt) {
    GlobalsWithRoots globals;
    const std::string stem = uniqueStem();
    const std::string pdfPath = CResourceLocator::constructUserPath(CResourceLocator::Images, stem + ".pdf");
    std::filesystem::create_directories(std::filesystem::path(pdfPath).parent_path());
    const std::string pdf = trianglePdf();
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // it is read as a symbol.
    std::ofstream(pdfPath, std::ios::binary) << pdf;

    CObjPointer<CRepresentation> representation = readFurnitureSymbol(stem + ".pdf");
    ASSERT_EQ(representation->getItems().size(), 1u);
    const CRepresentItem& item = *representation->getItems()[0];
    EXPECT_EQ(item.getRepresentType(), ERIT_VectorImage);
    EXPECT_EQ(item.getName(), stem + ".svg");
    EXPECT_EQ(item.get2DBounds().size.width, 2.0f);
    EXPECT_TRUE(std::filesystem::exists(CResourceLocator::constructUserPath(CResourceLocator::Images, stem + ".svg")));
    // The PDF is gone under its old name, and the same bytes are found again with .bak added to
    // it.
    EXPECT_FALSE(std::filesystem::exists(pdfPath));
    EXPECT_EQ(contentsOf(pdfPath + ".bak"), pdf) << "the user's PDF is kept";
}

TEST(CRepresentationRecord, furnitureSymbolsKeepSvgAndRasterNamesAndRefuseNamesOutsideTheResources) {
    GlobalsWithRoots globals;
    const struct {
        std::string name;
        ERepresentItemType type;
        std::string kept;
    } cases[] = {
        {"plan.svg", ERIT_VectorImage, "plan.svg"},
        {"photo.png", ERIT_Image, "photo.png"},
        {"../../.ssh/id.pdf", ERIT_Image, ""},
        {"/etc/passwd.pdf", ERIT_Image, ""},
        {"a\\b.pdf", ERIT_Image, ""},
        {"C:x.pdf", ERIT_Image, ""},
        {"Sub/../x.svg", ERIT_Image, ""},
        {"", ERIT_Image, ""},
    };
    // Each name is read with the same itemType, so a different type coming out is due to the name:
    // plan.svg becomes a vector image. A refused name leaves the item in the list as a plain image
    // with an empty name; Sub/../x.svg is refused even though it resolves inside the folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CObjPointer<CRepresentation> representation = readFurnitureSymbol(c.name);
        ASSERT_EQ(representation->getItems().size(), 1u);
        EXPECT_EQ(representation->getItems()[0]->getRepresentType(), c.type);
        EXPECT_EQ(representation->getItems()[0]->getName(), c.kept);
    }
}

TEST(CRepresentationRecord, writingListsTheFilesTheDocumentMustCarry) {
    CRepresentation representation(PLAN_VIEW, 0.01f);
    const struct {
        ERepresentItemType type;
        const char* name;
        uint32_t flags;
    } items[] = {
        {ERIT_Image, "photo.png", 0},
        {ERIT_VectorImage, "auto.svg", CRepresentItem::kAutomatic},
        {ERIT_VectorImage, "_missing_object.svg", 0},
        {ERIT_Mesh3D, "chair.mesh", 0},
        {ERIT_Mesh3D, "gone.mesh", 0},
    };
    for (const auto& i : items) {
        CRepresentItem* item = representation.createNewItem(i.type, unsigned(representation.getItems().size()));
        item->setName(i.name);
        item->setFlags(i.flags);
        if (std::string(i.name) == "gone.mesh")
            item->set3DMeshAsMissing();
    }
    MemorySerializer writer(0);
    representation.serialize(writer);
    // Two of the five items name a file to carry. The automatic item, _missing_object.svg and the
    // mesh marked as missing stay off the lists, yet their records are written: the count is 5 and
    // item _1 keeps its name.
    EXPECT_EQ(writer.getImageNames(), std::vector<std::string>{"photo.png"});
    EXPECT_EQ(writer.getMeshNames(), std::vector<std::string>{"chair.mesh"});
    EXPECT_EQ(writer.values().at("items/count"), "5");
    EXPECT_EQ(writer.values().count("items/_1/image2Dname"), 1u);
}

} // namespace
