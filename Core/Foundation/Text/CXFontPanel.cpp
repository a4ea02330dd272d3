#include "Core/Foundation/Text/CXFontPanel.h"

namespace zelkcore {

CXFontPanel::EAction CXFontPanel::ms_action = CXFontPanel::FA_Other;

} // namespace zelkcore
