// Alpha-beta search and quiescence.
#include "search/alphabeta.h"

#include "settings/option.h"

SearchSwitches search;

void SearchInit(OptionRegistry& options) {
  search.NullMovePruning = OptionGetBool(options, "NullMovePruning");
  search.NullMoveVerification = OptionGetBool(options, "NullMoveVerification");
  search.UseTT = OptionGetBool(options, "UseTT");
  search.UseTTinPV = OptionGetBool(options, "UseTTinPV");
  search.UseMateScoresinPV = OptionGetBool(options, "UseMateScoresinPV");
  search.LMR = OptionGetBool(options, "LMR");
  search.FutilityPruning = OptionGetBool(options, "FutilityPruning");
  search.AspirationSearch = OptionGetBool(options, "AspirationSearch");
  search.MateDistancePruning = OptionGetBool(options, "MateDistancePruning");
}
