#pragma once

// Runs romloom-cli with its arguments (argv[0] the program, the rest UTF-8)
// and returns its exit code: 0, 1 for a failure, 2 for a usage error. What
// it prints goes to stdout and stderr.
int RunCommandLine(int argc, char** argv);
