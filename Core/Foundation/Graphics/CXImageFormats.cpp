#include "Core/Foundation/Graphics/CXImageFormats.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>

namespace zelkcore {

std::vector<std::string> readableImageExtensions() {
    std::vector<std::string> extensions;
    for (int i = 0; i < FreeImage_GetFIFCount(); ++i) {
        const auto format = FREE_IMAGE_FORMAT(i);
        const char* list = FreeImage_GetFIFExtensionList(format);
        if (!list || !FreeImage_FIFSupportsReading(format))
            continue;
        const std::string all(list);
        for (size_t start = 0; start <= all.size();) {
            const size_t end = std::min(all.find(',', start), all.size());
            std::string extension = all.substr(start, end - start);
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            if (!extension.empty() && std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
                extensions.push_back(extension);
            start = end + 1;
        }
    }
    return extensions;
}

} // namespace zelkcore
