#pragma once

#include "engine/base/Value.h"

// A screenplay: its lines in order, each a UTF-8 text with inline commands between "<" and ">".
// The root array of a screenplay file, or an array taken from another property list.
using ScreenplayLines = eng::ValueVector;
