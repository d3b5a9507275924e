#pragma once
// The live-session core reaches the toasts of the UI kit: refused.
#include "uikit/Toast.h"
#include "history/RecordingTool.h"
