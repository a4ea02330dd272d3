// The plan symbols the generated doors and windows carry, shared by the library and the templates.
#pragma once

#include <string>

#include "Core/Model/Products/EClassIdentification.h"

namespace zelkcore {
class CSlabOpening;
}

namespace quillocontent {

// A door shows its leaf and swing in the plan, a window its frame and pane, stairs their treads
// and the arrow of the climb, as the program's own symbols draw them; columns draw their model's
// outline ("").
std::string planSymbolOf(zelkcore::EClassIdentification kind);

// True when the opening's first filling draws the named picture in the plan, not the crossed box
// that stands in for a symbol that could not be read.
bool hasPlanSymbol(const zelkcore::CSlabOpening& opening);

} // namespace quillocontent
