#pragma once
// Documents as a save writes them, for tests that compare a project before, after, undone and
// redone.
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace quillotest {

// The bytes of data, or nothing when there is none.
inline std::string bytesOf(const std::shared_ptr<zelkcore::CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The project's zipped document as it would be saved.
inline std::string documentOf(zelkcore::CProject& project) {
    zelkcore::CObjPointer<zelkcore::CRootSerializer> writer =
        zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
    EXPECT_TRUE(project.saveDocument(*writer));
    return bytesOf(writer->writeDocumentToData());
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

// Runs a gesture that must leave one undo step titled `title`: undone, the document is the one
// before it and redone the one after, as `differ` tells (empty when alike). `refresh` lets the
// window catch up after each change; `check` looks at the result after the gesture and the redo.
inline void expectOneUndoStep(zelkcore::CProject& project, zelkcore::CUndoStack& stack,
                              const std::function<bool()>& gesture, const char* title,
                              const std::function<void()>& check, const std::function<void()>& refresh,
                              const std::function<std::string(const std::string&, const std::string&)>& differ) {
    stack.closeImplicitGroup();
    const std::string before = documentOf(project);
    ASSERT_TRUE(gesture());
    refresh();
    stack.closeImplicitGroup();
    check();
    const std::string after = documentOf(project);
    EXPECT_NE(after, before);
    EXPECT_STREQ(stack.undoActionName(), title);
    ASSERT_TRUE(stack.canUndo());
    stack.undo();
    refresh();
    EXPECT_FALSE(stack.canUndo()) << "one step";
    EXPECT_EQ(differ(documentOf(project), before), "");
    stack.redo();
    refresh();
    EXPECT_EQ(differ(documentOf(project), after), "");
    check();
}

} // namespace quillotest
