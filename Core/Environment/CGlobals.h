#pragma once

#include "Core/Foundation/CSettings.h"

#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

// The process-wide environment of the core: the ordered resource roots, the folder tree of the
// application data folder and the name rules of imported resources. It is the settings object
// too, so getSingleton() and CSettings::getSingleton() give the same pointer.
class CGlobals : public CSettings {
public:
    // The kind of a resource root, in the order the roots are searched.
    enum ContentPathType {
        ApplicationResources = 0,
        ContentBundle = 1,
        AdditionalContent = 2,
        UserData = 3,
        UserTemp = 4,
    };
    using ResourceRoot = std::pair<std::string, ContentPathType>;

    CGlobals();
    ~CGlobals() override;

    static CGlobals* getSingleton() { return ms_Singleton; }

    const std::vector<ResourceRoot>& getResourceRoots() const { return m_resourceRoots; }
    // Collects the roots that exist: the application resources, the content bundle, the content
    // packs of the user's "Content" folder, the application data folder and its "Temp" mirror.
    // Creates the user folder tree on the way.
    void initContentResPaths();
    void getAdditionalContentPaths(std::vector<ResourceRoot>& roots) const;
    // Creates the application data folder with its resource folders and their "Temp" mirror.
    static void createUserResourcePath();

    // Keeps ASCII letters, digits, "_", "{" and "}"; every other byte becomes "_".
    static std::string adaptName(const std::string& name);
    // The first 8 characters of the stem made safe for file names, "_", a new braced GUID and the
    // original extension: the name an imported texture is stored under.
    static std::string adaptTextureName(const std::string& name);
    // adaptName of the name, cut so that a long name keeps its length, then "_" and a new GUID.
    static std::string adaptNameGeneratingGUID(const std::string& name);

    // Looks in `folder` for another file with the same bytes as the file at `path`. When there is
    // one, the file at `path` is removed (always with `removeAlways`, else only when it lies in
    // `folder` itself), `path` becomes the duplicate's path and the result is true.
    static bool avoidFileDuplicationInDirectory(std::string& path, bool unused, const std::string& folder,
                                                bool removeAlways);

    static const char* const m_sMaterialsSubFolder;
    static const char* const m_sOldMaterialsSubFolder;

protected:
    std::vector<ResourceRoot> m_resourceRoots;

private:
    static CGlobals* ms_Singleton;
};

} // namespace zelkcore
