#include "Core/Model/Project/CInterfaceSettings.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/MemorySerializer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace zelkcore;
using quillotest::MemorySerializer;

// Reads the settings from a document of the version whose root holds `body`.
CInterfaceSettings read(unsigned version, const std::string& body) {
    const std::string xml = "<?xml version=\"1.0\"?>\n<Document serializeVersion=\"" + std::to_string(version) +
                            "\">" + body + "</Document>";
    CObjPointer<CRootSerializer> reader =
        CRootSerializer::createDocumentReader(CXData::dataWithBytes(xml.data(), xml.size()), CRootSerializer::SM_Reader);
    CInterfaceSettings settings;
    settings.m_windowRect = CXRect{{1, 2}, {3, 4}};
    if (reader)
        settings.serialize(*reader);
    return settings;
}

TEST(CInterfaceSettings, writesItsGroupAndReadsItBack) {
    CInterfaceSettings written;
    written.m_viewsMode = 5;
    written.m_splitRatio2D3D = 0.25f;
    written.m_libraryVisible = false;
    written.m_windowRect = CXRect{{10, 20}, {800, 600}};
    written.m_projectTreeCategory = 2;
    MemorySerializer writer(0);
    written.serialize(writer);
    EXPECT_EQ(writer.values().at("InterfaceSettings/viewsMode"), "5");
    CInterfaceSettings read = [&] {
        MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
        CInterfaceSettings settings;
        settings.serialize(reader);
        return settings;
    }();
    EXPECT_EQ(read.m_viewsMode, 5);
    EXPECT_EQ(read.m_viewMode, 4);
    EXPECT_EQ(read.m_splitRatio2D3D, 0.25f);
    EXPECT_FALSE(read.m_libraryVisible);
    EXPECT_EQ(read.m_windowRect.size.width, 800.0f);
    EXPECT_EQ(read.m_projectTreeCategory, 2);

    // A template carries no window rectangle, so reading it keeps the current one.
    MemorySerializer templateWriter(CRootSerializer::SM_Template);
    written.serialize(templateWriter);
    EXPECT_EQ(templateWriter.values().count("InterfaceSettings/windowRect"), 0u);
}

TEST(CInterfaceSettings, olderLayoutsAreConvertedByVersion) {
    const struct {
        const char* what;
        unsigned version;
        std::string body;
        int viewsMode;
        int viewMode;
    } cases[] = {
        {"no views mode from 260 on", 260, "<InterfaceSettings inspectorVisible=\"0\"/>", 2, 2},
        {"3D and elevation", 240, "<InterfaceSettings view2D3DMode=\"2\" view2DMode=\"1\"/>", 5, 4},
        {"3D alone", 240, "<InterfaceSettings view2D3DMode=\"1\" view2DMode=\"1\"/>", 1, 2},
        {"plan alone", 235, "<InterfaceSettings inspectorVisible=\"1\"/>", 2, 2},
        {"2D collapsed", 225, "<InterfaceSettings view3DCollapsed=\"0\" view2DCollapsed=\"1\"/>", 1, 2},
        {"both shown", 225, "<InterfaceSettings view3DCollapsed=\"0\"/>", 3, 2},
        {"3D collapsed by default", 225, "<InterfaceSettings inspectorVisible=\"1\"/>", 2, 2},
        {"stored mode", 280, "<InterfaceSettings viewsMode=\"6\"/>", 6, 4},
        {"legacy environment", 219, "<InterfaceEnvironment ie3DViewCollapsed=\"0\"/>", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CInterfaceSettings settings = read(c.version, c.body);
        EXPECT_EQ(settings.m_viewsMode, c.viewsMode);
        EXPECT_EQ(settings.m_viewMode, c.viewMode);
    }
}

TEST(CInterfaceSettings, theLegacyWindowRectangleIsTakenOnlyInItsExactForm) {
    const struct {
        const char* text;
        float x, width;
    } cases[] = {
        {"{{5, 6}, {700, 500}}", 5.0f, 700.0f},
        {" { {5,6} , {700,500} } ", 5.0f, 700.0f},
        {"{{5, 6}, {700, 500}} and more", 1.0f, 3.0f},
        {"{{5, 6}, {700}}", 1.0f, 3.0f},
        {"nan", 1.0f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CInterfaceSettings settings =
            read(210, std::string("<InterfaceEnvironment ieWindowRect=\"") + c.text + "\" ieLibCollapsed=\"1\"/>");
        EXPECT_EQ(settings.m_windowRect.origin.x, c.x);
        EXPECT_EQ(settings.m_windowRect.size.width, c.width);
        EXPECT_FALSE(settings.m_libraryVisible);
    }
    // A newer document without the group changes nothing.
    const CInterfaceSettings untouched = read(230, "<InterfaceEnvironment ieLibCollapsed=\"1\"/>");
    EXPECT_TRUE(untouched.m_libraryVisible);
}

} // namespace
