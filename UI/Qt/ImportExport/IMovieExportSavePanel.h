#pragma once

#include <string>
#include <vector>

namespace quillo {

// What the movie options ask of the save panel that shows them.
class IMovieExportSavePanel {
public:
    virtual ~IMovieExportSavePanel() = default;
    virtual void setAllowedFileTypes(const std::vector<std::string>& extensions) = 0;
};

} // namespace quillo
