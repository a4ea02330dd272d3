#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Rooms/ESoffitType.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CBuildingStorey;
class CProject;
class CRoof;
class CView3DResourcer;
class CXData;

// The model behind the roof assistant window: the user picks a roof shape from the templates (small
// documents holding a roof), turns it by quarter turns, picks the soffit type and moves a custom
// roof a storey up or down; every choice rebuilds the project's roof at once from the template,
// carried onto the storey's outline. Everything it changes is recorded in the group the window
// keeps open, so a cancel gives the project back exactly as it was.
class CRoofAssistant {
public:
    struct RoofTemplateInfo {
        std::string identifier;  // the file's name without extension, or "Current"
        std::string displayName; // "RoofTemplate_" + identifier, or "Roof_Current"
        std::string path;        // empty for the current roof
        std::shared_ptr<CXData> thumbnail;
    };

    // Works on the first selected roof; without one it stays inert. `editExisting` takes that roof
    // away at once (with undo) and works on a replacement.
    CRoofAssistant(CProject* project, CView3DResourcer* previewView, bool editExisting);
    ~CRoofAssistant();
    CRoofAssistant(const CRoofAssistant&) = delete;
    CRoofAssistant& operator=(const CRoofAssistant&) = delete;

    // The "Current" entry when editing, then the templates of every template folder.
    void loadRoofTemplates(std::vector<RoofTemplateInfo>& templates, bool withThumbnails) const;
    static void loadRoofTemplatesFromPath(std::vector<RoofTemplateInfo>& templates, const std::string& folder,
                                          bool withThumbnails);
    static void createCurrentRoofInfo(CProject* project, CBuildingStorey* storey, RoofTemplateInfo& info);

    // Loads the template (the roof being edited for an empty path) and rebuilds; false when it
    // holds no roof, which leaves the project's roof as it is.
    bool setSelectedRoof(const std::string& path);
    void setSoffitType(ESoffitType type);
    void turnRoofClockwise();
    void turnRoofCounterclockwise();
    bool canMoveRoofUp() const;
    bool canMoveRoofDown() const;
    bool moveRoofUp();
    bool moveRoofDown();
    void resetPreviewCamera();

    float getTurnAngle() const { return m_turnAngle; }
    ESoffitType getSoffitType() const { return m_soffitType; }
    CBuildingStorey* getStorey() const { return m_storey; }
    CRoof* getDestinationRoof() const;
    CRoof* getTemplateRoof() const { return m_templateRoof.get(); }

    // The biggest roof of a template document read into a fresh project; null without one.
    static CObjPointer<CRoof> loadRoofTemplate(const std::string& path, std::unique_ptr<CProject>& project);

private:
    bool reloadProjectTemplate(const std::string& path);
    void rebuildDestRoof();
    void destroyAndUnloadResources();

    bool m_editExisting;
    CObjPointer<CRoof> m_currentRoof;
    RoofTemplateInfo m_currentRoofInfo;
    CView3DResourcer* m_previewView;
    CProject* m_project;
    CObjPointer<CRoof> m_destRoof;
    bool m_custom = false;
    CBuildingStorey* m_storey = nullptr;
    int m_initialStoreyCount = 0;
    std::unique_ptr<CProject> m_templateProject;
    CObjPointer<CRoof> m_templateRoof;
    float m_turnAngle = 0.0f;
    ESoffitType m_soffitType = EST_SoffitBasic;
};

} // namespace zelkcore
