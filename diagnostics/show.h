// The show command: one aspect of the current game position at a time.
#pragma once

void cmd_show();
