#pragma once
// The data of history reaches its pages, a layer above it: refused.
#include "historyui/HistoryView.h"
#include "platform/audio/PcmPlayer.h"
