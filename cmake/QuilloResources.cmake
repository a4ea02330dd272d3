# The application's resources in a build are <build>/Resources: the source Resources/ folder
# plus files generated here with the paths this machine's packages use.
set(QUILLO_RESOURCES_DIR ${CMAKE_BINARY_DIR}/Resources)
file(MAKE_DIRECTORY ${QUILLO_RESOURCES_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/plugins.cfg.in ${QUILLO_RESOURCES_DIR}/plugins.cfg @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/ogre.cfg.in ${QUILLO_RESOURCES_DIR}/ogre.cfg @ONLY)

set(QUILLO_APPLICATION_NAME "Quillo")
set(QUILLO_BUILD_NUMBER 1 CACHE STRING "The build number the application reports")
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/QuilloBuildInfo.h.in
               ${CMAKE_BINARY_DIR}/generated/Core/QuilloBuildInfo.h @ONLY)

file(GLOB_RECURSE _quillo_resource_files CONFIGURE_DEPENDS
    RELATIVE ${CMAKE_SOURCE_DIR}/Resources ${CMAKE_SOURCE_DIR}/Resources/*)
set(_quillo_resource_outputs)
foreach(_file IN LISTS _quillo_resource_files)
    if(_file STREQUAL ".gitkeep")
        continue()
    endif()
    add_custom_command(OUTPUT ${QUILLO_RESOURCES_DIR}/${_file}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                ${CMAKE_SOURCE_DIR}/Resources/${_file} ${QUILLO_RESOURCES_DIR}/${_file}
        DEPENDS ${CMAKE_SOURCE_DIR}/Resources/${_file})
    list(APPEND _quillo_resource_outputs ${QUILLO_RESOURCES_DIR}/${_file})
endforeach()
add_custom_target(QuilloResources ALL DEPENDS ${_quillo_resource_outputs})

# The named cursors, the document icon's layers and the application icon are drawn at build time
# with cairo into the resources' images, the lamps' glows into the engine's textures.
file(GLOB _quillo_artwork_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scripts/artwork/*.cpp)
add_executable(quillo_artwork ${_quillo_artwork_sources})
target_link_libraries(quillo_artwork PRIVATE PkgConfig::PANGOCAIRO)
set(_quillo_artwork_stamp ${CMAKE_BINARY_DIR}/quillo_artwork.stamp)
add_custom_command(OUTPUT ${_quillo_artwork_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_RESOURCES_DIR}/Images
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_RESOURCES_DIR}/Fx/textures
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_RESOURCES_DIR}/Images/EnvEffects
    COMMAND quillo_artwork ${QUILLO_RESOURCES_DIR}/Images ${QUILLO_RESOURCES_DIR}/Fx/textures
    # The material preview's checkered backdrop is an engine texture: it goes where the engine
    # looks textures up.
    COMMAND ${CMAKE_COMMAND} -E rename ${QUILLO_RESOURCES_DIR}/Images/_squaresTile.png
            ${QUILLO_RESOURCES_DIR}/Fx/textures/_squaresTile.png
    # So are the metals' environment maps, which materials name "EnvEffects/...".
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUILLO_RESOURCES_DIR}/Images/EnvEffects
            ${QUILLO_RESOURCES_DIR}/Fx/textures/EnvEffects
    COMMAND ${CMAKE_COMMAND} -E rm -r ${QUILLO_RESOURCES_DIR}/Images/EnvEffects
    COMMAND ${CMAKE_COMMAND} -E touch ${_quillo_artwork_stamp}
    DEPENDS quillo_artwork)
add_custom_target(QuilloArtwork DEPENDS ${_quillo_artwork_stamp})
add_dependencies(QuilloResources QuilloArtwork)

install(DIRECTORY ${QUILLO_RESOURCES_DIR}/ DESTINATION share/quillo)

# The placeholder mesh of missing library meshes, written through the engine's mesh serializer
# into the resources' meshes.
add_executable(quillo_pending_mesh ${CMAKE_SOURCE_DIR}/scripts/content/PendingElementMesh.cpp)
target_link_libraries(quillo_pending_mesh PRIVATE OgreMain)
set(_quillo_pending_mesh ${QUILLO_RESOURCES_DIR}/Meshes/PendingElement.mesh)
add_custom_command(OUTPUT ${_quillo_pending_mesh}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_RESOURCES_DIR}/Meshes
    COMMAND quillo_pending_mesh ${_quillo_pending_mesh}
    DEPENDS quillo_pending_mesh)
add_custom_target(QuilloPendingMesh DEPENDS ${_quillo_pending_mesh})
add_dependencies(QuilloResources QuilloPendingMesh)

# The mesh of furniture that only carries imported lights.
add_executable(quillo_single_point_mesh ${CMAKE_SOURCE_DIR}/scripts/content/SinglePointMesh.cpp)
target_link_libraries(quillo_single_point_mesh PRIVATE OgreMain)
set(_quillo_single_point_mesh ${QUILLO_RESOURCES_DIR}/Meshes/SinglePoint.mesh)
add_custom_command(OUTPUT ${_quillo_single_point_mesh}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_RESOURCES_DIR}/Meshes
    COMMAND quillo_single_point_mesh ${_quillo_single_point_mesh}
    DEPENDS quillo_single_point_mesh)
add_custom_target(QuilloSinglePointMesh DEPENDS ${_quillo_single_point_mesh})
add_dependencies(QuilloResources QuilloSinglePointMesh)

# The sphere and the turned cube that the material previews show materials on.
add_executable(quillo_preview_meshes ${CMAKE_SOURCE_DIR}/scripts/content/PreviewMeshes.cpp)
target_link_libraries(quillo_preview_meshes PRIVATE OgreMain)
set(_quillo_preview_meshes ${QUILLO_RESOURCES_DIR}/Meshes/sphere.mesh ${QUILLO_RESOURCES_DIR}/Meshes/cube_45.mesh)
add_custom_command(OUTPUT ${_quillo_preview_meshes}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_RESOURCES_DIR}/Meshes
    COMMAND quillo_preview_meshes ${QUILLO_RESOURCES_DIR}/Meshes
    DEPENDS quillo_preview_meshes)
add_custom_target(QuilloPreviewMeshes DEPENDS ${_quillo_preview_meshes})
add_dependencies(QuilloResources QuilloPreviewMeshes)
