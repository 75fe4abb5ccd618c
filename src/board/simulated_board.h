#pragma once
// The card panel still lives beside the driver and includes the simulated card from
// here; this goes when the panel moves up to the side panels.
#include "sim/simulated_board.h"
