/*
 * Holds what lib3ds loaded from construction to destruction; after a failed load the pointer is
 * null and every save returns false.
 */
#include "Plugins/3ds/bench/SaveBaseline.h"

#include <lib3ds/file.h>

namespace quillo3ds::baseline {

Resave::Resave(const std::string& path) : m_file(lib3ds_file_load(path.c_str())) {}

Resave::~Resave() {
    if (m_file)
        lib3ds_file_free(static_cast<Lib3dsFile*>(m_file));
}

bool Resave::saveTo(const std::string& path) const {
    return m_file && lib3ds_file_save(static_cast<Lib3dsFile*>(m_file), path.c_str());
}

} // namespace quillo3ds::baseline
