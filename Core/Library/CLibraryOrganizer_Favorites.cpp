// The default favourites: objects of the shipped content bundle (the build's content list gives
// these GUIDs to the objects it converts and generates).

#include "Core/Library/CLibraryOrganizer.h"

namespace zelkcore {

// clang-format off
const char* const CLibraryOrganizer::mPredefObjItems =
    "\"Object_{afe52717-a989-4e0b-a297-4d5b726c7c6d}\", "
    "\"Object_{d5610eff-3e0b-47d0-b2e6-9ee2d495f1f1}\", "
    "\"Object_{5c2266eb-a8f2-495b-988f-843945089774}\", "
    "\"Object_{a51a4b92-7cc8-4de3-8322-6db2595a6051}\", "
    "\"Object_{732cdd4a-020c-42a7-9c97-d0fe1da8b016}\", "
    "\"Object_{bf2ff90e-8fbe-430c-a445-19085f5bf3e8}\", "
    "\"Object_{5e7629be-726c-4c35-80ee-b237344f3459}\", "
    "\"Object_{b4bc69fd-64ef-426f-8012-73534c8b2553}\", "
    "\"Object_{f661fc2f-d204-423d-9256-5325cf6120bb}\", "
    "\"Object_{0e50fe10-0575-48ee-a199-f8d3c1706bcd}\", "
    "\"Object_{3427ba47-6e5e-4cb6-b93a-aebb911710d1}\", "
    "\"Object_{1916724c-1922-4c76-b764-1d8b2a454518}\", "
    "\"Object_{0c6cb7f7-6528-48dc-8d22-f5088185e392}\", "
    "\"Object_{d1e58fa3-3001-497b-9ba0-bf1eee5fb647}\", "
    "\"Object_{c2c71726-4f3b-49d1-bc71-59b42be72bce}\", "
    "\"Object_{2f885a28-a881-4ef3-95ea-702826d4b02f}\", "
    "\"Object_{689cbc77-cbc9-4fed-8ea5-f8120f12b72c}\", "
    "\"Object_{0f4f90f9-bc4e-459a-9579-61d8d0eb34d0}\", "
    "\"Object_{70a6beb0-e626-469a-9f52-d32e5332a6b9}\", "
    "\"Object_{c1a47f7e-55e5-4cc2-a5b1-071f4c08eb4f}\", "
    "\"Object_{97e219c8-a26f-4a04-836c-dba0e5441259}\", "
    "\"Object_{ea20697c-c3b0-457c-ada3-23ff43df73ae}\", "
    "\"Object_{d77ffde9-afdd-4581-acb0-bdd86ef03969}\", "
    "\"Object_{1103d1c8-0f63-4640-8258-3a55e2579c00}\", "
    "\"Object_{60e31182-f6af-4398-bebf-c6e6c10284ff}\", "
    "\"Object_{4c1b6873-b229-4fcc-bd8b-113426cb2b7f}\", "
    "\"Object_{2dd02e65-03be-492c-a914-338a7d5f552a}\", "
    "\"Object_{735c0798-5dcd-4328-8d5e-a6a88b264823}\", "
    "\"Object_{850798dc-f51b-4df6-8be5-a3e5a92c3b27}\", "
    "\"Object_{7b271193-f7d1-40fb-bd89-0134823ed4a0}\", "
    "\"Object_{68fa1e9a-29c7-40f4-96dc-ffc8ad84138e}\"";
// clang-format on

} // namespace zelkcore
