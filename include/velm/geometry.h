// Everything that the library exports.
#pragma once

#include <velm/base/VELMBox.h>
#include <velm/base/VELMHashMap.h>
#include <velm/base/VELMMemoryManager.h>
#include <velm/base/VELMThreadPool.h>
#include <velm/base/gk_error.h>
#include <velm/curve/VELMHandle.h>
