#pragma once

#include <string>

namespace zelkcore {

// The material catalog. The global environment creates the one instance once the engine root
// exists and starts it when the engine is configured.
class CMaterialOrganizer {
public:
    CMaterialOrganizer();
    ~CMaterialOrganizer();
    CMaterialOrganizer(const CMaterialOrganizer&) = delete;
    CMaterialOrganizer& operator=(const CMaterialOrganizer&) = delete;

    // The catalog held by the global environment; null without it or without the engine.
    static CMaterialOrganizer* getOrganizer();

    // Loads the catalog from the materials the engine has parsed.
    void init();
    // With `flush`, writes what is queued for the user's material scripts; then empties the queue.
    void clearMaterialExportQueue(bool flush);

    // The folder of the generated material previews: the application data folder's
    // "Materials Previews".
    static std::string getPreviewsPath();

private:
    // The user material script that queued exports are appended to; empty while nothing is queued.
    std::string m_exportFileName;
};

} // namespace zelkcore
