// Which processes the library and the probe work in: the apps the user
// installed and their extensions, whose executables lie under one folder.
// Everywhere else (system apps, daemons, SpringBoard) both stay inert.
#pragma once

namespace tv {

// Whether this process's executable lies in the folder of the apps the user
// installed ("/var/containers/Bundle/Application", with each app's extensions
// in its PlugIns/ folder).
bool isUserApp();

}  // namespace tv
