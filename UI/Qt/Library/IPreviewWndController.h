#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <QDialog>

#include <vector>

namespace Ogre {
class Entity;
class SceneNode;
} // namespace Ogre

namespace zelkcore {
class CProject;
}

namespace quillo {

// A dialog with a private preview project of its own: a project without an interface controller
// and without sky, never shown as a document, whose scene the dialog renders its preview in; it
// may be surrounded by a back box of six planes. The project goes, under the engine lock, with
// `destroy` or the dialog.
class IPreviewWndController : public QDialog {
public:
    explicit IPreviewWndController(QWidget* parent = nullptr);
    ~IPreviewWndController() override;
    IPreviewWndController(const IPreviewWndController&) = delete;
    IPreviewWndController& operator=(const IPreviewWndController&) = delete;

    zelkcore::CProject* getProject() const { return m_project.get(); }
    const zelkcore::CObjPointer<zelkcore::CProject>& getProjectPointer() const { return m_project; }
    // Replaces the back box by one at `distance` wearing `material`.
    void createBackBoxWithDistance(float distance, const char* material);
    bool hasBackBox() const { return !m_backBoxEntities.empty(); }
    void destroy();

private:
    void destroyBackBox();

    zelkcore::CObjPointer<zelkcore::CProject> m_project;
    Ogre::SceneNode* m_backBoxNode = nullptr;
    std::vector<Ogre::Entity*> m_backBoxEntities;
};

} // namespace quillo
