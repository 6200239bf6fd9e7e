# Builds the Debian packages and checks that each carries its computed dependencies, its
# documents, the report fonts and the ldconfig trigger, and that lintian and hardening-check
# pass.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed (${rc})")
endif()

# Every package and a library its binaries need, as dpkg-shlibdeps computes it, or the
# package of ours it needs.
set(expected
    "libsorvel${MAJOR}_" "libqt6widgets6"
    "libtarvel${MAJOR}_" "libqt6widgets6"
    "brellin-tools_" "libqt6sql6"
    "brellin-tools_" "brellin-access-reader"
    "libsorvel${MAJOR}_" "brellin-access-reader"
    "libtarvel${MAJOR}_" "libqt6sql6-sqlite"
    "brellin-access-reader_" "libmdb3"
    "brellin-dev_" "libsorvel${MAJOR}"
    "brellin-designer-plugin_" "libqt6designer6")
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH expected count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    list(GET expected ${i} package)
    math(EXPR j "${i} + 1")
    list(GET expected ${j} dependency)
    set(found)
    foreach(deb ${debs})
        get_filename_component(name ${deb} NAME)
        if(name MATCHES "^${package}")
            set(found ${deb})
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "no package ${package}*.deb among: ${debs}")
    endif()
    execute_process(COMMAND dpkg-deb --field ${found} Depends OUTPUT_VARIABLE depends
        RESULT_VARIABLE rc)
    message(STATUS "${found}: Depends: ${depends}")
    if(NOT rc EQUAL 0 OR NOT depends MATCHES "${dependency}")
        message(FATAL_ERROR "${found} does not depend on ${dependency}: ${depends}")
    endif()
endforeach()

# Each package as Debian's tools see it: its copyright file and changelog where Debian keeps
# them; in the libraries' packages dpkg's ldconfig trigger and no maintainer script calling
# ldconfig; in each package that draws reports, a dependency on every report font that
# scripts/install-deps.sh installs for the build tree.
file(STRINGS ${SOURCE_DIR}/scripts/install-deps.sh font_lines REGEX "fonts-")
string(REGEX MATCHALL "fonts-[a-z0-9.+-]+" fonts "${font_lines}")
if(NOT fonts)
    message(FATAL_ERROR "scripts/install-deps.sh names no report fonts")
endif()
foreach(deb ${debs})
    execute_process(COMMAND dpkg-deb --field ${deb} Package OUTPUT_VARIABLE name
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents)
    foreach(doc copyright changelog.gz)
        if(NOT contents MATCHES " \\./usr/share/doc/${name}/${doc}\n")
            message(FATAL_ERROR "${name} has no /usr/share/doc/${name}/${doc}:\n${contents}")
        endif()
    endforeach()
    if(name MATCHES "^lib(sorvel|tarvel)${MAJOR}$")
        execute_process(COMMAND dpkg-deb --info ${deb} triggers OUTPUT_VARIABLE triggers)
        execute_process(COMMAND dpkg-deb --info ${deb} postinst RESULT_VARIABLE has_postinst
            OUTPUT_QUIET ERROR_QUIET)
        if(NOT triggers MATCHES "activate-noawait ldconfig" OR has_postinst EQUAL 0)
            message(FATAL_ERROR "${name} does not leave ldconfig to dpkg's trigger: ${triggers}")
        endif()
    endif()
    if(name MATCHES "^(lib(sorvel|tarvel)${MAJOR}|brellin-tools|brellin-designer-plugin)$")
        execute_process(COMMAND dpkg-deb --field ${deb} Depends OUTPUT_VARIABLE depends)
        foreach(font ${fonts})
            if(NOT depends MATCHES "(^|, )${font}(,|\n| )")
                message(FATAL_ERROR "${name} does not depend on the report font ${font}: ${depends}")
            endif()
        endforeach()
    endif()
endforeach()

# lintian finds no error in any package.
find_program(LINTIAN lintian)
if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} --fail-on error --tag-display-limit 0 ${debs}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "lintian:\n${out}${err}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "lintian finds errors in the packages (${rc})")
    endif()
else()
    message(STATUS "lintian is not installed: the packages are not checked with it")
endif()

# Every packaged program, library and plugin carries Debian's hardening (hardening-check).
# Its control-flow line is not asked for: Debian 12's C start files (Scrt1.o, crti.o) carry
# no IBT/SHSTK marking, so the linker gives none to any binary made on it (Debian's own
# binaries included), however the code is compiled (-fcf-protection, as here).
find_program(HARDENING_CHECK hardening-check)
if(HARDENING_CHECK)
    set(tree ${WORK_DIR}/unpacked)
    set(binaries)
    foreach(deb ${debs})
        execute_process(COMMAND dpkg-deb --extract ${deb} ${tree})
    endforeach()
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${tree}/*)
    foreach(file ${files})
        if(NOT IS_SYMLINK ${file})
            file(READ ${file} magic LIMIT 4 HEX)
            if(magic STREQUAL "7f454c46")
                list(APPEND binaries ${file})
            endif()
        endif()
    endforeach()
    execute_process(COMMAND ${HARDENING_CHECK} --nocfprotection ${binaries}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "hardening-check:\n${out}${err}")
    list(LENGTH binaries count)
    if(NOT rc EQUAL 0 OR count LESS 6)
        message(FATAL_ERROR "hardening-check fails on the packaged binaries (${rc}, ${count} checked)")
    endif()
else()
    message(STATUS "hardening-check is not installed: the packaged binaries are not checked")
endif()
