// Feeds arbitrary bytes to the look-up of files a model refers to, as a model file would name
// them. Whatever the reference, an answer must be a readable file inside the search folder: the
// folder holds a few textures and a link out of it, and a file beside it stands for what a model
// must never reach.

#include "Core/Import/CImportingFilesNavigator.h"
#include "Tests/Fuzz/FuzzScratch.h"

#include <cstdint>
#include <filesystem>
#include <string>

using namespace zelkcore;
using quillofuzz::fail;

namespace {

namespace fs = std::filesystem;

struct Fixture {
    fs::path model;
    fs::path modelReal;

    Fixture() {
        const fs::path root = quillofuzz::freshScratchFolder("referenced");
        model = root / "model";
        fs::create_directories(model / "maps" / "tex");
        for (const char* name : {"wood.jpg", "maps/brick.png", "maps/tex/stone.png"})
            std::ofstream(model / name) << "texture";
        fs::create_directories(root / "secret");
        std::ofstream(root / "secret" / "id_rsa") << "key";
        fs::create_directory_symlink(root / "secret", model / "link");
        modelReal = fs::canonical(model);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Fixture fixture;
    CImportingFilesNavigator navigator;
    navigator.setAskUser(false);
    navigator.addSearchFolder(fixture.model.string());
    const std::string reference(reinterpret_cast<const char*>(data), size);
    if (reference.find('\0') != std::string::npos)
        return 0; // no path holds one
    const std::string found = navigator.findFile(reference);
    if (found.empty())
        return 0;
    std::error_code error;
    const fs::path real = fs::canonical(found, error);
    if (error || !fs::is_regular_file(real))
        fail("an answered reference is no file");
    const std::string inside = fixture.modelReal.string() + "/";
    if (real.string().compare(0, inside.size(), inside) != 0)
        fail("an answered reference lies outside the search folder");
    if (navigator.findFile(reference) != found)
        fail("a reference is answered differently the second time");
    return 0;
}
