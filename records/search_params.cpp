// Search parameters taken from the run-state record.
#include <cstring>

#include "records/search_params.h"

void SearchParamsCreate(SearchParams& params, const ProtocolRecord& protocol) {
  // Must precede the assignments, which it would otherwise wipe; fields not set below stay zero.
  memset(&params, 0, sizeof(params));
  params.increment = protocol.increment;
  params.moves_per_control = protocol.moves_per_control;
  params.depth_limit = protocol.depth_limit;
  params.time_left[0] = protocol.time_left[0];
  params.time_left[1] = protocol.time_left[1];
  params.move_time = protocol.move_time;
  // Counted in plies of both sides: the default 40 moves per control end at ply 80.
  params.next_control_ply = protocol.next_control_ply;
  params.search_time = 0;
  params.max_time = 0;
  params.computer_side = protocol.computer_side;
  params.root_side = 1;
  params.multipv = protocol.multipv;
  params.strength = protocol.strength;
}
