/*
 * Passes the parent on and leaves all behaviour to ISplitView.
 */
#include "UI/Qt/Window/ISplitViewWorkspace.h"

namespace quillo {

ISplitViewWorkspace::ISplitViewWorkspace(QWidget* parent) : ISplitView(parent) {}

} // namespace quillo
