#pragma once
// The speech layer reaches the widgets of the UI kit: refused.
#include "uikit/Toast.h"
