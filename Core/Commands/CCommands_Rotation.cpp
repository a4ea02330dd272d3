#include "Core/Commands/CCommands.h"

#include "Core/Commands/CSelection.h"

namespace zelkcore {

// Rotating and pitching the selection: these commands arrive with the products and views they edit.
// Until then each one changes nothing and answers its refusal.
EClassIdentification CCommands::findRotationPreferredClassId(const CSelection*) {
    return ECI_Root;
}
bool CCommands::rotateSelectionWithPreferredMultiId(EMultiIdentification, float) {
    return false;
}
bool CCommands::rotateSelectionWithPreferredClassId(EClassIdentification, float) {
    return false;
}
bool CCommands::pitchSelectionWithPreferredMultiId(EMultiIdentification, float) {
    return false;
}
bool CCommands::pitchSelectionWithPreferredClassId(EClassIdentification, float) {
    return false;
}

} // namespace zelkcore
