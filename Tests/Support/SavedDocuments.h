#pragma once
// Documents as a save writes them, for tests that compare a project before, after, undone and
// redone.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace quillotest {

// The project's zipped document as it would be saved.
inline std::string documentOf(zelkcore::CProject& project) {
    zelkcore::CObjPointer<zelkcore::CRootSerializer> writer =
        zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
    EXPECT_TRUE(project.saveDocument(*writer));
    const std::shared_ptr<zelkcore::CXData> data = writer->writeDocumentToData();
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The first line where two documents differ, both sides shown, or empty when they are equal.
inline std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a), right(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        const bool hasLeft = bool(std::getline(left, l)), hasRight = bool(std::getline(right, r));
        if (!hasLeft && !hasRight)
            return std::string();
        if (l != r || hasLeft != hasRight)
            return "line " + std::to_string(line) + ":\n" + l + "\n" + r;
    }
}

} // namespace quillotest
