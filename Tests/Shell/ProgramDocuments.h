#pragma once
// The documents program tests write for the program to open: zipped, as Save writes them.

#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"

#include <gtest/gtest.h>

#include <string>

namespace quillotest {

// Writes `project` zipped to `path` and gives the path back, or an empty one (and the test's
// failure) when it could not be written.
inline std::string writeZippedDocument(zelkcore::CProject& project, const std::string& path) {
    auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
    if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path)) {
        ADD_FAILURE() << "the document was not written";
        return std::string();
    }
    return path;
}

} // namespace quillotest
