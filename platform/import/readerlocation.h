#pragma once

#include <QString>
#include <QStringList>

namespace Brellin {

// Where the importer finds its Access reader program (brellin-mdbreader), from the folder of
// the binary that holds the importer's code (a tool, an edition library, a Designer plugin):
//  - installed, that folder is one of the installed folders of such binaries below a prefix
//    (bin, the library folder, the Designer plugins' folder), and the reader is the one in
//    the prefix's reader folder (libexec/brellin), nowhere else;
//  - in the build tree, the reader is where the build puts it, relative to the build tree's
//    top, which is found above the binary's folder.
// No absolute path is built in, so an installed tree may move and holds no path of the tree
// it was built in.
struct ReaderLocation {
    // Folders, relative to the install prefix, into which binaries holding the importer are
    // installed.
    QStringList installedCodeFolders;
    // The reader's folder relative to the install prefix.
    QString installedReaderFolder;
    // The reader's folder relative to the top of the build tree.
    QString buildReaderFolder;

    // The layout this build was configured with.
    static ReaderLocation configured();

    // The reader for code in codeFolder (an absolute, canonical folder), or empty when there
    // is none where it belongs.
    QString readerFor(const QString &codeFolder) const;
};

// The canonical folder of the binary (program or shared library) that holds this code.
QString importerCodeFolder();

} // namespace Brellin
