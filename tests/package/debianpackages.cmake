# Builds the Debian packages and checks that each carries its computed dependencies.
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
