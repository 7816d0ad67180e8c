// Thinking lines and the input poll.
#include "search/thinking.h"

static const CommandRow* answers = nullptr;

void SearchSetAnswers(const CommandRow* rows) { answers = rows; }
