// Whether the runner waits for a key at its end: only when a double click started it.
#pragma once

// True when this console was made for run-tests.cmd alone: no process but its cmd.exe and
// this runner is attached to it (a prompt, PowerShell or another program that started the
// kit would be too), and input and output are that console, not files or pipes of a
// program that runs the kit.
bool ConsoleMadeForThisRunAlone();
