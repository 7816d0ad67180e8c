// The search parameters of the engine's next search, taken from the run-state record.
#pragma once

#include "records/protocol.h"
#include "records/search_records.h"

// Copies the time control and the engine's colour from the run-state record; the two time
// budgets become 0 and root_side 1 (black).
void SearchParamsCreate(SearchParams& params, const ProtocolRecord& protocol);
