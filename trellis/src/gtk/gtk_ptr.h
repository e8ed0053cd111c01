#pragma once
// RAII for the GTK/WebKit objects the back end keeps references to.
#include "core/gobject_ptr.h"
