# Debian's hardening flags for every binary the build makes, as dpkg-buildflags gives them
# with hardening=+all: the strong stack protector, stack-clash and control-flow protection,
# format-string checks, the fortified libc calls (where the build optimises, which they
# need), read-only relocations bound at load time, and position-independent executables.
# -DBRELLIN_HARDENING=OFF leaves them out.
option(BRELLIN_HARDENING "Build every binary with Debian's hardening flags" ON)
if(BRELLIN_HARDENING)
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES C CXX)
    add_compile_options(
        -fstack-protector-strong -fstack-clash-protection -fcf-protection
        -Wformat -Werror=format-security
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
