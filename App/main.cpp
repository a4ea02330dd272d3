#include "UI/Qt/App/QuilloMain.h"

int main(int argc, char** argv) { return quillo::quilloMain(argc, argv); }
