#pragma once

#include "platform/core/Clock.h"

// The clock lives in platform/core; its former name stays for existing code.
namespace QNClock = Clock;
