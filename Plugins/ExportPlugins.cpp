#include "Plugins/ExportPlugins.h"

#include "Plugins/3ds/C3DSExporter.h"
#include "Plugins/Collada/CDaeExporter.h"
#include "Plugins/Fbx/CFbxExporter.h"
#include "Plugins/Obj/CWavefrontObjExporter.h"
#include "Plugins/SceneKit/USDZExporter.h"
#include "Plugins/Vrml/CVRMLExporter.h"

namespace quillo {

void registerExportPlugins() {
    // One line a writer; each registers the format ids it writes.
    zelkcore::registerWavefrontObjExporter();
    zelkcore::registerVrmlExporter();
    zelkcore::registerSceneKitExporters();
    zelkcore::registerColladaExporter();
    zelkcore::registerFbxExporter();
    zelkcore::register3DSExporter();
}

} // namespace quillo
