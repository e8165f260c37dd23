#pragma once

// temLinhas, with the read-only screens' helpers.
#include "client/backoffice/TelasLeitura.h"
