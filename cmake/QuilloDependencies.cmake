# Every third-party library the build uses is found here, once.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(OGRE 1.12 REQUIRED COMPONENTS RTShaderSystem MeshLodGenerator Overlay)
if(NOT OGRE_PLUGIN_DIR)
    message(FATAL_ERROR "OGRE's CMake configuration does not name its plugin folder")
endif()

find_package(Boost REQUIRED)

pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
find_package(OpenSSL REQUIRED)
