/*
 * Passes the parent widget on to ISplitView and adds no set-up of its own.
 */
#include "UI/Qt/ISplitViewWorkspace.h"

namespace quillo {

ISplitViewWorkspace::ISplitViewWorkspace(QWidget* parent) : ISplitView(parent) {}

} // namespace quillo
