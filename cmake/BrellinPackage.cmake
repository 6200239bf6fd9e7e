# What `cmake --install` puts into a prefix and what CPack makes of it.
#
# Components:
#   sorvel, tarvel  the edition libraries (lib/libSorvel.so.1 -> libSorvel.so.1.0.0, ...)
#   dev             public headers (include/brellin), the unversioned library names, the CMake
#                   package (find_package(Brellin 1.0 CONFIG)) and pkg-config files
#   tools           brellin-export, brellin-gendb and brellin-import
#   access          brellin-mdbreader, the program that reads Access files for the importer
#                   (libexec/brellin), used by brellin-import, both editions' windows and
#                   the Designer plugins' property pages
#   designer        the Designer plugins (installed by apps/designerplugin)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(BRELLIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brellin)

# The public headers as a target of their own: a host compiles against them and loads the
# edition libraries at run time (editionlibrary.h).
add_library(brellin_headers INTERFACE)
add_library(Brellin::Headers ALIAS brellin_headers)
set_target_properties(brellin_headers PROPERTIES EXPORT_NAME Headers)
target_include_directories(brellin_headers INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_link_libraries(brellin_headers INTERFACE Qt6::Widgets ${CMAKE_DL_LIBS})

install(TARGETS brellin_headers EXPORT BrellinTargets)
foreach(edition Sorvel Tarvel)
    string(TOLOWER ${edition} component)
    install(TARGETS ${edition} EXPORT BrellinTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
            COMPONENT ${component}
            NAMELINK_COMPONENT dev)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/brellin
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev
    FILES_MATCHING PATTERN "*.h")
install(TARGETS brellin-export brellin-gendb brellin-import
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(TARGETS brellin-mdbreader
    RUNTIME DESTINATION ${BRELLIN_READER_DIR} COMPONENT access)

install(EXPORT BrellinTargets NAMESPACE Brellin:: DESTINATION ${BRELLIN_CMAKE_DIR}
    COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/BrellinConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/BrellinConfig.cmake
    INSTALL_DESTINATION ${BRELLIN_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/BrellinConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/BrellinConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/BrellinConfigVersion.cmake
    DESTINATION ${BRELLIN_CMAKE_DIR} COMPONENT dev)

# pkg-config files find their prefix from where they lie, so the installed tree can move.
file(RELATIVE_PATH BRELLIN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" BRELLIN_PC_TO_PREFIX "${BRELLIN_PC_TO_PREFIX}")

# pkg-config: brellin (headers, the libraries' folder) and one file per edition naming its
# library, for hosts that load it by path.
foreach(pc brellin brellin-sorvel brellin-tarvel)
    if(pc STREQUAL "brellin")
        set(BRELLIN_PC_NAME "Brellin")
        set(BRELLIN_PC_DESCRIPTION "Embeddable invoice control: public headers")
        set(BRELLIN_PC_REQUIRES "Qt6Widgets")
        set(BRELLIN_PC_LIBRARY "")
    else()
        string(REPLACE "brellin-" "" lower ${pc})
        string(SUBSTRING ${lower} 0 1 first)
        string(TOUPPER ${first} first)
        string(SUBSTRING ${lower} 1 -1 rest)
        set(edition_name "${first}${rest}")
        set(BRELLIN_PC_NAME "Brellin ${edition_name}")
        set(BRELLIN_PC_DESCRIPTION "Embeddable invoice control: the ${edition_name} edition library")
        set(BRELLIN_PC_REQUIRES "brellin = ${PROJECT_VERSION}")
        set(BRELLIN_PC_LIBRARY "library=\${libdir}/lib${edition_name}.so.${PROJECT_VERSION_MAJOR}")
    endif()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/brellin.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endforeach()

# Debian packages, one per component, with dependencies computed from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brellin)
set(CPACK_PACKAGE_VENDOR "Brellin")
set(CPACK_PACKAGE_CONTACT "Brellin maintainers <brellin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Embeddable invoice control for Qt 6 applications")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL sorvel tarvel dev tools access)
if(TARGET brellin_designer_sorvel)
    list(APPEND CPACK_COMPONENTS_ALL designer)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_SORVEL_PACKAGE_NAME libsorvel${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_TARVEL_PACKAGE_NAME libtarvel${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME brellin-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS qt6-base-dev)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME brellin-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_ACCESS_PACKAGE_NAME brellin-access-reader)
set(CPACK_DEBIAN_ACCESS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME brellin-designer-plugin)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_SORVEL_DESCRIPTION "Brellin invoice control, English edition (Sorvel)")
set(CPACK_COMPONENT_TARVEL_DESCRIPTION "Brellin invoice control, Arabic edition (Tarvel)")
set(CPACK_COMPONENT_DEV_DESCRIPTION "Brellin invoice control: headers, CMake and pkg-config files")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "Brellin invoice control: export, import and demo database tools")
set(CPACK_COMPONENT_ACCESS_DESCRIPTION "Brellin invoice control: reader of Access databases for the importer")
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION "Brellin invoice control: Qt Designer plugins")
# Qt loads its SQL drivers as plugins, which dpkg-shlibdeps cannot see: SQLite is the
# databases' own format, PostgreSQL the server the component may also use.
foreach(component SORVEL TARVEL TOOLS DESIGNER)
    set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS libqt6sql6-sqlite)
    set(CPACK_DEBIAN_${component}_PACKAGE_RECOMMENDS libqt6sql6-psql)
endforeach()
set(CPACK_COMPONENT_DEV_DEPENDS sorvel tarvel)
set(CPACK_COMPONENT_SORVEL_DEPENDS access)
set(CPACK_COMPONENT_TARVEL_DEPENDS access)
set(CPACK_COMPONENT_TOOLS_DEPENDS access)
set(CPACK_COMPONENT_DESIGNER_DEPENDS access)
include(CPack)
