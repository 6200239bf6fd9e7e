/* A dynamic loader audit module (LD_AUDIT) that swaps a file while a library is being loaded:
 * when the loader is about to open the file $BRELLIN_SWAP_WATCHED, or a descriptor's name under
 * /proc/self/fd, it renames $BRELLIN_SWAP_WITH over $BRELLIN_SWAP_WATCHED, once, and notes
 * "swapped" in $BRELLIN_PROBE_MARK. A loader that opens the path again after checking it then
 * maps the other file. */

#define _GNU_SOURCE
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((visibility("default"))) unsigned int la_version(unsigned int version)
{
    (void)version;
    return LAV_CURRENT;
}

__attribute__((visibility("default"))) char *la_objsearch(
    const char *name, uintptr_t *cookie, unsigned int flag)
{
    static int swapped = 0;
    (void)cookie;
    const char *watched = getenv("BRELLIN_SWAP_WATCHED");
    const char *with = getenv("BRELLIN_SWAP_WITH");
    if (swapped || flag != LA_SER_ORIG || !watched || !with)
        return (char *)name;
    if (strcmp(name, watched) != 0 && strncmp(name, "/proc/self/fd/", 14) != 0)
        return (char *)name;
    swapped = 1;
    if (rename(with, watched) == 0) {
        const char *mark = getenv("BRELLIN_PROBE_MARK");
        const int fd = mark ? open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
        if (fd >= 0) {
            (void)!write(fd, "swapped\n", 8);
            close(fd);
        }
    }
    return (char *)name;
}
