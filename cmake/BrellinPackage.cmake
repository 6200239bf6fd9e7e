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

# The manual pages of the tools, made from their --help by help2man when it is installed.
find_program(BRELLIN_HELP2MAN help2man)
set(brellin_tool_summaries
    brellin-export "write the invoices of an order database as PDF, HTML, text or e-invoice files"
    brellin-gendb "write a demo order-entry database"
    brellin-import "bring an Access or SQLite order database over into SQLite or PostgreSQL")
if(BRELLIN_HELP2MAN)
    set(brellin_man_pages)
    list(LENGTH brellin_tool_summaries count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last} 2)
        list(GET brellin_tool_summaries ${i} tool)
        math(EXPR j "${i} + 1")
        list(GET brellin_tool_summaries ${j} summary)
        set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${tool}.1.gz)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${BRELLIN_HELP2MAN} -DTOOL=$<TARGET_FILE:${tool}>
                -DVERSION=${PROJECT_VERSION} -DSUMMARY=${summary} -DPAGE=${page}
                -P ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
            DEPENDS ${tool} ${CMAKE_CURRENT_LIST_DIR}/manpage.cmake
            COMMENT "Manual page of ${tool}"
            VERBATIM)
        list(APPEND brellin_man_pages ${page})
    endforeach()
    add_custom_target(brellin_man_pages ALL DEPENDS ${brellin_man_pages})
    install(FILES ${brellin_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
else()
    message(STATUS "help2man is not installed: the tools get no manual pages")
endif()

# Debian packages, one per component, with dependencies computed from the binaries. The
# maintainer is the project's own address, as its history records it.
set(BRELLIN_MAINTAINER
    "Brellin maintainers <maintainers@users.noreply.c-seed-1cfc0ebe.example>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brellin)
set(CPACK_PACKAGE_VENDOR "Brellin")
set(CPACK_PACKAGE_CONTACT "${BRELLIN_MAINTAINER}")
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
# Each package's description: its synopsis, then what it holds (lines of at most 80).
set(brellin_about
    "Brellin is an embeddable invoice control for Qt 6 applications: its orders\n"
    "window browses, edits, prints and exports the invoices of an order-entry\n"
    "database (SQLite or PostgreSQL) as banded reports.\n")
string(CONCAT CPACK_DEBIAN_SORVEL_DESCRIPTION
    "invoice control for Qt 6 applications, English edition\n" ${brellin_about}
    "This package holds the English edition library, Sorvel, which a host loads\n"
    "at run time.")
string(CONCAT CPACK_DEBIAN_TARVEL_DESCRIPTION
    "invoice control for Qt 6 applications, Arabic edition\n" ${brellin_about}
    "This package holds the Arabic edition library, Tarvel (right to left), which\n"
    "a host loads at run time.")
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
    "invoice control for Qt 6 applications, development files\n" ${brellin_about}
    "This package holds the public headers a host compiles against, the libraries'\n"
    "unversioned names, the CMake package and the pkg-config files.")
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION
    "invoice control for Qt 6 applications, command-line tools\n" ${brellin_about}
    "This package holds brellin-export (invoices as PDF, HTML, text or e-invoice\n"
    "files), brellin-import (Access or SQLite databases into SQLite or PostgreSQL)\n"
    "and brellin-gendb (demo order databases).")
string(CONCAT CPACK_DEBIAN_ACCESS_DESCRIPTION
    "invoice control for Qt 6 applications, Access database reader\n" ${brellin_about}
    "This package holds brellin-mdbreader, which reads Access databases (.mdb)\n"
    "with mdbtools' libmdb for the importer, in a child process with memory and\n"
    "time limits.")
string(CONCAT CPACK_DEBIAN_DESIGNER_DESCRIPTION
    "invoice control for Qt 6 applications, Qt Designer plugins\n" ${brellin_about}
    "This package puts both editions of the control into Qt Designer's widget\n"
    "box, with their properties and property pages.")
# Qt loads its SQL drivers as plugins, which dpkg-shlibdeps cannot see: SQLite is the
# databases' own format, PostgreSQL the server the component may also use. The packages that
# draw reports need the report fonts, the same that scripts/install-deps.sh installs for the
# build tree, so that a report is laid out alike from either.
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/install-deps.sh font_lines REGEX "fonts-")
string(REGEX MATCHALL "fonts-[a-z0-9.+-]+" brellin_report_fonts "${font_lines}")
list(REMOVE_DUPLICATES brellin_report_fonts)
list(JOIN brellin_report_fonts ", " brellin_report_font_depends)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/scripts/install-deps.sh)
foreach(component SORVEL TARVEL TOOLS DESIGNER)
    set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS
        "libqt6sql6-sqlite, ${brellin_report_font_depends}")
    set(CPACK_DEBIAN_${component}_PACKAGE_RECOMMENDS libqt6sql6-psql)
endforeach()

# Each package's copyright file and changelog, where Debian keeps them
# (/usr/share/doc/PACKAGE); only the packages carry them, not a plain install. The libraries'
# packages activate dpkg's ldconfig trigger (debian/ldconfigtriggers.cmake).
set(brellin_doc ${CMAKE_CURRENT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${brellin_doc}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${brellin_doc}/changelog @ONLY)
if(${brellin_doc}/changelog IS_NEWER_THAN ${brellin_doc}/changelog.gz)
    execute_process(COMMAND gzip -9nkf ${brellin_doc}/changelog RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "gzip cannot compress ${brellin_doc}/changelog")
    endif()
endif()
foreach(component sorvel tarvel dev tools access designer)
    string(TOUPPER ${component} upper)
    install(FILES ${brellin_doc}/copyright ${brellin_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}
        COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
set(CPACK_BRELLIN_LDCONFIG_TRIGGERS ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/ldconfigtriggers.cmake)
set(CPACK_COMPONENT_DEV_DEPENDS sorvel tarvel)
set(CPACK_COMPONENT_SORVEL_DEPENDS access)
set(CPACK_COMPONENT_TARVEL_DEPENDS access)
set(CPACK_COMPONENT_TOOLS_DEPENDS access)
set(CPACK_COMPONENT_DESIGNER_DEPENDS access)
include(CPack)
