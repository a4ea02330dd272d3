#pragma once

namespace quillo {

// Registers the importer of every format built into the program with the importer base, under
// the format's extensions. Pictures need no registration: the core always imports them. Safe to
// call more than once.
void registerImportPlugins();

} // namespace quillo
