# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS). A package that puts
# shared libraries into the dynamic linker's folders gets CPack's maintainer scripts that
# call ldconfig; Debian's packages activate dpkg's ldconfig trigger instead. So in each such
# package the two scripts give way to the trigger file (CPACK_BRELLIN_LDCONFIG_TRIGGERS), and
# the package is put together again, its files and their owners as they were.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${deb} ${tree} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "dpkg-deb cannot unpack ${deb}")
    endif()
    set(postinst "")
    if(EXISTS ${tree}/DEBIAN/postinst)
        file(READ ${tree}/DEBIAN/postinst postinst)
    endif()
    # CPack's own script, which does nothing but call ldconfig.
    string(REGEX REPLACE "[ \t\n]+" " " calls "${postinst}")
    if(calls STREQUAL "#!/bin/sh set -e if [ \"$1\" = \"configure\" ]; then ldconfig fi ")
        file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
        file(COPY_FILE ${CPACK_BRELLIN_LDCONFIG_TRIGGERS} ${tree}/DEBIAN/triggers)
        file(CHMOD ${tree}/DEBIAN/triggers PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build ${tree} ${deb}
            RESULT_VARIABLE rc OUTPUT_QUIET)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "dpkg-deb cannot put ${deb} together again")
        endif()
    elseif(postinst MATCHES "ldconfig")
        message(FATAL_ERROR "${deb}: a maintainer script of its own calls ldconfig")
    endif()
    file(REMOVE_RECURSE ${tree})
endforeach()
