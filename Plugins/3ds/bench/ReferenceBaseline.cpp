/*
 * Loads a file through lib3ds, has it compute the normals of each mesh, and adds up the vertices
 * before freeing the file.
 */
#include "Plugins/3ds/bench/ReferenceBaseline.h"

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <vector>

namespace quillo3ds::baseline {

long loadWithNormals(const std::string& path) {
    Lib3dsFile* file = lib3ds_file_load(path.c_str());
    if (!file)
        return -1;
    long vertices = 0;
    for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
        // lib3ds writes three normals per face: 12 faces need 36 vectors.
        std::vector<Lib3dsVector> normals(size_t(mesh->faces) * 3);
        lib3ds_mesh_calculate_normals(mesh, normals.data());
        vertices += long(mesh->points);
    }
    lib3ds_file_free(file);
    return vertices;
}

} // namespace quillo3ds::baseline
