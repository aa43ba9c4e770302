#pragma once

#include "core/ui/ReportIds.h"

// Registers the card designer, and the preview frame of each report of the
// report table, so that its menu item opens it; an id outside the table
// stays unregistered and its menu item off.
void RegisterReportScreens();
