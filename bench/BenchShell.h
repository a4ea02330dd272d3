#pragma once
// What the window benchmarks start from: a temporary home with its data and settings folders, the
// toolkit's application object and the core's toolkit services over it, and a storey filled with
// light products. A benchmark's own set-up derives from BenchShell, so that what it made is gone
// before the application object and the folder are.
#include "bench/BenchLeftovers.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CXToolkitServicesQt.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace quillobench {

class BenchShell {
public:
    // `folder` names the temporary home, `program` the application; the platform plug-in is
    // `platform`, or with `keepSetPlatform` the one QT_QPA_PLATFORM already names.
    BenchShell(const char* folder, const char* program, const char* platform, bool keepSetPlatform = false)
        : m_leftovers(program), m_program(program) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(folder) + "-XXXXXX")).string();
        home = mkdtemp(pattern.data());
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        if (!keepSetPlatform || !getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", platform, 1);
        m_argv[0] = m_program.data();
        application = std::make_unique<QApplication>(m_argc, m_argv);
        services = std::make_unique<zelkcore::CXToolkitServicesQt>();
    }
    BenchShell(const BenchShell&) = delete;
    BenchShell& operator=(const BenchShell&) = delete;
    virtual ~BenchShell() {
        services.reset();
        application.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        m_leftovers.check();
    }

    std::filesystem::path home;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<zelkcore::CXToolkitServicesQt> services;

private:
    // Taken before the home is set to the temporary one.
    BenchLeftovers m_leftovers;
    // The application object keeps the arguments it was given.
    int m_argc = 1;
    std::string m_program;
    char* m_argv[2] = {nullptr, nullptr};
};

// `count` products on the storey, texts and layout guides by turns.
inline void addTextsAndGuides(zelkcore::CBuildingStorey* storey, int count) {
    for (int i = 0; i < count; ++i) {
        if (i % 2)
            storey->addProduct(new zelkcore::CText(storey, true));
        else
            storey->addProduct(new zelkcore::CLayoutGuide(storey, true));
    }
}

} // namespace quillobench
