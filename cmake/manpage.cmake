# Writes the manual page of a tool from its --help with help2man, compressed as Debian keeps
# manual pages (gzip -9n, so the same page gives the same file).
#   cmake -DHELP2MAN=... -DTOOL=path/to/tool -DVERSION=... -DSUMMARY=... -DPAGE=out.1.gz -P manpage.cmake
get_filename_component(folder ${TOOL} DIRECTORY)
get_filename_component(name ${TOOL} NAME)
get_filename_component(page_folder ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${page_folder})
# The tool runs by its bare name, so the page's usage line names it as a user types it.
set(ENV{PATH} "${folder}:$ENV{PATH}")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --version-string=${VERSION}
        --name=${SUMMARY} ${name}
    COMMAND gzip -9n
    OUTPUT_FILE ${PAGE}
    RESULTS_VARIABLE results)
if(NOT results STREQUAL "0;0")
    file(REMOVE ${PAGE})
    message(FATAL_ERROR "help2man could not write the manual page of ${name} (${results})")
endif()
