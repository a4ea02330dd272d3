# The content bundle of a build, <build>/Resources/Content/Content.bundle: the source bundle is
# copied with the other resources, and each step here generates its part of the content from a
# Debian package, so that nothing generated is kept in the source tree.
set(QUILLO_CONTENT_BUNDLE_DIR ${QUILLO_RESOURCES_DIR}/Content/Content.bundle)

# The generators need the system's interpreter, which has the Debian packages' modules.
find_program(QUILLO_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT QUILLO_SYSTEM_PYTHON)
    find_program(QUILLO_SYSTEM_PYTHON NAMES python3 REQUIRED)
endif()

add_custom_target(QuilloContent)
add_dependencies(QuilloResources QuilloContent)

# quillo_add_content_step(<name> OUTPUTS <files relative to the bundle> COMMAND ... DEPENDS ...)
function(quillo_add_content_step name)
    cmake_parse_arguments(ARG "" "" "OUTPUTS;COMMAND;DEPENDS" ${ARGN})
    set(_outputs)
    foreach(_output IN LISTS ARG_OUTPUTS)
        list(APPEND _outputs ${QUILLO_CONTENT_BUNDLE_DIR}/${_output})
    endforeach()
    add_custom_command(OUTPUT ${_outputs} COMMAND ${ARG_COMMAND} DEPENDS ${ARG_DEPENDS} VERBATIM)
    add_custom_target(QuilloContent_${name} DEPENDS ${_outputs})
    add_dependencies(QuilloContent QuilloContent_${name})
endfunction()

# Hatch patterns from the pattern table of python3-ezdxf (Expat), with its copyright beside them.
set(_ezdxf_copyright /usr/share/doc/python3-ezdxf/copyright)
if(NOT EXISTS ${_ezdxf_copyright})
    message(FATAL_ERROR "python3-ezdxf is missing: run scripts/setup")
endif()
quillo_add_content_step(HatchPatterns
    OUTPUTS Images/HatchPatterns/standard.pat Images/HatchPatterns/standard.pat.LICENSE
    COMMAND ${QUILLO_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/content/hatch_patterns.py
            ${QUILLO_CONTENT_BUNDLE_DIR}/Images/HatchPatterns ${_ezdxf_copyright}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/content/hatch_patterns.py ${_ezdxf_copyright})

# Where the table lies, for the tests that check the generated file against it.
execute_process(COMMAND ${QUILLO_SYSTEM_PYTHON} -c "import ezdxf.tools._iso_pattern as t; print(t.__file__)"
                OUTPUT_VARIABLE QUILLO_EZDXF_PATTERN_TABLE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _ezdxf_found)
if(NOT _ezdxf_found EQUAL 0)
    message(FATAL_ERROR "python3-ezdxf is missing: run scripts/setup")
endif()

# The shipped materials: the checked-in table's rows as read-only material scripts, written by the
# catalog's own writer, with their textures drawn procedurally from fixed seeds.
set(QUILLO_MATERIAL_TABLE ${CMAKE_SOURCE_DIR}/scripts/content/materials.tsv)
add_executable(quillo_content ${CMAKE_SOURCE_DIR}/scripts/content/MaterialContent.cpp
                              ${CMAKE_SOURCE_DIR}/scripts/content/RoofTemplates.cpp
                              ${CMAKE_SOURCE_DIR}/scripts/content/ProjectTemplates.cpp
                              ${CMAKE_SOURCE_DIR}/scripts/content/LibraryContent.cpp
                              ${CMAKE_SOURCE_DIR}/scripts/content/PlanSymbols.cpp)
find_package(tinyobjloader REQUIRED)
target_link_libraries(quillo_content PRIVATE zelkcore PkgConfig::PANGOCAIRO PkgConfig::MINIZIP tinyobjloader::tinyobjloader)
set(_quillo_materials_stamp ${CMAKE_BINARY_DIR}/quillo_content_materials.stamp)
add_custom_command(OUTPUT ${_quillo_materials_stamp}
    COMMAND quillo_content ${QUILLO_MATERIAL_TABLE} ${QUILLO_CONTENT_BUNDLE_DIR}/Materials
    COMMAND ${CMAKE_COMMAND} -E touch ${_quillo_materials_stamp}
    DEPENDS quillo_content ${QUILLO_MATERIAL_TABLE}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
add_custom_target(QuilloContent_Materials DEPENDS ${_quillo_materials_stamp})
add_dependencies(QuilloContent QuilloContent_Materials)

# The roof templates of the roof assistant: documents with one roof each, built by the roof builder,
# and a plan thumbnail drawn by cairo.
set(_quillo_roof_templates Hip Gable HalfHip Mansard Gambrel Shed Pyramid HipWithGableDormers GableWithShedDormer)
set(_quillo_roof_template_files)
foreach(_name IN LISTS _quillo_roof_templates)
    list(APPEND _quillo_roof_template_files ${QUILLO_CONTENT_BUNDLE_DIR}/Templates/Roofs/${_name}.qlzd)
endforeach()
add_custom_command(OUTPUT ${_quillo_roof_template_files}
    COMMAND quillo_content --roof-templates ${QUILLO_CONTENT_BUNDLE_DIR}/Templates/Roofs
    DEPENDS quillo_content
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
add_custom_target(QuilloContent_RoofTemplates DEPENDS ${_quillo_roof_template_files})
add_dependencies(QuilloContent QuilloContent_RoofTemplates)

# The project templates of the gallery: empty projects, houses and apartments built with the model's
# commands, each with its description key and a plan thumbnail drawn by cairo.
set(_quillo_project_templates "Empty Projects/01_Metric" "Empty Projects/02_Imperial" "Houses/01_Cottage"
    "Houses/02_Family House" "Apartments/01_Studio" "Apartments/02_Two-Room Flat")
set(_quillo_project_template_files)
foreach(_name IN LISTS _quillo_project_templates)
    list(APPEND _quillo_project_template_files "${QUILLO_CONTENT_BUNDLE_DIR}/Templates/${_name}.qlzd")
endforeach()
add_custom_command(OUTPUT ${_quillo_project_template_files}
    COMMAND quillo_content --project-templates ${QUILLO_CONTENT_BUNDLE_DIR}/Templates
    # After the library, whose staircase, door and window meshes the houses load, and after the
    # artwork, whose plan symbols their doors and windows draw.
    DEPENDS quillo_content ${CMAKE_BINARY_DIR}/quillo_content_library.stamp ${_quillo_artwork_stamp}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
add_custom_target(QuilloContent_ProjectTemplates DEPENDS ${_quillo_project_template_files})
add_dependencies(QuilloContent QuilloContent_ProjectTemplates)

# The object library: the furniture of the CC0 set of Debian's furniture data package (its models
# only; the list names the models taken), converted into meshes, materials, records and product
# documents, with the bundle's category tree and vendor list.
set(QUILLO_FURNITURE_SET /usr/share/sweethome3d/furniture/BlendSwap-CC-0.sh3f)
if(NOT EXISTS ${QUILLO_FURNITURE_SET})
    message(FATAL_ERROR "sweethome3d-furniture is missing: run scripts/setup")
endif()
set(QUILLO_FURNITURE_TABLE ${CMAKE_SOURCE_DIR}/scripts/content/furniture.tsv)
set(_quillo_library_stamp ${CMAKE_BINARY_DIR}/quillo_content_library.stamp)
add_custom_command(OUTPUT ${_quillo_library_stamp}
    COMMAND quillo_content --library ${QUILLO_FURNITURE_TABLE} ${QUILLO_FURNITURE_SET} ${QUILLO_CONTENT_BUNDLE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${_quillo_library_stamp}
    # After the materials, whose step empties the scripts and textures it writes, and after the
    # artwork, whose plan symbols the doors and windows take.
    DEPENDS quillo_content ${QUILLO_FURNITURE_TABLE} ${QUILLO_FURNITURE_SET} ${_quillo_materials_stamp}
            ${_quillo_artwork_stamp}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
add_custom_target(QuilloContent_Library DEPENDS ${_quillo_library_stamp})
add_dependencies(QuilloContent QuilloContent_Library)
