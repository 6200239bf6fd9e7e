// Loads a library the way a host loads one that a registry names, and prints why it was not
// loaded: "trustedload demohost PATH" through the demo host's check, "trustedload header PATH"
// through editionlibrary.h with LibraryCheck::Trusted.

#include "brellin/editionlibrary.h"
#include "controllibrary.h"

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "demohost") == 0) {
        ControlLibrary library;
        if (!library.loadRegistered(path))
            std::printf("%s\n", qPrintable(library.errorString()));
        return 0;
    }
    auto library = Brellin::EditionLibrary::open(
        Brellin::Edition::Sorvel, path, Brellin::LibraryCheck::Trusted);
    if (!library)
        std::printf("%s\n", qPrintable(library.error().text));
    return 0;
}
