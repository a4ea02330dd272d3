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
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
find_package(OpenSSL REQUIRED)
# The task library; only its pplx part is used.
find_package(cpprestsdk REQUIRED)
# Dates and time zones over the system's tzdata.
find_package(date REQUIRED)
# GL and GLX: the capability probe, and tests that ask whether a context is current.
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
