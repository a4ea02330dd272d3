#pragma once
// Reading the reports of outside tools that tests run on written files.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest {

// The number a tool's report gives after the label (a regular expression) and a colon at the start
// of a line; -1 when it gives none.
inline int countAfter(const std::string& text, const std::string& label) {
    std::smatch match;
    if (std::regex_search(text, match, std::regex("\\n" + label + ": +([0-9]+)")))
        return std::stoi(match[1]);
    return -1;
}

// The "(mesh …)" parts of the node lines of assimp's tree whose names hold the prefix.
inline std::vector<std::string> meshesOfNodes(const std::string& info, const std::string& prefix) {
    std::vector<std::string> out;
    const size_t tree = info.find("Node hierarchy:");
    std::istringstream lines(info.substr(tree == std::string::npos ? 0 : tree));
    for (std::string line; std::getline(lines, line);)
        if (line.find(prefix) != std::string::npos && line.find("(mesh") != std::string::npos)
            out.push_back(line.substr(line.find("(mesh")));
    return out;
}

} // namespace quillotest
