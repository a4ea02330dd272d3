#pragma once

#include "Core/Import/OgreXMLWriter.h"

#include <OgreColourValue.h>

#include <dae.h>
#include <dom/domMaterial.h>

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

// Reads a COLLADA material (its effect's common profile) into the scene model's material
// description, without the engine. The diffuse texture is taken only from a file inside one of the
// given folders (the document's, an archive's work folder): an image URI naming any other local
// file, absolute or climbing out with "..", gives no texture.
class CDaeMaterialReader {
public:
    struct Context {
        std::string authoringTool;
        std::vector<std::string> allowedFolders;
    };

    struct Texture {
        // The image URI as the file writes it and as it resolves, both native paths.
        std::string writtenPath;
        std::string resolvedPath;
        float scrollU = 0.0f, scrollV = 0.0f, scaleU = 1.0f, scaleV = 1.0f;
        float rotation = 0.0f; // radians
    };

    // The description, or null when the material's effect does not resolve or has no common
    // profile with a technique. `texture` receives the diffuse texture as written, whether or not
    // its file may be taken.
    static std::shared_ptr<OgreXMLWriter::Material> read(ColladaDOM141::domMaterial& material, const Context& context,
                                                         bool doubleSided, Texture* texture = nullptr);

    // The engine's shininess of a file's value: 128 above 1, else the value times 128.
    static float shininessOf(float value);
    // Whether the path lies inside the folder (after resolving "." and ".." and links).
    static bool isInsideFolder(const std::string& path, const std::string& folder);
};

} // namespace zelkcore
