/* A library that tells, when it is loaded, which file ran: its constructor appends its name
 * (BRELLIN_PROBE_NAME) to the file $BRELLIN_PROBE_MARK. */

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((constructor)) static void tellLoaded(void)
{
    const char *mark = getenv("BRELLIN_PROBE_MARK");
    if (!mark)
        return;
    const int fd = open(mark, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    static const char name[] = BRELLIN_PROBE_NAME "\n";
    (void)!write(fd, name, sizeof name - 1);
    close(fd);
}
