#pragma once
// The documents program tests write for the program to open, zipped as Save writes them, and read
// back once the program has saved them.

#include "Core/Environment/CGlobals.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <string>

namespace quillotest {

// The window shows the plan alone, at zoom 1 about `location`, so that a start-up grab's plan
// frames tell where a model point lies on the screen.
inline void showPlanAloneAtZoomOne(zelkcore::CProject& project, zelkcore::CXPoint location) {
    zelkcore::CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_viewsMode = 3;
    project.setInterfaceSettings(settings);
    if (zelkcore::CViewContext* plan = project.getViewContext(zelkcore::PLAN_VIEW)) {
        plan->setZoomMode(zelkcore::CViewContext::EZM_Explicit);
        plan->setZoom(1.0f);
        plan->setLocation(location);
    }
}

// A walk of two metres along the Y axis at eye height, looking ahead, from y = -4 to y = -2.
inline void addTwoMetreWalk(zelkcore::CProject& project) {
    zelkcore::CObjPointer<zelkcore::CMovieTrack> track(new zelkcore::CMovieTrack(project.getSite(), true));
    zelkcore::CNamedMovieNode from, to;
    from.m_position = Ogre::Vector3(2.5f, -4.0f, 1.5f);
    to.m_position = Ogre::Vector3(2.5f, -2.0f, 1.5f);
    from.m_heading = to.m_heading = Ogre::Math::HALF_PI;
    track->getNodes() = zelkcore::CMovieTrack::Nodes{from, to};
    track->trajectoryChanged();
    project.getSite()->addProduct(track.get());
}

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

// Reads the document the program saved at `path` into `project`, with the resources it carries
// (pictures, meshes) taken out as opening it in the program does; a failure is the test's.
inline bool readSavedDocument(const std::string& path, zelkcore::CProject& project) {
    zelkcore::CObjPointer<zelkcore::CRootSerializer> reader =
        zelkcore::CRootSerializer::createDocumentReader(path, zelkcore::CRootSerializer::SM_Reader);
    if (reader)
        reader->readDocumentResources(path);
    if (zelkcore::CGlobals* globals = zelkcore::CGlobals::getSingleton())
        globals->reindexUserTextureFolders();
    if (!reader || !project.loadDocument(*reader)) {
        ADD_FAILURE() << "the saved document does not read";
        return false;
    }
    return true;
}

// The project written again without the window's place and the views' contexts, which are the
// session's, not an edit's: what saved, undone and redone documents are compared by.
inline std::string documentWithoutSession(zelkcore::CProject& project) {
    zelkcore::CInterfaceSettings settings;
    project.setInterfaceSettings(settings);
    return documentOf(project);
}

} // namespace quillotest
