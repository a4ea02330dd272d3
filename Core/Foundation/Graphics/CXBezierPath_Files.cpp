#include "Core/Foundation/Graphics/CXBezierPath.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CSVGParser.h"
#include "Core/Foundation/Graphics/PKPdfParser.h"
#include "Core/Foundation/System/CXFileManager.h"

#include <charconv>

namespace zelkcore {

bool CXBezierPath::writeToFile(const std::string& path) const {
    if (m_codes.empty())
        return false;
    ensureBoundsValid();
    // Written as shortest as the path's own numbers, so that the picture's top reads back exactly.
    char top[32];
    const std::to_chars_result end = std::to_chars(top, top + sizeof top - 1, m_bounds.origin.y + m_bounds.size.height);
    *(end.ec == std::errc() ? end.ptr : top) = '\0';
    std::string svg;
    svg += "<?xml version=\"1.0\" standalone=\"no\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n";
    svg += "<path stroke=\"black\" stroke-width=\"1\" fill=\"none\" fill-rule=\"";
    svg += m_fillRule == kEvenOdd ? "evenodd" : "nonzero";
    svg += "\" transform=\"matrix(1 0 0 -1 0 ";
    svg += top;
    svg += ")\" d=\"";
    svg += getText(false);
    svg += "\"/>\n";
    svg += "</svg>\n";
    const std::shared_ptr<CXData> data = CXData::dataWithBytes(svg.data(), svg.size());
    return data && data->writeToFile(path.c_str(), true);
}

bool CXBezierPath::initWithContentsOfFile(const std::string& path, bool keepCoordinates) {
    if (CXFileManager::hasPathExtension(path, "pdf", true))
        return initWithContentsOfFilePDF(path);
    if (CXFileManager::hasPathExtension(path, "svg", true))
        return initWithContentsOfFileSVG(path, keepCoordinates);
    return false;
}

bool CXBezierPath::initWithContentsOfFileSVG(const std::string& path, bool keepCoordinates) {
    CSVGParser parser(path, keepCoordinates);
    const std::shared_ptr<CXBezierPath> shape = parser.parseToShape();
    if (!shape)
        return false;
    eq(shape.get());
    return true;
}

bool CXBezierPath::initWithContentsOfFilePDF(const std::string& path) {
    PKPdfParser parser;
    const std::shared_ptr<CXBezierPath> shape = parser.bezierFromPDFURL(path);
    if (!shape)
        return false;
    // The elements are taken over; the fill rule stays this path's own.
    const int fillRule = m_fillRule;
    eq(shape.get());
    m_fillRule = fillRule;
    return !m_codes.empty();
}

std::shared_ptr<CXBezierPath> CXBezierPath::createWithContentsOfFile(const std::string& path, bool keepCoordinates) {
    auto shape = std::make_shared<CXBezierPath>();
    if (!shape->initWithContentsOfFile(path, keepCoordinates))
        return nullptr;
    return shape;
}

} // namespace zelkcore
