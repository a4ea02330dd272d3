# Every third-party library the build uses is found here, once.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(OGRE 1.12 REQUIRED COMPONENTS RTShaderSystem MeshLodGenerator Overlay)
if(NOT OGRE_PLUGIN_DIR)
    message(FATAL_ERROR "OGRE's CMake configuration does not name its plugin folder")
endif()

find_package(Boost REQUIRED)
# The shortest float texts of documents use its Dragonbox digit generation.
find_package(fmt REQUIRED)

pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(X11 REQUIRED)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
# The task library; only its pplx part is used.
find_package(cpprestsdk REQUIRED)
# The city names' full-text index.
find_package(SQLite3 REQUIRED)
# Dates and time zones over the system's tzdata.
find_package(date REQUIRED)
# GL and GLX: the capability probe, and tests that ask whether a context is current.
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)

# Polygon booleans and the tessellator, used by Platform/PolygonClipper only.
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)

# FreeImage ships no CMake or pkg-config file.
find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
add_library(FreeImage::FreeImage UNKNOWN IMPORTED)
set_target_properties(FreeImage::FreeImage PROPERTIES
    IMPORTED_LOCATION ${FREEIMAGE_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${FREEIMAGE_INCLUDE_DIR})

# PDF content streams scanned for the paths they paint.
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
# Tests read the PDF files the application writes back as a PDF reader sees them.
pkg_check_modules(POPPLERGLIB REQUIRED IMPORTED_TARGET poppler-glib)
# The XML document tree (also of SVG files read as shapes), zip files and gzip data of the document forms.
find_package(pugixml REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_package(ZLIB REQUIRED)
# Numerical linear algebra in double precision (singular values of placement matrices).
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
# Movies: FFmpeg's muxers, encoders and scaler, used by the core's movie writer only.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
# Exact solid booleans, used by Platform/SolidKernel only.
find_package(CGAL REQUIRED)
# The toolkit: the core's Qt layer (Core/Qt) and its tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Test DBus)
# The welcome window's web view.
if(QUILLO_WEBENGINE)
    find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
endif()
