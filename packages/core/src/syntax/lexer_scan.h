// The byte scans that the lexer's scanners share, each in a header of its own with its scalar
// reference version beside the block (SIMD) one.
#pragma once

#include "syntax/find_first_of4.h"
#include "syntax/identifier_run.h"
#include "syntax/space_run.h"
