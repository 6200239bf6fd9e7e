# Installs the libraries, the development files and the tools into a fresh prefix, builds the
# example consumer against it with find_package and runs it; checks the pkg-config files and
# that the installed importer brings the Access order database over (where it is present).
function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "${what}:\n${out}${err}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc})")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
foreach(component sorvel tarvel dev tools access)
    run("install ${component}" ${CMAKE_COMMAND} --install ${BUILD_DIR} --component ${component}
        --prefix ${prefix})
endforeach()

set(launcher)
if(LAUNCHER)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run("configure the consumer" ${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/consumer
    -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF ${launcher})
run("build the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run("run the consumer" ${WORK_DIR}/build/brellin-consumer)

# The consumer loaded the libraries of the prefix, not of the build tree.
file(STRINGS ${WORK_DIR}/build/CMakeCache.txt brellin_dir REGEX "^Brellin_DIR")
if(NOT brellin_dir MATCHES "${prefix}")
    message(FATAL_ERROR "find_package found another Brellin: ${brellin_dir}")
endif()

find_program(PKG_CONFIG pkg-config REQUIRED)
# The pkg-config files lie in the prefix's library folder (lib/ARCHITECTURE or lib).
file(GLOB_RECURSE brellin_pc ${prefix}/lib/*/brellin.pc)
if(NOT brellin_pc)
    message(FATAL_ERROR "no brellin.pc under ${prefix}/lib")
endif()
list(GET brellin_pc 0 brellin_pc)
get_filename_component(pc_dir ${brellin_pc} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run("pkg-config brellin" ${PKG_CONFIG} --cflags brellin)
if(NOT last_output MATCHES "include")
    message(FATAL_ERROR "pkg-config brellin gives no include folder")
endif()
foreach(edition Sorvel Tarvel)
    string(TOLOWER ${edition} lower)
    run("pkg-config brellin-${lower}" ${PKG_CONFIG} --variable=library brellin-${lower})
    string(STRIP "${last_output}" library)
    if(NOT EXISTS "${library}" OR NOT library MATCHES "lib${edition}\\.so\\.1$")
        message(FATAL_ERROR "pkg-config names no installed ${edition} library: ${library}")
    endif()
endforeach()

# The importer and its Access reader from the prefix.
if(NOT EXISTS ${prefix}/libexec/brellin/brellin-mdbreader)
    message(FATAL_ERROR "the Access reader is not installed in ${prefix}/libexec/brellin")
endif()
if(ACCESS_DATABASE AND EXISTS "${ACCESS_DATABASE}")
    run("the installed importer" ${prefix}/bin/brellin-import --from ${ACCESS_DATABASE}
        --to ${WORK_DIR}/imported.db)
    if(NOT last_output MATCHES "Orders" OR NOT EXISTS ${WORK_DIR}/imported.db)
        message(FATAL_ERROR "the installed importer wrote no Orders: ${last_output}")
    endif()
    # Without the reader in its libexec folder the installed importer has none: it does not
    # fall back on the build tree's.
    file(RENAME ${prefix}/libexec/brellin/brellin-mdbreader ${WORK_DIR}/brellin-mdbreader)
    execute_process(COMMAND ${prefix}/bin/brellin-import --from ${ACCESS_DATABASE}
        --to ${WORK_DIR}/without-reader.db RESULT_VARIABLE rc ERROR_VARIABLE err)
    file(RENAME ${WORK_DIR}/brellin-mdbreader ${prefix}/libexec/brellin/brellin-mdbreader)
    if(rc EQUAL 0 OR NOT err MATCHES "brellin-mdbreader was not found"
       OR EXISTS ${WORK_DIR}/without-reader.db)
        message(FATAL_ERROR "the installed importer ran another reader (${rc}): ${err}")
    endif()
else()
    message(STATUS "no Access order database at '${ACCESS_DATABASE}': the import is not run")
endif()

# No installed binary names the reader of the build tree.
file(GLOB_RECURSE installed_binaries ${prefix}/bin/* ${prefix}/lib/*.so* ${prefix}/libexec/*)
foreach(binary ${installed_binaries})
    file(STRINGS ${binary} build_paths REGEX "${BUILD_DIR}/platform/import/accessreader/brellin-mdbreader$")
    if(build_paths)
        message(FATAL_ERROR "${binary} holds a path of the build tree: ${build_paths}")
    endif()
endforeach()
