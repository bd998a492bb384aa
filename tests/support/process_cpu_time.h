#pragma once

// The CPU time, user and system, that this process has used so far, in seconds.
double processCpuSeconds();
