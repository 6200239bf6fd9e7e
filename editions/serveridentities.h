#pragma once

namespace Brellin {

// A named identity: a class or interface name and its registry form "{...}".
struct NamedIdentity {
    const char *name;
    const char *id;
};

// The identities a control server registers for its control class.
struct ServerIdentities {
    NamedIdentity typeLibrary; // version 1.0, locale 1033
    const char *typeLibraryDescription;
    NamedIdentity controlClass;
    NamedIdentity defaultInterface;
    NamedIdentity eventInterface; // declares no members: the control raises no events
    NamedIdentity invoiceFilePage;
    NamedIdentity invoiceFilePageInterface;
    NamedIdentity invoiceOptionsPage;
    NamedIdentity invoiceOptionsPageInterface;
};

constexpr int kTypeLibraryMajorVersion = 1;
constexpr int kTypeLibraryMinorVersion = 0;
constexpr int kTypeLibraryLocale = 1033;

} // namespace Brellin
