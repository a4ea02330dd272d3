#include "Core/Serialization/DocumentKeys.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;

TEST(DocumentKeys, constantsCarryTheDocumentTextsEvenWhereTheirNamesDiffer) {
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {key_GUID, "GUID"},           {key_customName, "customName"},      {key_auxProducts, "auxiliaryProducts"},
        {key_psAuthor, "author"},     {key_ifsViewsMode, "viewsMode"},     {key_scale, "scale"},
        {key_targetScale, "scale"},   {key_capitelHeight, "capitelHeight"}, {key_pathes, "pathes"},
        {key_Title, "Title"},         {key_EVPrintingElementGuid, "EVPrintingElementGuid"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.key, c.text);
}

} // namespace
