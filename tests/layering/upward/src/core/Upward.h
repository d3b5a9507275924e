#pragma once

#include "app/AppDelegate.h"
