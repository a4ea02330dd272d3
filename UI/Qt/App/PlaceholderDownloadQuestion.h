#pragma once

namespace quillo {

// Opened documents fetch the models of their placeholders only when the user says so, once per
// document.
void installPlaceholderDownloadQuestion();

} // namespace quillo
