#include "Plugins/ExportPlugins.h"
#include "Plugins/ImportPlugins.h"
#include "UI/Qt/App/QuilloMain.h"

int main(int argc, char** argv) {
    quillo::registerImportPlugins();
    quillo::registerExportPlugins();
    return quillo::quilloMain(argc, argv);
}
