/*
 * Defines the run-time class record that places CException directly under CObject.
 */
#include "framework/core/CException.h"

IMPLEMENT_DYNAMIC(CException, CObject)
