/*
 * Owns a private project and an optional back box in its scene. The box is removed before the
 * project, because its removal needs the project's scene. destroy can be called repeatedly: the
 * second time it finds no project and returns.
 */
#include "UI/Qt/Library/IPreviewWndController.h"

#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CCommonPreviewUtils.h"
#include "Core/Model/Project/CProject.h"

namespace quillo {

using namespace zelkcore;

IPreviewWndController::IPreviewWndController(QWidget* parent) : QDialog(parent) {
    CXOgreLockGuard lock;
    m_project = CObjPointer<CProject>(new CProject(nullptr, CProject::SKY_None));
    m_project->setupSceneManager();
    m_project->disableSceneManagerBackLink();
}

IPreviewWndController::~IPreviewWndController() { destroy(); }

void IPreviewWndController::destroyBackBox() {
    if (!m_backBoxEntities.empty() && m_backBoxNode && m_project)
        CCommonPreviewUtils::destroyBackBox(m_project.get(), m_backBoxNode, m_backBoxEntities);
    m_backBoxEntities.clear();
    m_backBoxNode = nullptr;
}

// After destroy, or with a null material, only the removal of the old box takes place and
// hasBackBox turns false.
void IPreviewWndController::createBackBoxWithDistance(float distance, const char* material) {
    destroyBackBox();
    if (m_project && material)
        CCommonPreviewUtils::createBackBox(m_project.get(), m_backBoxNode, m_backBoxEntities, distance, material);
}

void IPreviewWndController::destroy() {
    destroyBackBox();
    if (!m_project)
        return;
    CXOgreLockGuard lock;
    m_project->destroy();
    m_project = CObjPointer<CProject>();
}

} // namespace quillo
