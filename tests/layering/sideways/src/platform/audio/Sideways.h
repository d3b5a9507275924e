#pragma once
// Audio reaches the web views, a part beside it: refused.
#include "platform/web/WebShell.h"
#include "platform/log/LogPrint.h"
