#pragma once

namespace quillo {

// Registers the writer of every format built into the program with the exporter base, so that the
// export dialog offers exactly the formats that can be written. Safe to call more than once.
void registerExportPlugins();

} // namespace quillo
