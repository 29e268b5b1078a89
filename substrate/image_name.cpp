// The file this library stands in for on a phone: the one that defines
// MSHookMessageEx under the framework whose manner it plays, as the phone's
// dladdr names it (hostkit/dyld/images.cpp asks). From each framework's own
// packaging:
// - ElleKit: /var/jb/usr/lib/libellekit.dylib (evelyneee/ellekit, Makefile,
//   the package it builds);
// - Cydia Substrate: /Library/Frameworks/CydiaSubstrate.framework/
//   CydiaSubstrate, the framework the library links;
// - libhooker: its Substrate shim, /usr/lib/libsubstrate.dylib, where
//   MSHookMessageEx calls LBHookMessage (coolstar/libhooker, Makefile's
//   libsubstrate library, substrate-shim/substrate-shim.c);
// - Substitute: /usr/lib/libsubstitute.dylib, whose substrate-compat.c
//   defines it (comex/substitute, Makefile: substrate-compat.o among the
//   objects of libsubstitute.dylib).
#include "substrate.h"

extern "C" __attribute__((visibility("default"))) const char* imagePathOnAPhone() {
    switch (substrate::framework()) {
        case substrate::Framework::elleKit: return "/var/jb/usr/lib/libellekit.dylib";
        case substrate::Framework::cydiaSubstrate:
            return "/Library/Frameworks/CydiaSubstrate.framework/CydiaSubstrate";
        case substrate::Framework::libhooker: return "/usr/lib/libsubstrate.dylib";
        case substrate::Framework::substitute: return "/usr/lib/libsubstitute.dylib";
    }
    return nullptr;
}
